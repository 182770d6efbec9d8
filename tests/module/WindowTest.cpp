/*
 * Opens the plug-in's real window, reads its pixels and drags a knob. Painting and edits arrive
 * while the window's events are being run, so the tests wait with runUntil() for a visible result
 * before they check anything else. The rectangles and colours below repeat the editor's layout and
 * have to change along with it.
 */
#include "Hosted.h"
#include "host/EditorWindow.h"

namespace
{
using Window = Hosted;
using Kind = host::Edit::Kind;

const juce::Colour blue (0xff39a0ed), yellow (0xffffd166);
const juce::Rectangle<int> logo (155, 24, 150, 130), title (24, 158, 412, 36);
// Each dial covers the upper 66 of its knob's 88 pixels.
const juce::Rectangle<int> volumeDial (42, 236, 170, 66), reverbDial (248, 236, 170, 66);

// Counts exact matches only. Blended pixels at smooth edges are missed, so most checks use a
// threshold rather than a full count.
int count (const juce::Image& picture, juce::Rectangle<int> area, juce::Colour colour)
{
    int numPixels = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            numPixels += picture.getPixelAt (x, y) == colour ? 1 : 0;

    return numPixels;
}

bool waitUntilPainted (host::EditorWindow& window)
{
    return window.runUntil ([&] { return count (window.capture(), volumeDial, blue) > 100; });
}

TEST_F (Window, PaintsItselfEachTimeThatItIsOpened)
{
    // The window is destroyed at the end of each round, so the second round proves that the editor
    // can be opened again.
    for (int opening = 0; opening < 2; ++opening)
    {
        host::EditorWindow window (plugin);
        EXPECT_EQ (window.view->canResize(), sb::kResultFalse);
        EXPECT_TRUE (waitUntilPainted (window));

        const auto picture = window.capture();
        EXPECT_EQ (picture.getBounds().toString(), "0 0 460 380");
        EXPECT_EQ (count (picture, { 460, 24 }, juce::Colours::black), 460 * 24);
        EXPECT_GT (count (picture, logo, blue), 1000);
        EXPECT_GT (count (picture, title, juce::Colours::white), 100);
        EXPECT_GT (count (picture, reverbDial, yellow), 50);

        // For a person to look at.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("window.png");
        // A JUCE file stream appends to an existing file, so the old picture has to go first.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));
    }
}

TEST_F (Window, TellsTheHostOfADragAndFollowsItsAutomation)
{
    host::EditorWindow window (plugin);
    ASSERT_TRUE (waitUntilPainted (window));

    // A reference, so that the condition below sees the edits added while it waits.
    const auto& edits = plugin.edits();
    window.drag (reverbDial.getCentre(), reverbDial.getCentre().translated (0, -100));
    ASSERT_TRUE (window.runUntil ([&] { return ! edits.empty() && edits.back().kind == Kind::end; }));
    // The start, at least two values and the end: with fewer, the loop would have no rise to
    // compare.
    ASSERT_GE (edits.size(), 4u);

    EXPECT_THAT (edits, testing::Each (testing::Field (&host::Edit::id, reverbId)));
    EXPECT_EQ (edits.front().kind, Kind::begin);

    for (size_t i = 1; i + 1 < edits.size(); ++i)
        EXPECT_TRUE (edits[i].kind == Kind::value && edits[i].value > edits[i - 1].value) << i;

    // The last value before the end. An upward drag of 100 pixels gives 0.4, so 250 pixels span
    // the range.
    EXPECT_NEAR (edits[edits.size() - 2].value, 0.4, 0.011);

    // At the minimum the blue part of the dial must disappear; the one frame played next carries
    // the change to the processor.
    plugin.automate (volumeId, 0.0);
    plugin.play ({}, 1);
    EXPECT_TRUE (window.runUntil ([&] { return count (window.capture(), volumeDial, blue) < 10; }));
}
} // namespace
