/*
 * Checks what SfizzEngine tells sfizz, by comparing the exact list of recorded calls, and what it
 * does with the constants that the recorder renders. The fixture's engine has already loaded a
 * file, and its log is emptied, so a test sees only its own calls. Tests mostly render a block and
 * then take the calls. Because takeCalls() empties the log, each batch has to be taken before the
 * next one is compared.
 */
#include "processor/SfizzEngine.h"

#include "RecordingSfizz.h"

#include <limits>

namespace
{
using testing::Each;
using testing::FloatEq;

struct Engine : RecordingSfizz
{
    Engine()
    {
        writeFile (sfz, "<region>");
        engine.load (sfz);
        // Drops the calls that loading made.
        takeCalls();
    }

    // Earlier calls, such as those of prepare(), are dropped first, so takeCalls() afterwards
    // gives just this block's.
    juce::AudioBuffer<float> render (int numChannels, int numFrames, const juce::MidiBuffer& midi = {})
    {
        takeCalls();
        juce::AudioBuffer<float> block (numChannels, numFrames);
        block.clear();
        engine.render (block, midi);
        return block;
    }

    // The folder must be declared before the file, whose path is built from it.
    TemporaryFolder temporary;
    juce::File sfz = temporary.folder.getChildFile ("instrument.sfz");
    SfizzEngine engine;
};

TEST_F (Engine, RecordsEveryOutcomeOfALoadAndPlaysOnlyAfterSuccess)
{
    const auto succeeds = [] { return true; };
    const auto fails = [] { return false; };
    const auto throws = []() -> bool { throw std::runtime_error ("undecodable path"); };
    const auto missing = sfz.getSiblingFile ("missing.sfz");

    // Each row gives the file, whether a synth can be created, how sfizz's load ends, and then the
    // expected status and calls. A missing file is reported ahead of a missing synth. After any
    // failure the note and the block do not reach sfizz, and a synth that was created is still
    // freed.
    const std::vector<std::tuple<juce::File, bool, std::function<bool()>, juce::String, Calls>> cases {
        { missing, true, succeeds, "SFZ no encontrado", { "create", "free" } },
        { missing, false, succeeds, "SFZ no encontrado", { "create" } },
        { sfz, false, succeeds, "sfizz no inicializado", { "create" } },
        { sfz, true, fails, "sfizz no pudo cargar el SFZ", { "create", "silence", "load", "free" } },
        { sfz, true, throws, "sfizz no pudo cargar el SFZ", { "create", "silence", "load", "free" } },
        { sfz,
          true,
          succeeds,
          "SFZ cargado con sfizz",
          { "create", "silence", "load", "on 0 60 100", "render 8", "free" } },
    };

    for (const auto& [file, hasSynth, outcome, status, expected] : cases)
    {
        createsSynth = hasSynth;
        load = outcome;
        {
            // The scope ends before the calls are taken, so that the "free" of the destructor is
            // among them.
            SfizzEngine other;
            other.load (file);

            juce::AudioBuffer<float> block (2, 8);
            block.clear();
            other.render (block, midiOf ({ { 0, on (60) } }));

            EXPECT_EQ (other.status, status);
            // JUCE's cleared flag goes once a channel is opened for writing, so this shows that an
            // engine without an instrument leaves the block untouched.
            EXPECT_NE (other.loaded, block.hasBeenCleared());
        }
        EXPECT_EQ (takeCalls(), expected) << status;
    }

    EXPECT_EQ (loadedFile, sfz);
}

TEST_F (Engine, LeavesSfizzAloneWithoutASynth)
{
    createsSynth = false;
    SfizzEngine other;
    other.prepare (48000.0, 256);
    other.silence();
    other.releaseEverything();

    EXPECT_EQ (takeCalls(), Calls { "create" });
}

TEST_F (Engine, GivesSfizzOnlyRatesAndBlockSizesThatItSurvives)
{
    using Limits = std::numeric_limits<double>;

    // A rate that is zero, negative or NaN becomes 44100. For 10 Hz and infinity no rate is sent
    // at all, so sfizz keeps the one it had. Block sizes are clamped to between 1 and 8192.
    const std::vector<std::tuple<double, int, Calls>> cases {
        { 48000.0, 256, { "rate 48000", "block 256" } },    { 0.0, 0, { "rate 44100", "block 1" } },
        { -48000.0, 8192, { "rate 44100", "block 8192" } }, { Limits::quiet_NaN(), -1, { "rate 44100", "block 1" } },
        { 196.0, 8193, { "rate 196", "block 8192" } },      { 10.0, 64, { "block 64" } },
        { Limits::infinity(), 64, { "block 64" } },
    };

    for (const auto& [rate, blockSize, expected] : cases)
    {
        engine.prepare (rate, blockSize);
        EXPECT_EQ (takeCalls(), expected) << rate;
    }
}

TEST_F (Engine, PassesNotesAndControllersOfAnyChannelAndDropsTheRest)
{
    const std::array<juce::uint8, 32> dump {};

    // Times before the block move to frame 0, while 600 is passed on although the block has 256
    // frames. A note-on with velocity 0 arrives as a note-off, and a real note-off keeps its
    // velocity of 64. Pitch wheel, pressure, program changes, sysex and the key 200, which is
    // above 127, are dropped.
    render (2, 256,
            midiOf ({ { -5, on (59) },
                      { 0, { 0x99, 60, 1 } },
                      { 1, on (60, 0) },
                      { 2, { 0x8f, 61, 64 } },
                      { 3, { 0xe0, 0, 96 } },
                      { 4, { 0xd0, 9 } },
                      { 5, { 0xa0, 60, 9 } },
                      { 6, { 0xc0, 9 } },
                      { 7, juce::MidiMessage::createSysExMessage (dump.data(), static_cast<int> (dump.size())) },
                      { 8, { 0x90, 200, 100 } },
                      { 100, cc (64, 127) },
                      { 600, cc (123, 0) } }));

    EXPECT_EQ (takeCalls(), (Calls { "on 0 59 100", "on 0 60 1", "off 1 60 0", "off 2 61 64", "cc 100 64 127",
                                     "cc 600 123 0", "render 256" }));

    // A block of no frames still delivers its events.
    render (2, 0, midiOf ({ { 0, off (60) } }));
    EXPECT_EQ (takeCalls(), (Calls { "off 0 60 0", "render 0" }));
}

TEST_F (Engine, SlicesALongBlockWithEachEventAtItsFrame)
{
    // Preparing for 32768 frames still gives slices of 8192. The block is cut into three of those,
    // 24576 frames, and a rest of 424, so the event at 24999 falls on frame 423 of the last slice.
    engine.prepare (48000.0, 32768);
    const auto block = render (2, 25000, midiOf ({ { 8191, on (60) }, { 8192, on (61) }, { 24999, off (60) } }));

    EXPECT_EQ (takeCalls(), (Calls { "on 8191 60 100", "render 8192", "on 0 61 100", "render 8192", "render 8192",
                                     "off 423 60 0", "render 424" }));
    EXPECT_THAT (channelOf (block, 0), Each (FloatEq (left)));
    EXPECT_THAT (channelOf (block, 1), Each (FloatEq (right)));
}

TEST_F (Engine, ReleasesNothingOnTheFrameOfANoteOn)
{
    constexpr int farthest = std::numeric_limits<int>::max();
    engine.prepare (48000.0, 64);

    // A note-off or controller that follows a note-on in the same frame is sent one frame later,
    // while further note-ons keep their frame, so delays may run backwards, as in 5, 6, 6, 5, 6.
    // Those that come before the first note-on of their frame stay where they are. At a slice's
    // edge the later frame can equal the slice's length: frame 63 becomes 64 in a slice of 64, so
    // sfizz has to keep that event for its next block.
    const std::vector<std::tuple<const char*, juce::MidiBuffer, Calls>> cases {
        { "a note of no length",
          midiOf ({ { 5, on (60) }, { 5, off (60) } }),
          { "on 5 60 100", "off 6 60 0", "render 64", "render 64" } },
        { "other keys and pedals, with note-ons between them",
          midiOf ({ { 5, on (60) }, { 5, on (61, 0) }, { 5, cc (64, 0) }, { 5, on (62) }, { 5, off (63) } }),
          { "on 5 60 100", "off 6 61 0", "cc 6 64 0", "on 5 62 100", "off 6 63 0", "render 64", "render 64" } },
        { "before the note-on, and after its frame",
          midiOf ({ { 5, on (60, 0) }, { 5, cc (64, 0) }, { 5, on (60) }, { 6, off (60) }, { 69, off (60) } }),
          { "off 5 60 0", "cc 5 64 0", "on 5 60 100", "off 6 60 0", "render 64", "off 5 60 0", "render 64" } },
        { "on both sides of a slice's edge",
          midiOf ({ { 63, on (60) }, { 63, off (60) }, { 64, off (61) }, { 64, on (62) }, { 64, cc (66, 0) } }),
          { "on 63 60 100", "off 64 60 0", "render 64", "off 0 61 0", "on 0 62 100", "cc 1 66 0", "render 64" } },
        { "before the block",
          midiOf ({ { -9, on (60) }, { -3, off (60) } }),
          { "on 0 60 100", "off 1 60 0", "render 64", "render 64" } },
    };

    for (const auto& [name, midi, expected] : cases)
    {
        render (2, 128, midi);
        EXPECT_EQ (takeCalls(), expected) << name;
    }

    // The note-on is held one below the largest int, so that the release one frame later does not
    // overflow.
    render (2, 64, midiOf ({ { farthest, on (60) }, { farthest, off (60) } }));
    EXPECT_EQ (takeCalls(), (Calls { "on 2147483646 60 100", "off 2147483647 60 0", "render 64" }));
}

TEST_F (Engine, RendersMonoAsTheMeanEvenOfAnOverLongBlock)
{
    engine.prepare (48000.0, 64);
    const auto block = render (1, 150);

    EXPECT_EQ (takeCalls(), (Calls { "render 64", "render 64", "render 22" }));
    // The mean of the recorder's 0.25 and 0.5.
    EXPECT_THAT (channelOf (block, 0), Each (FloatEq (0.375f)));

    // With no channel to write to, sfizz is still rendered, so its time moves on.
    render (0, 64);
    EXPECT_EQ (takeCalls(), Calls { "render 64" });
}
} // namespace
