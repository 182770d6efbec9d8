#pragma once

#include <gmock/gmock.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <span>
#include <string>

/** A new folder that is deleted with this. Its name is outside ASCII, so that every test of a path tries that too. */
struct TemporaryFolder
{
    TemporaryFolder();
    ~TemporaryFolder();

    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};

/** Where the instrument's SFZ file stands below a search root. */
inline constexpr auto sfzPath = "Resources/ButtonAccordionZQ/PRESET Button Accordion ZQ tuned.sfz";

/** Writes a file, and makes its folders first. */
void writeFile (const juce::File& file, const std::string& bytes);

struct TimedMessage
{
    int frame;
    juce::MidiMessage message;
};

juce::MidiBuffer midiOf (std::initializer_list<TimedMessage> messages);
juce::MidiMessage on (int key, int velocity = 100);
juce::MidiMessage off (int key);
juce::MidiMessage cc (int controller, int value);

/** Notes, controllers and pitch bend in any order, at frames in a block and a little outside it. */
juce::MidiBuffer randomMidi (juce::Random& random, int numEvents, int numFrames);

/** Damages the bytes in a few places: by changing, cutting, repeating, or putting in one of the words. */
std::string mutate (std::string bytes, juce::Random& random, const std::vector<std::string>& words);

/** Wraps XML text in the block that the processor saves. */
std::string stateBlock (const std::string& xml);

inline const std::string defaultStateXml = R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS>)"
                                           R"(<PARAM id="reverbMix" value="0.0"/>)"
                                           R"(<PARAM id="volumeDb" value="-6.0"/></PARAMETERS>)";

using Signal = std::span<const float>;

Signal channelOf (const juce::AudioBuffer<float>& audio, int channel);
double rmsDb (Signal signal);
float peak (Signal signal);
bool isFinite (const juce::AudioBuffer<float>& audio);

/** How many cents the power within half a semitone of a frequency lies from it, on average. */
double centsFrom (double hertz, Signal signal, double sampleRate);
double hertzOf (int key);
