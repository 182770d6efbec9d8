#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <sfizz.h>

#include <array>

/** Owns one sfizz synth and makes every call to it.

    sfizz keeps its assertions in release builds, so a value that it dislikes ends the host's process. Nothing
    reaches it from here unchecked. Without a synth or an instrument, the engine is silent.

    render() and releaseEverything() belong to the audio thread, and neither allocates nor locks. The host never
    overlaps them with the other calls.
*/
struct SfizzEngine
{
    /** The longest block that sfizz accepts. Longer ones are rendered in slices. */
    static constexpr int maxBlockSize = 8192;

    SfizzEngine();
    ~SfizzEngine();

    /** Loads an instrument, and records the outcome in loaded and status. */
    void load (const juce::File& sfzFile);

    /** Takes the host's rate and longest block. Where they make no sense, 44100 Hz and one frame stand in. */
    void prepare (double newSampleRate, int newBlockSize);

    /** Whether both sfizz and juce::Reverb survive the prepared rate. If not, nothing may be rendered. */
    bool hasUsableRate() const;

    /** Plays the block's notes and controllers, whatever their MIDI channel, into a cleared buffer. */
    void render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi);

    /** Stops every voice at once. */
    void silence();

    /** Stops every voice and lifts the pedals. */
    void releaseEverything();

    sfizz_synth_t* synth = nullptr;
    std::array<float*, 2> channelPointers {};
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool loaded = false;
    juce::String status { "SFZ no encontrado" };

private:
    /** Returns whether the event started a note. followsNoteOn says that an earlier one on its frame did. */
    bool send (const juce::MidiMessageMetadata& event, int delay, bool followsNoteOn);
    void renderSlice (juce::AudioBuffer<float>& buffer, int start, int length);

    /** sfizz needs two channels, so a block with fewer is rendered here. */
    juce::AudioBuffer<float> stereoScratch { 2, blockSize };

    JUCE_DECLARE_NON_COPYABLE (SfizzEngine)
};
