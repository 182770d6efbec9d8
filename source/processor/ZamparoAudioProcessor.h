#pragma once

#include "SfizzEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Saved projects and the hosts' automation lanes find the parameters by these, so they can never change. */
namespace ParameterIds
{
inline constexpr auto volumeDb = "volumeDb";
inline constexpr auto reverbMix = "reverbMix";
} // namespace ParameterIds

/** The instrument: MIDI plays the accordion through the engine, and the volume and the reverb follow.

    The constructor loads the accordion. If that fails, the plug-in works as usual but stays silent.
*/
class ZamparoAudioProcessor final : public juce::AudioProcessor
{
public:
    ZamparoAudioProcessor();

    const juce::String getName() const override { return JucePlugin_Name; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // Hosts expect one program even of a plug-in that has none.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    juce::AudioProcessorValueTreeState parameters;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    static juce::File findSfzFile();
    void loadSfz();

    // Written by whichever thread sets a parameter, and read once a block by the audio thread.
    std::atomic<float>* volumeDbValue = nullptr;
    std::atomic<float>* reverbMixValue = nullptr;

    SfizzEngine engine;
    juce::Reverb reverb;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZamparoAudioProcessor)
};
