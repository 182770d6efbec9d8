#pragma once

#include "WavFile.h"

namespace sampler
{
/** One sample, the keys that play it, and how they play it. */
struct Region
{
    /** Interpolating at position p reads frames[p] to frames[p + 3], and p stays below end(). */
    static constexpr size_t extraTaps = 3;

    size_t end() const { return frames.size() - extraTaps; }

    int lowKey = 0;
    int highKey = 0;
    int rootKey = 0;
    float gain = 0.0f;
    float velocityTracking = 0.0f;
    float attackSeconds = 0.0f;
    float releaseSeconds = 0.0f;

    /** The sample, with a silent frame before it, and after it silence or the start of its loop again. */
    std::vector<Frame> frames;
    double sampleRate = 0.0;

    /** How far a voice steps back at end(), or 0 if it stops there. */
    size_t loopLength = 0;
};

/** Reads an SFZ file and its samples, leaving out each region that has an absurd value or an unusable sample.

    It knows the opcodes that the accordion uses, under <global>, <group> and <region>, and ignores all else.
*/
std::vector<Region> loadInstrument (const juce::File& sfzFile);
} // namespace sampler
