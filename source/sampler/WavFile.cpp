#include "WavFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace sampler
{
namespace
{
constexpr size_t riffHeaderSize = 12;
constexpr size_t chunkHeaderSize = 8;
constexpr size_t formatSize = 16;
constexpr double maxSampleRate = 768000.0;

/** A file of floats can hold anything. */
Frame toFrame (float value)
{
    const float clipped = std::isnan (value) ? 0.0f : std::clamp (value * fullScale, -fullScale, fullScale - 1.0f);
    return static_cast<Frame> (juce::roundToInt (clipped));
}

bool isPlayableFormat (std::string_view format)
{
    if (format.size() < formatSize)
        return false;

    const int numChannels = juce::ByteOrder::littleEndianShort (&format[2]);
    const int numBits = juce::ByteOrder::littleEndianShort (&format[14]);
    return numChannels == 1 && numBits % 8 == 0 && numBits <= 32;
}

/** JUCE's reader believes whatever a file claims, and bad metadata can crash it or keep it looping for ever. So
    this checks the format and the sizes up to the audio, hides all other chunks, and returns where the audio ends.
*/
std::optional<size_t> keepOnlyAudio (juce::MemoryBlock& wav)
{
    const std::string_view bytes (wav.begin(), wav.getSize());

    if (! bytes.starts_with ("RIFF"))
        return {};

    for (size_t offset = riffHeaderSize; offset + chunkHeaderSize <= bytes.size();)
    {
        const auto id = bytes.substr (offset, 4);
        const size_t size = juce::ByteOrder::littleEndianInt (&bytes[offset + 4]);
        const auto content = bytes.substr (offset + chunkHeaderSize, size);

        if (content.size() < size || (id == "fmt " && ! isPlayableFormat (content)))
            return {};

        if (id == "data")
            return offset + chunkHeaderSize + size;

        if (id != "fmt ")
            std::copy_n ("JUNK", 4, wav.begin() + offset);

        offset += chunkHeaderSize + size + size % 2;
    }

    return {};
}
} // namespace

std::optional<Recording> readWavFile (const juce::File& file)
{
    juce::MemoryBlock wav;

    // A pipe or a device has no size, and reading one might never end.
    if (file.getSize() == 0 || ! file.loadFileAsData (wav))
        return {};

    const auto size = keepOnlyAudio (wav);

    if (! size)
        return {};

    auto stream = std::make_unique<juce::MemoryInputStream> (wav.getData(), *size, false);
    const std::unique_ptr<juce::AudioFormatReader> reader (
        juce::WavAudioFormat().createReaderFor (stream.release(), true));

    if (reader == nullptr || reader->lengthInSamples == 0 || reader->sampleRate > maxSampleRate)
        return {};

    juce::AudioBuffer<float> audio (1, static_cast<int> (reader->lengthInSamples));

    if (! reader->read (&audio, 0, audio.getNumSamples(), 0, true, false))
        return {};

    Recording recording { std::vector<Frame> (static_cast<size_t> (audio.getNumSamples())), reader->sampleRate };
    std::transform (audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples(),
                    recording.frames.begin(), toFrame);
    return recording;
}
} // namespace sampler
