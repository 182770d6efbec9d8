#pragma once

#include "Voice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace sampler
{
/** Plays an instrument with sfizz's levels, pedals, controllers and polyphony.

    There is no queue of events that a flood could fill. An event first renders everything up to its own frame into
    a buffer and then takes effect, and render() makes the rest of the block and hands the buffer over.
*/
class Sampler
{
public:
    Sampler();

    bool load (const juce::File& sfzFile);
    void setSampleRate (double newSampleRate);
    void setBlockSize (int numFrames);

    void noteOn (int delay, int key, int velocity);
    void noteOff (int delay, int key);
    void controlChange (int delay, int controller, int value);
    void silence();

    /** Leaves the channels alone if the block is longer than the size that was set. */
    void render (float* left, float* right, int numFrames);

private:
    static constexpr int maxBlockSize = 8192;
    static constexpr size_t polyphony = 64;
    static constexpr size_t roomForStolenVoices = 32;

    struct Note
    {
        Voice voice;
        std::uint64_t order = 0;
        bool keyIsDown = false;
        bool heldBySostenuto = false;
    };

    Note& makeRoom();
    void setSustain (bool isDown);
    void setSostenuto (bool isDown);
    void resetControllers();
    void releaseUnheldNotes();
    void stopVoices();

    void renderUpTo (int frame);
    void addToLastFrame (Voice& voice);
    void applyControllers (float* left, float* right, int numFrames);

    std::vector<Region> regions;
    std::array<Note, polyphony + roomForStolenVoices> notes;
    std::uint64_t notesStarted = 0;

    bool sustainIsDown = false;
    bool sostenutoIsDown = false;
    juce::SmoothedValue<float> volume, expression, pan;

    double sampleRate = 48000.0;
    int blockSize = 1024;

    std::array<float, maxBlockSize> leftAhead {}, rightAhead {};
    int framesAhead = 0;
};
} // namespace sampler
