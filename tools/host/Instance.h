#pragma once

#include "Module.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <vector>

namespace host
{
/** What the plug-in told the host about a gesture in its window. */
struct Edit
{
    enum class Kind
    {
        begin,
        value,
        end
    };

    Kind kind;
    sb::Vst::ParamID id;
    double value;
};

/** One instance of the plug-in: its component and its controller, created and connected. */
class Instance
{
public:
    explicit Instance (Module& module);
    ~Instance();

    /** Sets up processing with one or two channels and starts it, stopping it first if need be. */
    void activate (double sampleRate, int maxBlockSize, int numChannels = 2);

    /** Finds a parameter by the title that a DAW would show. */
    sb::Vst::ParamID parameterId (const juce::String& title) const;

    /** Changes a parameter to a normalised value at the start of the next block. */
    void automate (sb::Vst::ParamID id, double value);

    /** Renders one block. Notes travel as events, and controllers and pitch bend as the parameters mapped to them. */
    void process (juce::AudioBuffer<float>& block, const juce::MidiBuffer& midi);

    /** Renders a stretch of any length in blocks of the largest size. Events count their frames from its start. */
    juce::AudioBuffer<float> play (const juce::MidiBuffer& midi, int numFrames);

    juce::MemoryBlock saveState() const;
    void restoreState (juce::MemoryBlock state) const;

    const std::vector<Edit>& edits() const;

    sb::IPtr<sb::Vst::IComponent> component;
    sb::IPtr<sb::Vst::IAudioProcessor> processor;
    sb::IPtr<sb::Vst::IEditController> controller;

private:
    struct Exchange;

    void deactivate();
    void enqueue (const juce::MidiMessage& message, int frame);

    std::unique_ptr<Exchange> exchange;
    int blockSize = 0;
    int channelCount = 0;

    JUCE_DECLARE_NON_COPYABLE (Instance)
};

/** Converts one of VST3's UTF-16 texts. */
juce::String toString (const sb::Vst::TChar* text);
} // namespace host
