#pragma once

#include "processor/ZamparoAudioProcessor.h"

/** The window: the logo, the brand, and a knob for each parameter. Of the processor it uses only the parameters. */
class ZamparoAudioProcessorEditor final : public juce::AudioProcessorEditor
{
public:
    explicit ZamparoAudioProcessorEditor (ZamparoAudioProcessor& owner);

    void paint (juce::Graphics& g) override;
    void resized() override;

#ifdef VELORIN_SOFTWARE_RENDERER
    void parentHierarchyChanged() override
    {
        if (auto* peer = getPeer())
            peer->setCurrentRenderingEngine (0);
    }
#endif

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    static void setupRotarySlider (juce::Slider& slider);

    ZamparoAudioProcessor& processorRef;

    juce::ImageComponent logo;
    juce::Label titleLabel, urlLabel;
    juce::Slider volumeSlider, reverbSlider;
    juce::Label volumeLabel, reverbLabel;

    // After the sliders, so that they are gone before the sliders that they observe.
    std::unique_ptr<SliderAttachment> volumeAttachment, reverbAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZamparoAudioProcessorEditor)
};
