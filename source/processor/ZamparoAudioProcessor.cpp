/*
 * Turns MIDI into sound in a fixed chain: the engine renders into a cleared buffer, then come the
 * volume and the reverb. The constructor builds the parameters, keeps pointers to their live
 * values for the audio thread, and loads the instrument. prepareToPlay() must settle the sample
 * rate before any block is rendered. Saved states pass through the checks in SavedState before
 * they replace the parameters.
 */
#include "ZamparoAudioProcessor.h"

#include "SavedState.h"
#include "editor/ZamparoAudioProcessorEditor.h"

namespace
{
constexpr float defaultVolumeDb = -6.0f;
// Compared with the mix as a fraction, so the reverb is skipped up to 0.1 percent.
constexpr float reverbThreshold = 0.001f;

/** juce::Reverb doubles its dry level, so the sound steps up 6 dB as the reverb comes in. Mixes rely on that. */
juce::Reverb::Parameters smallRoom (float mix)
{
    // Only the wet level follows the mix: a knob at 50 percent gives 0.175, and the dry level
    // stays put.
    return { .roomSize = 0.35f,
             .damping = 0.55f,
             .wetLevel = mix * 0.35f,
             .dryLevel = 1.0f,
             .width = 0.85f,
             .freezeMode = 0.0f };
}

juce::File sfzFileBelow (const juce::File& root)
{
    return root.getChildFile ("Resources")
        .getChildFile ("ButtonAccordionZQ")
        .getChildFile ("PRESET Button Accordion ZQ tuned.sfz");
}
} // namespace

ZamparoAudioProcessor::ZamparoAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    // The tree owns these atomics, so the pointers last as long as it does. Looking them up once
    // spares the audio thread a search by name in each block.
    volumeDbValue = parameters.getRawParameterValue (ParameterIds::volumeDb);
    reverbMixValue = parameters.getRawParameterValue (ParameterIds::reverbMix);
    loadSfz();
}

juce::AudioProcessorValueTreeState::ParameterLayout ZamparoAudioProcessor::createParameterLayout()
{
    const auto parameter =
        [] (auto id, auto name, const juce::NormalisableRange<float>& range, float initial, auto unit)
    {
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range, initial,
                                                            juce::AudioParameterFloatAttributes().withLabel (unit));
    };

    // Each range is lowest, highest and step. The lowest volume is still a gain of 0.001, not
    // silence.
    return { parameter (ParameterIds::volumeDb, "Volume", { -60.0f, 12.0f, 0.1f }, defaultVolumeDb, "dB"),
             parameter (ParameterIds::reverbMix, "Reverb", { 0.0f, 100.0f, 1.0f }, 0.0f, "%") };
}

juce::File ZamparoAudioProcessor::findSfzFile()
{
    // In a plug-in, the "executable" is the module and not the host.
    const auto moduleFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

    // The first file that exists wins. For a module in Contents/x86_64-linux, the first candidate
    // lies in Contents/Resources, as in a VST3 bundle.
    const juce::Array<juce::File> candidates { sfzFileBelow (moduleFolder.getParentDirectory()),
                                               sfzFileBelow (moduleFolder),
                                               sfzFileBelow (juce::String::fromUTF8 (VELORIN_SEARCH_DIR)),
                                               sfzFileBelow (juce::File::getCurrentWorkingDirectory()) };

    for (const auto& candidate : candidates)
        if (candidate.existsAsFile())
            return candidate;

    // With nothing found, a path that does not exist goes to the engine, which then reports the
    // missing file in its status.
    return candidates.getFirst();
}

void ZamparoAudioProcessor::loadSfz()
{
    engine.load (findSfzFile());
}

bool ZamparoAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto output = layout.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void ZamparoAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Comes first, because the engine replaces a rate of zero or less with 44100, and the reverb
    // must get that same rate.
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);

    if (engine.hasUsableRate())
        reverb.setSampleRate (engine.sampleRate);
}

void ZamparoAudioProcessor::releaseResources()
{
    engine.silence();
}

void ZamparoAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    // Comes before the early return, so that an unusable rate gives silence and not whatever the
    // host left in the buffer.
    buffer.clear();

    if (! engine.hasUsableRate())
        return;

    engine.render (buffer, midi);

    const float volumeDb = volumeDbValue != nullptr ? volumeDbValue->load() : defaultVolumeDb;
    // Applied ahead of the reverb, so turning the volume down does not cut a tail that is already
    // sounding.
    buffer.applyGain (juce::Decibels::decibelsToGain (volumeDb));

    const float mix = reverbMixValue != nullptr ? reverbMixValue->load() / 100.0f : 0.0f;

    if (mix > reverbThreshold)
    {
        reverb.setParameters (smallRoom (mix));

        if (buffer.getNumChannels() >= 2)
            reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
        else if (buffer.getNumChannels() == 1)
            reverb.processMono (buffer.getWritePointer (0), buffer.getNumSamples());
    }
}

void ZamparoAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The engine hears no MIDI while bypassed, so whatever it held now would never be let go.
    engine.releaseEverything();
    // There is no input to pass through, so bypass means silence.
    buffer.clear();
}

juce::AudioProcessorEditor* ZamparoAudioProcessor::createEditor()
{
    return new ZamparoAudioProcessorEditor (*this);
}

void ZamparoAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    if (const auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destination);
}

void ZamparoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // This must see the raw bytes before any parsing. A block refused here, or by the tag check
    // below, leaves the current parameters as they were.
    if (! SavedState::isSafeToParse (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    auto stored = juce::ValueTree::fromXml (*xml);

    // Done before the tree goes live: a state that names only volumeDb gets the current reverbMix
    // added, so that knob stays where it is.
    for (const auto* id : { ParameterIds::reverbMix, ParameterIds::volumeDb })
        SavedState::completeValue (stored, *parameters.getParameter (id));

    parameters.replaceState (stored);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZamparoAudioProcessor();
}
