/*
 * Measures the built instrument's sound and inspects its sample files. Two tests render notes
 * through the hosted plug-in and compare pitch, level, decay and peak with fixed limits. The third
 * does not play anything: it parses the instrument's text, opens the sample named by each region
 * and compares the frames on both sides of the loop.
 */
#include "Hosted.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
struct Accordion : Hosted
{
    // Renders one second more than the key is held, so the last second of the result is the
    // release. Activating first separates the calls from each other. With 10 seconds, the key goes
    // up at frame 480000 of 528000.
    juce::AudioBuffer<float> hold (int key, int velocity, int seconds)
    {
        plugin.activate (second, 1024, 1);
        return plugin.play (midiOf ({ { 0, on (key, velocity) }, { seconds * second, off (key) } }),
                            (seconds + 1) * second);
    }
};

TEST_F (Accordion, IsInTuneEvenAndEndlessOnEveryKey)
{
    constexpr size_t millisecond = second / 1000;
    std::optional<double> levelBelow;

    for (int key = 28; key <= 103; ++key)
    {
        SCOPED_TRACE (key);
        const auto audio = hold (key, 100, 10);
        // Leaves out the first second, with the attack, and covers seconds 1 to 7. The next span
        // covers seconds 7 to 10, up to the release.
        const auto steady = channelOf (audio, 0).subspan (second, 6000 * millisecond);
        const auto late = channelOf (audio, 0).subspan (7000 * millisecond, 3000 * millisecond);
        const auto release = channelOf (audio, 0).last (second);
        const double level = rmsDb (steady);

        EXPECT_NEAR (centsFrom (hertzOf (key), steady, second), 0.0, 3.0);
        EXPECT_NEAR (level, -31.0, 3.0);
        // Compares neighbouring keys. The lowest key has none below it, so it is compared with
        // itself and passes.
        EXPECT_NEAR (level, levelBelow.value_or (level), 1.5);
        EXPECT_NEAR (rmsDb (late), level, 1.0);
        // The decay is bracketed: 50 ms after the key goes up the note is still within 40 dB of
        // its level, and by 175 ms it is not.
        EXPECT_GT (rmsDb (release.subspan (50 * millisecond, 25 * millisecond)), level - 40.0);
        EXPECT_LT (rmsDb (release.subspan (175 * millisecond, 25 * millisecond)), level - 40.0);
        levelBelow = level;
    }
}

TEST_F (Accordion, AnswersToTouchAndLeavesRoomForAFullChord)
{
    // Allows a difference of 4 to 15 dB between a hard and a soft touch.
    EXPECT_NEAR (rmsDb (channelOf (hold (60, 127, 2), 0)) - rmsDb (channelOf (hold (60, 30, 2), 0)), 9.5, 5.5);

    juce::MidiBuffer chord;

    for (const int key : { 36, 48, 60, 64, 67, 72 })
        chord.addEvent (on (key, 127), 0);

    plugin.activate (second, 256);
    plugin.automate (reverbId, 1.0);
    EXPECT_LT (plugin.play (chord, 10 * second).getMagnitude (0, 10 * second), 1.0f);
}

TEST_F (Accordion, HasSeamlessUnclippedLoopsAndFitsItsBudget)
{
    const auto sfz = bundle.getChildFile ("Contents").getChildFile (sfzPath);
    EXPECT_TRUE (sfz.loadFileAsString().contains ("<control>\nhint_ram_based=1"));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::int64 numBytes = 0;

    for (const auto& line : juce::StringArray::fromLines (sfz.loadFileAsString()))
    {
        if (! line.startsWith ("<region>"))
            continue;

        SCOPED_TRACE (line);
        // Takes the text between the opcode and the next space, so a value must not contain
        // spaces. A missing opcode gives an empty string, which reads as 0 and fails the check of
        // the loop's bounds.
        const auto valueOf = [&] (const char* opcode)
        { return line.fromFirstOccurrenceOf (opcode, false, false).upToFirstOccurrenceOf (" ", false, false); };

        const auto file = sfz.getSiblingFile (valueOf ("sample="));
        const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr);
        numBytes += file.getSize();

        juce::AudioBuffer<float> audio (1, static_cast<int> (reader->lengthInSamples));
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, false);
        const auto sample = channelOf (audio, 0);
        EXPECT_LT (peak (sample), 0.999f);

        // The frames around the loop's end must repeat those around its start.
        constexpr size_t before = 100, after = 16;
        const auto start = static_cast<size_t> (valueOf ("loop_start=").getIntValue());
        // The opcode names the last frame of the loop, so one is added to get the first frame
        // after it. With loop_start=100 and loop_end=199, frames 0 to 115 are compared with frames
        // 100 to 215.
        const auto end = static_cast<size_t> (valueOf ("loop_end=").getIntValue()) + 1;
        // Keeps both spans below inside the sample.
        ASSERT_TRUE (start >= before && end > start && end + after <= sample.size());

        std::vector<float> seam (before + after);
        std::ranges::transform (sample.subspan (start - before, seam.size()), sample.subspan (end - before),
                                seam.begin(), std::minus());
        EXPECT_LT (rmsDb (seam), rmsDb (sample) - 60.0);
    }

    // The lower bound fails the test if no region was found, as the loop would then have checked
    // nothing.
    EXPECT_THAT (numBytes, testing::AllOf (testing::Gt (0), testing::Le (12'000'000)));
}
} // namespace
