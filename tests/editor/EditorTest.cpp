/*
 * Opens the editor of a real processor and checks its layout and the link between knobs and
 * parameters. A test has to call open() before it reads a child, because the editor pointer is
 * empty until then. Children are found by index, so the checks depend on the order in which the
 * editor holds them.
 */
#include "../processor/RecordingSfizz.h"
#include "processor/ZamparoAudioProcessor.h"

namespace
{
struct Editor : RecordingSfizz
{
    void open() { editor.reset (processor.createEditor()); }

    // A child of another type makes the cast throw std::bad_cast, which fails the test.
    template <typename Child>
    Child& child (int index) const
    {
        return dynamic_cast<Child&> (*editor->getChildComponent (index));
    }

    ZamparoAudioProcessor processor;
    // Declared after the processor, so that it is destroyed before the processor that created it.
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

TEST_F (Editor, LaysOutItsChildrenInOrder)
{
    open();
    std::vector<juce::String> children;

    for (auto* component : editor->getChildren())
    {
        EXPECT_TRUE (component->isVisible());
        const auto* label = dynamic_cast<juce::Label*> (component);
        children.push_back (component->getBounds().toString() + (label != nullptr ? " " + label->getText() : ""));
    }

    EXPECT_THAT (children,
                 testing::ElementsAre ("155 24 150 130", "24 158 412 36 Velorin Sounds",
                                       juce::String::fromUTF8 ("24 194 412 24 " VELORIN_VENDOR), "42 236 170 88",
                                       "248 236 170 88", "42 324 170 24 Volumen", "248 324 170 24 Reverb"));

    const auto logo = child<juce::ImageComponent> (0).getImage();
    EXPECT_EQ (logo.getBounds().toString(), "0 0 120 120");
    EXPECT_TRUE (logo.hasAlphaChannel());
}

TEST_F (Editor, BindsEachKnobToItsParameterBothWays)
{
    auto& volume = *processor.parameters.getParameter ("volumeDb");
    auto& reverb = *processor.parameters.getParameter ("reverbMix");
    // Set before opening, so the knob must pick up an existing value: from -60 to 12 dB, 0.5 gives
    // -60 + 0.5 * 72 = -24.
    volume.setValueNotifyingHost (0.5f);
    open();

    auto& volumeKnob = child<juce::Slider> (3);
    auto& reverbKnob = child<juce::Slider> (4);
    EXPECT_EQ (volumeKnob.getTextFromValue (volumeKnob.getValue()), "-24.0");
    EXPECT_NEAR (volumeKnob.getDoubleClickReturnValue(), -6.0, 1.0e-4);
    EXPECT_TRUE (volumeKnob.isTextBoxEditable());

    reverb.setValueNotifyingHost (0.25f);
    EXPECT_EQ (reverbKnob.getValue(), 25.0);

    // The synchronous notification updates the parameter before the next line reads it.
    reverbKnob.setValue (80.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (reverb.getValue(), 0.8f);
    EXPECT_FLOAT_EQ (volume.getValue(), 0.5f);
}
} // namespace
