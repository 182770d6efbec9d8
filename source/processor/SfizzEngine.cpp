#include "SfizzEngine.h"

#include <algorithm>
#include <clocale>
#include <limits>
#include <string>

namespace
{
// Below this range the reverb's shortest delay line is empty, and above it the longest one's size overflows.
constexpr double minSampleRate = 196.0;
constexpr double maxSampleRate = 1.3e6;

// Leaves room to send an event one frame later.
constexpr int latestFrame = std::numeric_limits<int>::max() - 1;

constexpr int noteOff = 0x80;
constexpr int noteOn = 0x90;
constexpr int controlChange = 0xb0;

constexpr int sustainPedal = 64;
constexpr int sostenutoPedal = 66;

bool loadUtf8Path (sfizz_synth_t* synth, const char* path)
{
#if JUCE_WINDOWS
    // sfizz decodes a path by the C runtime's locale, so this thread alone gets a UTF-8 one for the call.
    const int oldMode = _configthreadlocale (_ENABLE_PER_THREAD_LOCALE);
    const std::string oldLocale = std::setlocale (LC_CTYPE, nullptr);
    std::setlocale (LC_CTYPE, ".UTF8");

    const juce::ScopeGuard restoreLocale { [&]
                                           {
                                               std::setlocale (LC_CTYPE, oldLocale.c_str());
                                               _configthreadlocale (oldMode);
                                           } };
#endif

    try
    {
        return sfizz_load_file (synth, path);
    }
    catch (...)
    {
        return false;
    }
}
} // namespace

SfizzEngine::SfizzEngine()
{
    // Last, so that no member can throw while the synth has no owner.
    synth = sfizz_create_synth();
}

SfizzEngine::~SfizzEngine()
{
    if (synth != nullptr)
        sfizz_free (synth);
}

void SfizzEngine::load (const juce::File& sfzFile)
{
    loaded = false;

    if (! sfzFile.existsAsFile())
    {
        status = "SFZ no encontrado";
    }
    else if (synth == nullptr)
    {
        status = "sfizz no inicializado";
    }
    else
    {
        silence();
        loaded = loadUtf8Path (synth, sfzFile.getFullPathName().toRawUTF8());
        status = loaded ? "SFZ cargado con sfizz" : "sfizz no pudo cargar el SFZ";
    }
}

void SfizzEngine::prepare (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockSize = std::clamp (newBlockSize, 1, maxBlockSize);
    stereoScratch.setSize (2, blockSize);

    if (synth == nullptr)
        return;

    if (hasUsableRate())
        sfizz_set_sample_rate (synth, static_cast<float> (sampleRate));

    sfizz_set_samples_per_block (synth, blockSize);
}

bool SfizzEngine::hasUsableRate() const
{
    return sampleRate >= minSampleRate && sampleRate <= maxSampleRate;
}

void SfizzEngine::render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi)
{
    if (! loaded || synth == nullptr)
        return;

    const int numFrames = buffer.getNumSamples();
    int start = 0;
    int noteOnFrame = -1;

    const auto renderSlicesBefore = [&] (int frame)
    {
        // The last slice always waits, because it also takes the events that lie beyond the block.
        for (; std::min (frame, numFrames - 1) - start >= blockSize; start += blockSize)
            renderSlice (buffer, start, blockSize);
    };

    for (const auto event : midi)
    {
        const int frame = std::clamp (event.samplePosition, start, latestFrame);
        renderSlicesBefore (frame);

        if (send (event, frame - start, frame == noteOnFrame))
            noteOnFrame = frame;
    }

    renderSlicesBefore (numFrames);
    renderSlice (buffer, start, numFrames - start);
}

void SfizzEngine::silence()
{
    if (synth != nullptr)
        sfizz_all_sound_off (synth);
}

void SfizzEngine::releaseEverything()
{
    if (! loaded)
        return;

    sfizz_send_cc (synth, 0, sustainPedal, 0);
    sfizz_send_cc (synth, 0, sostenutoPedal, 0);
    silence();
}

// Reads the bytes in place, because a juce::MidiMessage would copy system exclusive to the heap.
bool SfizzEngine::send (const juce::MidiMessageMetadata& event, int delay, bool followsNoteOn)
{
    if (event.numBytes != 3 || event.data[1] > 127 || event.data[2] > 127)
        return false;

    const int kind = event.data[0] & 0xf0;
    const int number = event.data[1];
    const int value = event.data[2];
    const bool startsNote = kind == noteOn && value != 0;

    // In sfizz 1.2.3, a voice that a key or a pedal releases on the frame where it began sounds for ever.
    const int safeDelay = followsNoteOn ? delay + 1 : delay;

    if (startsNote)
        sfizz_send_note_on (synth, delay, number, value);
    else if (kind == noteOn || kind == noteOff)
        sfizz_send_note_off (synth, safeDelay, number, value);
    else if (kind == controlChange)
        sfizz_send_cc (synth, safeDelay, number, value);

    return startsNote;
}

void SfizzEngine::renderSlice (juce::AudioBuffer<float>& buffer, int start, int length)
{
    if (buffer.getNumChannels() >= 2)
        channelPointers = { buffer.getWritePointer (0) + start, buffer.getWritePointer (1) + start };
    else
        channelPointers = { stereoScratch.getWritePointer (0), stereoScratch.getWritePointer (1) };

    sfizz_render_block (synth, channelPointers.data(), 2, length);

    if (buffer.getNumChannels() == 1)
    {
        buffer.copyFrom (0, start, channelPointers[0], length, 0.5f);
        buffer.addFrom (0, start, channelPointers[1], length, 0.5f);
    }
}
