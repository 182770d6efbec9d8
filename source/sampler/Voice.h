#pragma once

#include "Instrument.h"

#include <cstdint>

namespace sampler
{
/** A linear attack, a steady sustain, and an exponential release that a short linear fade finishes. */
class Envelope
{
public:
    void start (float attackSeconds, double sampleRate);
    void release (float releaseSeconds, double sampleRate);
    void stop() { stage = Stage::off; }

    /** Keeps the stage's speed in seconds when a frame becomes this many times as long. */
    void stretchFrames (double ratio);

    bool isOff() const { return stage == Stage::off; }
    bool isSteady() const { return stage == Stage::sustain; }
    bool isReleased() const { return stage > Stage::sustain; }

    /** Returns this frame's level, and moves on to the next. */
    float next();

private:
    enum class Stage
    {
        attack,
        sustain,
        release,
        fade,
        off
    };

    Stage stage = Stage::off;
    double level = 0.0;
    double slope = 0.0;
    double decay = 0.0;
};

/** One sounding note. Its output depends only on how many frames it has played, never on how they were cut up. */
class Voice
{
public:
    /** The region must stay alive until the voice stops. */
    void start (const Region& newRegion, int newKey, int velocity, double newSampleRate);
    void setSampleRate (double newSampleRate);

    /** Lets the note die away. Does nothing if it is doing so already. */
    void release();

    /** Fades the note out quickly, to make room for another. */
    void steal();

    void stop() { envelope.stop(); }

    bool isSounding() const { return ! envelope.isOff(); }
    bool isStolen() const { return stolen; }
    int getKey() const { return key; }

    void addTo (float* mix, int numFrames);

private:
    void updateStep();

    const Region* region = nullptr;
    Envelope envelope;
    double sampleRate = 0.0;
    float gain = 0.0f;
    int key = 0;
    bool stolen = false;

    // In frames of the sample, with 32 bits of fraction. Unlike floating point, this adds up exactly.
    std::uint64_t position = 0;
    std::uint64_t step = 0;
};
} // namespace sampler
