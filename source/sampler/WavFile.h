#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace sampler
{
/** Samples stay at the accordion's 16 bits. Floats would double the memory, and with it the time that a load takes. */
using Frame = std::int16_t;
inline constexpr float fullScale = 32768.0f;

struct Recording
{
    std::vector<Frame> frames;
    double sampleRate = 0.0;
};

/** Reads a mono WAV file. Returns nothing for any other file, and for one that is empty, cut short or damaged. */
std::optional<Recording> readWavFile (const juce::File& file);
} // namespace sampler
