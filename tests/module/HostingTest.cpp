/*
 * Plays the built plug-in through a host and checks how it treats time, level, automation, bypass,
 * saved state and unusual input. Most checks compare a rendered level with one measured earlier on
 * the same instance, so the order of the steps within a test matters. Activating an instance drops
 * its sounding notes but keeps its parameters and the bellows position, and several tests build on
 * that. Instances made from one module must not affect each other.
 */
#include "Hosted.h"

#include <limits>

namespace
{
struct Hosting : Hosted
{
    /** The level of half a second of a note, played from silence. */
    static double levelOf (host::Instance& instance, int maxBlockSize = 256, int numChannels = 2)
    {
        // Activating stops the notes of the preceding call, while automated values stay in force.
        // That makes levels comparable before and after a change.
        instance.activate (second, maxBlockSize, numChannels);
        return rmsDb (channelOf (instance.play (midiOf ({ { 0, on (69) } }), second / 2), 0));
    }

    // Measures only the second half of a second, when a note released early has died away and only
    // held ones still sound.
    float peakAfterHalfASecond (const juce::MidiBuffer& midi)
    {
        return plugin.play (midi, second).getMagnitude (second / 2, second / 2);
    }
};

TEST_F (Hosting, PlaysANoteAtItsFrameAndPitchWhateverTheBlocksAndTheRate)
{
    // The note must start exactly at frame 20000 although it falls at different places in a block:
    // frame 32 of a block of 256, frame 20 of a block of 37, and inside the first block of 30000.
    for (const auto& [rate, blockSize] : { std::pair { 48000, 256 }, { 44100, 37 }, { 96000, 30000 } })
    {
        SCOPED_TRACE (blockSize);
        plugin.activate (rate, blockSize);

        constexpr int start = 20000;
        // A full upward bend comes first, yet the note is expected at 440 Hz: the pitch wheel must
        // have no effect.
        const auto bend = juce::MidiMessage::pitchWheel (1, 16383);
        const auto audio = plugin.play (midiOf ({ { 0, bend }, { start, on (69) }, { 3 * rate, off (69) } }), 4 * rate);
        const auto left = channelOf (audio, 0);
        const auto oneSecond = static_cast<size_t> (rate);

        EXPECT_EQ (peak (left.first (start)), 0.0f);
        EXPECT_GT (peak (left.subspan (start, 100)), 0.0f);
        EXPECT_NEAR (centsFrom (440.0, left.subspan (oneSecond, 2 * oneSecond), rate), 0.0, 3.0);
        // The key goes up at 3 seconds, so from 3.5 seconds on the output must be exactly zero.
        EXPECT_EQ (peak (left.last (oneSecond / 2)), 0.0f);
    }
}

TEST_F (Hosting, KeepsItsLevelInMonoAndInLongBlocks)
{
    const double usual = levelOf (plugin);
    EXPECT_NEAR (levelOf (plugin, 256, 1), usual, 0.1);
    EXPECT_NEAR (levelOf (plugin, 16384), usual, 0.1);
}

TEST_F (Hosting, PlaysAnEarlyEventAtOnceAndForgetsItOnDeactivation)
{
    juce::AudioBuffer<float> block (2, 256);
    // The event lies 100 frames before the block and must sound at its start instead of being
    // dropped.
    plugin.process (block, midiOf ({ { -100, on (69) } }));
    EXPECT_GT (block.getMagnitude (0, 100), 0.0f);

    // The key was not released, so only the new activation can silence it.
    plugin.activate (second, 256);
    EXPECT_EQ (plugin.play ({}, 1000).getMagnitude (0, 1000), 0.0f);
}

TEST_F (Hosting, FollowsAutomationAndTheBellowsOfOneInstanceOnly)
{
    host::Instance other (module);
    const double usual = levelOf (plugin);

    // Half of the range is -24 dB, 18 dB below the default of -6 dB.
    plugin.automate (volumeId, 0.5);
    EXPECT_NEAR (levelOf (plugin), usual - 18.0, 0.1);

    // The level follows the square of the controller: 40 * log10 (64 / 127) is -11.9 dB.
    plugin.play (midiOf ({ { 0, cc (11, 64) } }), 1000);
    EXPECT_NEAR (levelOf (plugin), usual - 18.0 - 11.9, 0.1);

    // One percent of reverb is almost inaudible, but it switches the room in, and JUCE's reverb
    // doubles a dry level of 1, which adds 6 dB.
    plugin.automate (reverbId, 0.01);
    EXPECT_NEAR (levelOf (plugin), usual - 18.0 - 11.9 + 6.0, 0.2);

    EXPECT_NEAR (levelOf (other), usual, 0.1);
}

TEST_F (Hosting, HoldsNoKeyOrPedalAfterBypass)
{
    const auto tap = midiOf ({ { 0, on (64) }, { 1000, off (64) } });
    EXPECT_GT (peakAfterHalfASecond (midiOf ({ { 0, on (60) }, { 300, cc (64, 127) }, { 300, cc (66, 127) } })), 0.01f);

    plugin.automate (bypassId, 1.0);
    // Sent while bypassed: the releases must still count, and the new key must neither sound now
    // nor be remembered.
    const auto letGo = midiOf ({ { 0, off (60) }, { 0, cc (64, 0) }, { 0, cc (66, 0) }, { 0, on (72) } });
    EXPECT_EQ (plugin.play (letGo, 1000).getMagnitude (0, 1000), 0.0f);

    plugin.automate (bypassId, 0.0);
    // A pedal still held would sustain this short note, and a remembered key would sound by
    // itself. Either would break the silence.
    EXPECT_EQ (peakAfterHalfASecond (tap), 0.0f);

    // The sostenuto pedal catches a note only if it was up before.
    EXPECT_GT (peakAfterHalfASecond (midiOf ({ { 0, on (64) }, { 300, cc (66, 127) }, { 1000, off (64) } })), 0.01f);
}

TEST_F (Hosting, SavesAStreamThatRestoresAnotherInstance)
{
    const auto fresh = plugin.saveState();
    EXPECT_THAT (std::string (fresh.begin(), fresh.end()),
                 testing::AllOf (testing::StartsWith (stateBlock (defaultStateXml) + std::string (8, '\0')),
                                 testing::EndsWith ("JUCEPrivateData")));

    plugin.automate (volumeId, 0.875);
    plugin.automate (reverbId, 0.4);
    plugin.automate (bypassId, 1.0);
    // A VST3 processor receives parameter changes together with a block, so one frame is played
    // before the state is saved.
    plugin.play ({}, 1);

    host::Instance other (module);
    other.restoreState (plugin.saveState());

    EXPECT_NEAR (other.controller->getParamNormalized (volumeId), 0.875, 1.0e-6);
    EXPECT_NEAR (other.controller->getParamNormalized (reverbId), 0.4, 1.0e-6);
    EXPECT_EQ (other.controller->getParamNormalized (bypassId), 1.0);
    // Restoring a state is not an edit by the user and must not be reported as one.
    EXPECT_TRUE (other.edits().empty());
}

TEST_F (Hosting, PlaysFromAFolderOutsideAsciiAndIsSilentIfItsInstrumentIsBroken)
{
    const TemporaryFolder temporary;
    const auto copy = temporary.folder.getChildFile (bundle.getFileName());
    ASSERT_TRUE (bundle.copyDirectoryTo (copy));

    host::Module moved (copy);
    host::Instance intact (moved);
    EXPECT_NEAR (levelOf (intact), levelOf (plugin), 0.1);

    // The intact instance has been measured by now; only the instance created next meets the
    // broken file.
    writeFile (copy.getChildFile ("Contents").getChildFile (sfzPath), "not an instrument");
    host::Instance broken (moved);
    EXPECT_LT (levelOf (broken), -200.0);
}

TEST_F (Hosting, SurvivesRandomMidiRatesAndBlockSizes)
{
    using Limits = std::numeric_limits<double>;
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    juce::Random random (1);
    float loudest = 0.0f;

    for (const double rate : { 44100.0, 0.0, 1.0, 10.0, 195.0, 196.0, 8000.0, 22050.5, 192000.0, 1.3e6, 1.4e6, 1.0e300,
                               -1.0, Limits::infinity(), Limits::quiet_NaN(), 48000.0 })
    {
        // Drawing the power of two first spreads the sizes over all magnitudes, from 1 to 32768
        // frames, instead of favouring large ones.
        const int maxBlockSize = 1 + random.nextInt (2 << random.nextInt (15));
        const int numChannels = 1 + random.nextInt (2);
        plugin.activate (rate, maxBlockSize, numChannels);

        for (int round = 0; round < 30; ++round)
        {
            // The length runs from 0 to the maximum, so empty blocks occur too.
            juce::AudioBuffer<float> block (numChannels, random.nextInt (maxBlockSize + 1));
            plugin.automate (volumeId, random.nextDouble());
            plugin.automate (reverbId, random.nextDouble());
            plugin.automate (bypassId, random.nextInt (10) == 0 ? 1.0 : 0.0);
            plugin.process (block, randomMidi (random, random.nextInt (100), block.getNumSamples()));

            ASSERT_TRUE (isFinite (block)) << rate << " Hz, blocks of " << maxBlockSize;
            loudest = std::max (loudest, block.getMagnitude (0, block.getNumSamples()));
        }
    }

    // Without this, a plug-in that stayed silent throughout would pass.
    EXPECT_GT (loudest, 0.01f);
}
} // namespace
