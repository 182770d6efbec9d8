#include "Sampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace sampler
{
namespace
{
namespace cc
{
constexpr int volume = 7;
constexpr int pan = 10;
constexpr int expression = 11;
constexpr int sustain = 64;
constexpr int sostenuto = 66;
constexpr int allSoundOff = 120;
constexpr int resetAll = 121;
constexpr int allNotesOff = 123;
} // namespace cc

// As measured on sfizz, so that a project sounds the same on either sampler.
constexpr float masterGain = 0.4285f;
constexpr double rampSeconds = 0.01;

float gainOf (int controllerValue)
{
    return juce::square (static_cast<float> (controllerValue) / 127.0f);
}

/** The gains of the left and the right for a position from -1 to 1: constant power, and 1 in the centre. */
std::pair<float, float> panGains (float position)
{
    const float angle = (position + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    return { std::numbers::sqrt2_v<float> * std::cos (angle), std::numbers::sqrt2_v<float> * std::sin (angle) };
}
} // namespace

Sampler::Sampler()
{
    resetControllers();
    setSampleRate (sampleRate);
}

bool Sampler::load (const juce::File& sfzFile)
{
    silence();
    regions = loadInstrument (sfzFile);
    return ! regions.empty();
}

void Sampler::setSampleRate (double newSampleRate)
{
    if (std::isnan (newSampleRate))
        return;

    sampleRate = std::clamp (newSampleRate, 1.0, 1.0e9);

    for (auto* ramp : { &volume, &expression, &pan })
        ramp->reset (sampleRate, rampSeconds);

    for (auto& note : notes)
        note.voice.setSampleRate (sampleRate);
}

void Sampler::setBlockSize (int numFrames)
{
    blockSize = std::min (numFrames, maxBlockSize);
}

void Sampler::noteOn (int delay, int key, int velocity)
{
    renderUpTo (delay);

    for (const auto& region : regions)
    {
        if (key < region.lowKey || key > region.highKey)
            continue;

        auto& note = makeRoom();
        note = { .voice = {}, .order = ++notesStarted, .keyIsDown = true, .heldBySostenuto = false };
        note.voice.start (region, key, velocity, sampleRate);

        if (delay >= 0 && delay == framesAhead - 1)
            addToLastFrame (note.voice);
    }
}

void Sampler::noteOff (int delay, int key)
{
    renderUpTo (delay);

    for (auto& note : notes)
        if (note.voice.getKey() == key)
            note.keyIsDown = false;

    releaseUnheldNotes();
}

void Sampler::controlChange (int delay, int controller, int value)
{
    renderUpTo (delay);

    if (controller == cc::volume)
        volume.setTargetValue (gainOf (value));
    else if (controller == cc::expression)
        expression.setTargetValue (gainOf (value));
    else if (controller == cc::pan)
        pan.setTargetValue (2.0f * static_cast<float> (value) / 127.0f - 1.0f);
    else if (controller == cc::sustain)
        setSustain (value > 0);
    else if (controller == cc::sostenuto)
        setSostenuto (value > 0);
    else if (controller == cc::resetAll)
        resetControllers();
    else if (controller == cc::allSoundOff || controller == cc::allNotesOff)
        stopVoices();
}

void Sampler::silence()
{
    stopVoices();
    framesAhead = 0;
}

void Sampler::render (float* left, float* right, int numFrames)
{
    if (numFrames <= 0 || numFrames > blockSize)
        return;

    renderUpTo (numFrames);

    for (auto [ahead, output] : { std::pair { leftAhead.data(), left }, std::pair { rightAhead.data(), right } })
    {
        std::copy_n (ahead, numFrames, output);

        // An event beyond this block has already made the start of the next.
        std::copy (ahead + numFrames, ahead + framesAhead, ahead);
    }

    framesAhead -= numFrames;
}

/** Steals the oldest voice if the polyphony is used up, and returns a free note or else the oldest stolen one. */
Sampler::Note& Sampler::makeRoom()
{
    const auto isPlaying = [] (const Note& note) { return note.voice.isSounding() && ! note.voice.isStolen(); };

    const auto oldest = [&] (bool playing) -> Note&
    {
        const auto rank = [&] (const Note& note) {
            return std::pair { isPlaying (note) != playing, note.voice.isSounding() ? note.order : 0 };
        };

        return *std::ranges::min_element (notes, {}, rank);
    };

    if (std::cmp_equal (std::ranges::count_if (notes, isPlaying), polyphony))
        oldest (true).voice.steal();

    return oldest (false);
}

void Sampler::setSustain (bool isDown)
{
    sustainIsDown = isDown;
    releaseUnheldNotes();
}

void Sampler::setSostenuto (bool isDown)
{
    if (std::exchange (sostenutoIsDown, isDown) != isDown)
        for (auto& note : notes)
            note.heldBySostenuto = isDown;

    releaseUnheldNotes();
}

void Sampler::resetControllers()
{
    volume.setTargetValue (gainOf (100));
    expression.setTargetValue (gainOf (127));
    pan.setTargetValue (0.0f);
    setSustain (false);
    setSostenuto (false);
}

void Sampler::releaseUnheldNotes()
{
    for (auto& note : notes)
        if (! note.keyIsDown && ! sustainIsDown && ! note.heldBySostenuto)
            note.voice.release();
}

void Sampler::stopVoices()
{
    for (auto& note : notes)
        note.voice.stop();
}

void Sampler::renderUpTo (int frame)
{
    const int numFrames = std::clamp (frame, framesAhead, maxBlockSize) - framesAhead;

    if (numFrames == 0)
        return;

    // The samples are mono and share their controllers, so the voices are mixed first and panned once.
    float* const mix = leftAhead.data() + framesAhead;
    std::fill_n (mix, numFrames, 0.0f);

    for (auto& note : notes)
        if (note.voice.isSounding())
            note.voice.addTo (mix, numFrames);

    applyControllers (mix, rightAhead.data() + framesAhead, numFrames);
    framesAhead += numFrames;
}

/** Lets a new voice begin on time although its first frame is made already. The ramps still stand at that frame. */
void Sampler::addToLastFrame (Voice& voice)
{
    float sample = 0.0f;
    voice.addTo (&sample, 1);
    sample *= masterGain * volume.getCurrentValue() * expression.getCurrentValue();

    const auto [leftGain, rightGain] = panGains (pan.getCurrentValue());
    const auto last = static_cast<size_t> (framesAhead - 1);
    leftAhead[last] += sample * leftGain;
    rightAhead[last] += sample * rightGain;
}

/** Spreads the mix, which arrives in the left channel, over both. */
void Sampler::applyControllers (float* left, float* right, int numFrames)
{
    auto sides = panGains (pan.getCurrentValue());

    for (int start = 0; start < numFrames;)
    {
        const bool isMoving = volume.isSmoothing() || expression.isSmoothing() || pan.isSmoothing();
        const int end = isMoving ? start + 1 : numFrames;

        // The bellows move all the time, and should not cost a sine and a cosine for each frame.
        if (pan.isSmoothing())
            sides = panGains (pan.getNextValue());

        const float gain = masterGain * volume.getNextValue() * expression.getNextValue();
        const auto [leftGain, rightGain] = sides;

        for (; start < end; ++start)
        {
            right[start] = left[start] * (gain * rightGain);
            left[start] *= gain * leftGain;
        }
    }
}
} // namespace sampler
