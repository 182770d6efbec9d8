/*
 * Plays a region's frames at the pitch of a key, shapes them with an envelope and adds them to a
 * mix. A voice needs start() first, which sets the region, step and envelope that the other calls
 * build on. addTo() then works in chunks, and the voice lasts until its envelope is off, through a
 * finished release, stop() or the end of a sample without a loop.
 */
#include "Voice.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace sampler
{
namespace
{
// The shape of sfizz's release.
constexpr float shortestRelease = 0.006f;
// A release falls to e^-9, about 0.00012 of its starting level, in the release time. From full
// level that is just above fadeLevel, where the linear fade takes over.
constexpr double releaseExponent = -9.0;
constexpr double fadeLevel = 0.0001;
constexpr double fadeSeconds = 0.05;

constexpr int fractionBits = 32;
constexpr double oneFrame = 0x1p32;
constexpr double maxStep = 0x1p16 * oneFrame;

/** Frames are made this many at a time, so that their taps stay in the nearest cache. */
constexpr size_t chunkSize = 128;
using Chunk = std::array<float, chunkSize>;

/** Two neighbouring frames in one word. A vector of these splits with shifts, where single frames need shuffles. */
struct FramePair
{
    static_assert (std::endian::native == std::endian::little);

    float first() const { return static_cast<float> ((bits << 16) >> 16); }
    float second() const { return static_cast<float> (bits >> 16); }

    std::int32_t bits;
};

/** Four-point Catmull-Rom interpolation. The taps are gathered first, so that the arithmetic vectorises. */
void interpolate (const Frame* frames, std::uint64_t position, std::uint64_t step, Chunk& output, size_t count)
{
    std::array<std::array<FramePair, 2>, chunkSize> taps;
    auto fraction = static_cast<std::uint32_t> (position);

    for (size_t i = 0; i < count; ++i, position += step)
        std::memcpy (&taps[i], frames + (position >> fractionBits), sizeof (taps[i]));

    for (size_t i = 0; i < count; ++i, fraction += static_cast<std::uint32_t> (step))
    {
        // Halved, because baseline x86-64 converts only signed integers in parallel.
        const float t = static_cast<float> (static_cast<std::int32_t> (fraction >> 1)) * 0x1p-31f;
        const float a = taps[i][0].first(), b = taps[i][0].second(), c = taps[i][1].first(), d = taps[i][1].second();

        // With taps 0, 0, 100, 100 and t = 0.5, cubic is -200, square is 300 and the output is 50.
        // At t = 0 the output is b, so position 0 plays frames[1], just after the silent frame.
        const float cubic = 3.0f * (b - c) + (d - a);
        const float square = (a - b) + (c - b) - cubic;
        output[i] = b + 0.5f * t * ((c - a) + t * (square + t * cubic));
    }
}
} // namespace

void Envelope::start (float attackSeconds, double sampleRate)
{
    const double attackFrames = attackSeconds * sampleRate;

    stage = attackFrames < 1.0 ? Stage::sustain : Stage::attack;
    level = isSteady() ? 1.0 : 0.0;
    slope = 1.0 / std::max (attackFrames, 1.0);
}

void Envelope::release (float releaseSeconds, double sampleRate)
{
    // A second call during the release sets a new speed from the current level, which steal()
    // relies on. Once the fade has begun, it changes nothing.
    if (stage > Stage::release)
        return;

    stage = Stage::release;
    decay = std::exp (releaseExponent / (std::max (releaseSeconds, shortestRelease) * sampleRate));
    slope = fadeLevel / (fadeSeconds * sampleRate);
}

void Envelope::stretchFrames (double ratio)
{
    slope *= ratio;
    decay = std::pow (decay, ratio);
}

float Envelope::next()
{
    const auto current = static_cast<float> (level);

    switch (stage)
    {
        case Stage::attack:
            level = std::min (level + slope, 1.0);
            stage = level < 1.0 ? stage : Stage::sustain;
            break;

        case Stage::release:
            level *= decay;
            stage = level > fadeLevel ? stage : Stage::fade;
            break;

        case Stage::fade:
            level = std::max (level - slope, 0.0);
            stage = level > 0.0 ? stage : Stage::off;
            break;

        case Stage::sustain:
        case Stage::off:
            break;
    }

    return current;
}

void Voice::start (const Region& newRegion, int newKey, int velocity, double newSampleRate)
{
    const float touch = static_cast<float> (velocity) / 127.0f;

    region = &newRegion;
    key = newKey;
    sampleRate = newSampleRate;
    gain = region->gain / fullScale * (1.0f - region->velocityTracking * (1.0f - touch * touch));
    stolen = false;
    position = 0;
    envelope.start (region->attackSeconds, sampleRate);
    updateStep();
}

void Voice::setSampleRate (double newSampleRate)
{
    if (! isSounding())
        return;

    envelope.stretchFrames (sampleRate / newSampleRate);
    sampleRate = newSampleRate;
    updateStep();
}

void Voice::updateStep()
{
    // An octave above the root, a 44.1 kHz sample at 48 kHz advances 1.8375 frames at a time. The
    // lower limit of 1 keeps addTo() from dividing by zero.
    const double speed = std::exp2 ((key - region->rootKey) / 12.0) * region->sampleRate / sampleRate;
    step = static_cast<std::uint64_t> (std::clamp (speed * oneFrame, 1.0, maxStep));
}

void Voice::release()
{
    // The sampler repeats this call for notes that nothing holds. Without the check, a stolen
    // voice would return to its region's own release time, and a voice never started would read a
    // null region.
    if (! envelope.isReleased())
        envelope.release (region->releaseSeconds, sampleRate);
}

void Voice::steal()
{
    stolen = true;
    envelope.release (shortestRelease, sampleRate);
}

void Voice::addTo (float* mix, int numFrames)
{
    for (auto framesLeft = static_cast<size_t> (numFrames); framesLeft > 0 && isSounding();)
    {
        const auto end = std::uint64_t { region->end() } << fractionBits;
        // Rounds up: with 10 left and a step of 3, the frames at 0, 3, 6 and 9 make 4. This needs
        // a position below end, which the wrap at the loop restores.
        const size_t framesToEnd = (end - position - 1) / step + 1;
        const size_t count = std::min ({ framesLeft, framesToEnd, chunkSize });

        Chunk wave;
        interpolate (region->frames.data(), position, step, wave, count);

        if (! envelope.isSteady())
            for (size_t i = 0; i < count; ++i)
                wave[i] *= envelope.next();

        const float level = gain; // a copy that the mix cannot alias

        for (size_t i = 0; i < count; ++i)
            mix[i] += level * wave[i];

        mix += count;
        framesLeft -= count;
        position += step * count;

        if (position < end)
            continue;

        // Keeps the overshoot, so that looping does not disturb the pitch: with end at 1000 and a
        // loop of 100, 1000.25 becomes 900.25. The remainder covers a step longer than the loop.
        if (const auto loop = std::uint64_t { region->loopLength } << fractionBits; loop > 0)
            position = end - loop + (position - end) % loop;
        else
            stop();
    }
}
} // namespace sampler
