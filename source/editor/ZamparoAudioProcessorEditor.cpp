/*
 * Sets up a logo, two lines of text and two rotary knobs, and ties the knobs to the processor's
 * parameters. The constructor prepares the children, attaches the sliders and only then sets the
 * window's size, because that calls resized() to place them. From then on the attachments carry
 * values both ways, so no slider callback is needed here.
 */
#include "ZamparoAudioProcessorEditor.h"

#include <BinaryData.h>

namespace
{
constexpr juce::uint32 black = 0xff000000;
constexpr juce::uint32 white = 0xffffffff;
constexpr juce::uint32 greyBlue = 0xffd8e1e8;
constexpr juce::uint32 blue = 0xff39a0ed;
constexpr juce::uint32 yellow = 0xffffd166;
constexpr juce::uint32 shade = 0x22000000;

void setupLabel (juce::Label& label, const juce::String& text, juce::uint32 colour)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colour (colour));
}

// The column comes by value, so cutting it up leaves the caller's rectangle alone. A column 206
// wide gives a slider 170 wide, and the slider and caption take 112 of its height.
void layOutKnob (juce::Rectangle<int> column, juce::Slider& slider, juce::Label& caption)
{
    column.reduce (18, 0);
    slider.setBounds (column.removeFromTop (88));
    caption.setBounds (column.removeFromTop (24));
}
} // namespace

ZamparoAudioProcessorEditor::ZamparoAudioProcessorEditor (ZamparoAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner), processorRef (owner)
{
    logo.setImage (juce::ImageCache::getFromMemory (BinaryData::velorinlogo_png, BinaryData::velorinlogo_pngSize),
                   juce::RectanglePlacement::centred);

    setupLabel (titleLabel, "Velorin Sounds", white);
    titleLabel.setFont (juce::FontOptions (26.0f, juce::Font::bold));

    // Decoded as UTF-8, because a juce::String built straight from a char pointer expects ASCII.
    setupLabel (urlLabel, juce::String::fromUTF8 (JucePlugin_Manufacturer), greyBlue);
    urlLabel.setFont (juce::FontOptions (15.0f, juce::Font::plain));

    setupRotarySlider (volumeSlider);
    setupRotarySlider (reverbSlider);
    setupLabel (volumeLabel, "Volumen", greyBlue);
    setupLabel (reverbLabel, "Reverb", greyBlue);

    for (auto* child : std::initializer_list<juce::Component*> { &logo, &titleLabel, &urlLabel, &volumeSlider,
                                                                 &reverbSlider, &volumeLabel, &reverbLabel })
        addAndMakeVisible (child);

    auto& parameters = processorRef.parameters;
    volumeAttachment = std::make_unique<SliderAttachment> (parameters, ParameterIds::volumeDb, volumeSlider);
    reverbAttachment = std::make_unique<SliderAttachment> (parameters, ParameterIds::reverbMix, reverbSlider);

    setSize (460, 380);
}

void ZamparoAudioProcessorEditor::setupRotarySlider (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 84, 22);
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (blue));
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (yellow));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (white));
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (shade));
}

void ZamparoAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (black));
    g.fillRect (getLocalBounds().toFloat());
}

// The heights and gaps add up to 332, exactly the window's 380 less two margins of 24. If a row
// grows, the window must grow too, or the knobs at the bottom lose room.
void ZamparoAudioProcessorEditor::resized()
{
    auto area = getLocalBounds().reduced (24);

    logo.setBounds (area.removeFromTop (130).withSizeKeepingCentre (150, 130));
    area.removeFromTop (4);
    titleLabel.setBounds (area.removeFromTop (36));
    urlLabel.setBounds (area.removeFromTop (24));
    area.removeFromTop (18);

    auto knobRow = area.removeFromTop (120);
    // The width is read before the cut, which then leaves the right half in knobRow for the second
    // knob.
    layOutKnob (knobRow.removeFromLeft (knobRow.getWidth() / 2), volumeSlider, volumeLabel);
    layOutKnob (knobRow, reverbSlider, reverbLabel);
}
