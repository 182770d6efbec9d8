#include "processor/ZamparoAudioProcessor.h"

#include "RecordingSfizz.h"

#include <limits>

namespace
{
using testing::Each;
using testing::FloatNear;

/** Owns the four places where the instrument is looked for, and leaves them empty. */
struct Search : RecordingSfizz
{
    static juce::File program() { return juce::File::getSpecialLocation (juce::File::currentExecutableFile); }

    Search() { removeInstruments(); }

    // This body runs before the members are destroyed, so the process has left the temporary
    // folder by the time that folder's owner goes.
    ~Search() override
    {
        removeInstruments();
        workingFolder.setAsCurrentWorkingDirectory();
    }

    // Deletes the whole Resources folder under each root, including those next to the test
    // program, so nothing else may be kept there.
    void removeInstruments() const
    {
        for (const auto& root : roots)
            root.getChildFile ("Resources").deleteRecursively();
    }

    TemporaryFolder temporary;
    // Remembered at construction, before a test changes it, so that the destructor can restore it.
    juce::File workingFolder = juce::File::getCurrentWorkingDirectory();
    juce::File moduleFolder = program().getParentDirectory();
    // Listed in the order of the search, which the test below relies on. The temporary folder
    // counts only once it is the working folder.
    std::vector<juce::File> roots { moduleFolder.getParentDirectory(), moduleFolder,
                                    juce::File (juce::String::fromUTF8 (VELORIN_SEARCH_DIR)), temporary.folder };
};

TEST_F (Search, TakesTheFirstRootThatHasTheFile)
{
    ASSERT_TRUE (temporary.folder.setAsCurrentWorkingDirectory());
    ASSERT_TRUE (program().existsAsFile()) << "Start this program by its absolute path, as ctest does";

    for (const auto& root : roots)
        writeFile (root.getChildFile (sfzPath), "<region>");

    // Each round removes the winner, so the next root must win in the next round. A processor
    // looks for the file when it is constructed, hence a new one each time.
    for (const auto& root : roots)
    {
        const ZamparoAudioProcessor processor;
        const auto sfz = root.getChildFile (sfzPath);
        EXPECT_EQ (loadedFile.getFullPathName(), sfz.getFullPathName());

        // A folder of the same name does not count.
        ASSERT_TRUE (sfz.deleteFile() && sfz.createDirectory().wasOk());
    }

    // Discards the calls of the loop, so that only those of the next processor are compared.
    // Without a file it creates the synth but loads nothing.
    takeCalls();
    const ZamparoAudioProcessor processor;
    EXPECT_EQ (takeCalls(), Calls { "create" });
}

struct Processor : Search
{
    Processor()
    {
        // The file must exist before the processor is constructed, because that is when it is
        // loaded.
        writeFile (roots[0].getChildFile (sfzPath), "<region>");
        processor = std::make_unique<ZamparoAudioProcessor>();
        processor->prepareToPlay (48000.0, 4096);
    }

    // Takes the value in the parameter's own unit, such as -6 dB or 50 percent, not normalized.
    void set (const char* id, float value) const { processor->parameters.getParameterAsValue (id) = value; }

    juce::AudioBuffer<float> process (int numChannels = 2) const
    {
        juce::AudioBuffer<float> block (numChannels, 4096);
        juce::MidiBuffer midi;

        // Fills the block with a value that the synth does not produce, so that samples left
        // unwritten or mixed with the input show up.
        for (int channel = 0; channel < numChannels; ++channel)
            std::fill_n (block.getWritePointer (channel), block.getNumSamples(), 9.0f);

        processor->processBlock (block, midi);
        return block;
    }

    std::unique_ptr<ZamparoAudioProcessor> processor;
};

TEST_F (Processor, LoadsOnceAndSilencesOnRelease)
{
    const auto state = stateBlock (defaultStateXml);
    processor->releaseResources();
    // Restoring a state must not load the instrument again: the expected list has a single "load".
    processor->setStateInformation (state.data(), static_cast<int> (state.size()));
    processor->prepareToPlay (44100.0, 64);
    processor.reset();

    EXPECT_EQ (takeCalls(), (Calls { "create", "silence", "load", "rate 48000", "block 4096", "silence", "rate 44100",
                                     "block 64", "free" }));
}

TEST_F (Processor, StepsToEachVolumeWithoutARampOrALimiter)
{
    // The gain is 10 to the power of dB / 20, so 12 dB gives 3.981. Checking each sample from the
    // first one on rules out a ramp, and a gain above 1 rules out a limiter.
    for (const auto& [decibels, gain] : { std::pair { -6.0f, 0.501187f }, { -60.0f, 0.001f }, { 12.0f, 3.981072f } })
    {
        set ("volumeDb", decibels);
        const auto block = process();
        EXPECT_THAT (channelOf (block, 0), Each (FloatNear (left * gain, 1.0e-6f)));
        EXPECT_THAT (channelOf (block, 1), Each (FloatNear (right * gain, 1.0e-6f)));
    }
}

TEST_F (Processor, FlushesDenormalsOnlyWhileItRenders)
{
    process();
    EXPECT_TRUE (denormalsWereFlushed);
    EXPECT_FALSE (juce::FloatVectorOperations::areDenormalsDisabled());
}

TEST_F (Processor, PutsTheRoomAfterTheVolume)
{
    for (const auto& [numChannels, percent] : { std::pair { 2, 1.0f }, { 2, 100.0f }, { 1, 50.0f } })
    {
        // A new processor for each case, so that no tail from the preceding one remains. Its
        // reverb is still at 0, so the first block is dry and serves as input for the reference
        // room.
        processor = std::make_unique<ZamparoAudioProcessor>();
        processor->prepareToPlay (48000.0, 4096);
        auto expected = process (numChannels);

        juce::Reverb room;
        room.setSampleRate (48000.0);
        // The third value is the wet level: 100 percent gives 0.35 and 50 percent gives 0.175. The
        // dry level stays at 1.
        room.setParameters ({ 0.35f, 0.55f, percent * 0.0035f, 1.0f, 0.85f, 0.0f });

        if (numChannels == 2)
            room.processStereo (expected.getWritePointer (0), expected.getWritePointer (1), 4096);
        else
            room.processMono (expected.getWritePointer (0), 4096);

        set ("reverbMix", percent);
        const auto block = process (numChannels);

        for (int channel = 0; channel < numChannels; ++channel)
            EXPECT_THAT (channelOf (block, channel),
                         testing::Pointwise (FloatNear (1.0e-5f), channelOf (expected, channel)));
    }
}

TEST_F (Processor, KeepsTheOldTailWhileTheReverbIsOutUntilPreparedAgain)
{
    set ("reverbMix", 50.0f);
    process();
    // With the synth silent, anything heard from here on is the reverb's tail.
    left = right = 0.0f;

    set ("reverbMix", 0.0f);
    EXPECT_EQ (process().getMagnitude (0, 4096), 0.0f);

    set ("reverbMix", 50.0f);
    // The tail does not decay while the mix is 0, so the old one is heard again.
    EXPECT_GT (process().getMagnitude (0, 4096), 0.01f);

    // Preparing again must clear the tail.
    processor->prepareToPlay (48000.0, 4096);
    EXPECT_LT (process().getMagnitude (0, 4096), 1.0e-6f);
}

TEST_F (Processor, IsSilentAtRatesThatWouldCrashTheReverb)
{
    set ("reverbMix", 100.0f);

    // The limits are 196 Hz and 1.3 MHz, both included. JUCE scales its shortest delay of 225
    // frames by rate / 44100: at 196 Hz that is exactly one frame, and below it none would be
    // left.
    for (const double rate : { 0.5, 10.0, 195.9, 1300001.0, 1.0e12, std::numeric_limits<double>::infinity() })
    {
        processor->prepareToPlay (rate, 4096);
        EXPECT_EQ (process().getMagnitude (0, 4096), 0.0f) << rate;
    }

    for (const double rate : { 196.0, 1.3e6 })
    {
        processor->prepareToPlay (rate, 4096);
        EXPECT_GT (process().getMagnitude (0, 4096), 0.1f) << rate;
    }
}

TEST_F (Processor, AcceptsOnlyAMonoOrStereoOutput)
{
    using Set = juce::AudioChannelSet;
    const auto accepts = [&] (const Set& output) { return processor->isBusesLayoutSupported ({ {}, { output } }); };

    EXPECT_TRUE (accepts (Set::mono()) && accepts (Set::stereo()));

    // Two discrete channels are refused although their number fits, so counting channels would not
    // be enough.
    for (const auto& refused : { Set::disabled(), Set::discreteChannels (2), Set::quadraphonic() })
        EXPECT_FALSE (accepts (refused)) << refused.getDescription();
}
} // namespace
