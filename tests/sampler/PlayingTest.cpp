/*
 * Checks the sampler's sound, frame by frame, against numbers worked out beforehand. Most tests
 * load a region, play timed MIDI through play(), and divide the output by unit, the level of one
 * voice at full velocity. The held region never ends by itself, so its output shows gain,
 * envelopes and the number of voices directly. Others use a sine, a slope or noise, where pitch,
 * position or exact equality matters.
 */
#include "Synth.h"

#include <numbers>

namespace
{
/** A region that holds a constant for ever, so that its output is its gain. */
const std::string held = "<region> sample=half.wav loop_mode=loop_continuous loop_start=200 loop_end=899 ";

// The peak of 0.99 keeps the wave just inside full scale when it is written to a file.
double sine (double hertz, double frame, double rate)
{
    return 0.99 * std::sin (2.0 * std::numbers::pi * hertz * frame / rate);
}

using Sampler = Synth;

TEST_F (Sampler, HasSfizzsLevels)
{
    const auto full = on (60, 127);

    // Velocity and expression act as squares: 64 gives (64/127)², or 0.2540. At a tracking of 40 %
    // that is 0.6 + 0.4 × 0.2540 = 0.7016. Volume is relative to 100, so 127 gives 1.27², or
    // 1.6129. Pan 96 gives √2 times the cosine and sine of 96/127 of a quarter turn, 0.5291 and
    // 1.3115. The last row shows that controller 121 restores all three controllers while the note
    // sounds.
    const std::vector<std::tuple<std::string, juce::MidiBuffer, float, float>> cases {
        { "", midiOf ({ { 0, full } }), 1.0f, 1.0f },
        { "volume=-6", midiOf ({ { 0, full } }), 0.5012f, 0.5012f },
        { "", midiOf ({ { 0, on (60, 64) } }), 0.2540f, 0.2540f },
        { "amp_veltrack=40", midiOf ({ { 0, on (60, 64) } }), 0.7016f, 0.7016f },
        { "", midiOf ({ { 0, full }, { 0, cc (7, 127) } }), 1.6129f, 1.6129f },
        { "", midiOf ({ { 0, cc (11, 64) }, { 0, full } }), 0.2540f, 0.2540f },
        { "", midiOf ({ { 0, cc (10, 0) }, { 0, full } }), 1.4142f, 0.0f },
        { "", midiOf ({ { 0, cc (10, 96) }, { 0, full } }), 0.5291f, 1.3115f },
        { "", midiOf ({ { 0, cc (7, 9) }, { 0, cc (10, 9) }, { 0, cc (11, 9) }, { 0, full }, { 500, cc (121, 0) } }),
          1.0f, 1.0f },
    };

    for (const auto& [opcodes, midi, left, right] : cases)
    {
        ASSERT_TRUE (load (held + opcodes));
        const auto audio = play (midi, 2000);
        // The last frame is read, long after the controller ramps have settled.
        EXPECT_NEAR (audio.getSample (0, 1999) / unit, left, 5.0e-4f) << opcodes;
        EXPECT_NEAR (audio.getSample (1, 1999) / unit, right, 5.0e-4f) << opcodes;
    }
}

TEST_F (Sampler, ShapesEnvelopesAndRampsToTheFrame)
{
    using Points = std::vector<std::pair<int, float>>;
    const TimedMessage start { 100, on (60, 127) };

    // At 48000 Hz an attack of 0.1 s is a straight line of 4800 frames, so 1200 frames in it
    // stands at 0.25. Releases fall exponentially, by a factor of e in 32 frames by default and in
    // 480 for 0.09 s. In the fourth row the level reaches 1e-4 after 4421 frames, at 4621, and the
    // two points lie on a straight line from there to zero, 2400 frames long. In the last row the
    // expression takes 480 frames to fall.
    const std::vector<std::tuple<std::string, juce::MidiBuffer, Points>> cases {
        { "", midiOf ({ start, { 1000, off (60) } }), { { 99, 0 }, { 100, 1 }, { 1000, 1 }, { 1032, 0.3679f } } },
        { "ampeg_attack=0.1", midiOf ({ start }), { { 100, 0 }, { 1300, 0.25f }, { 4900, 1 }, { 9000, 1 } } },
        { "ampeg_attack=0.1 ampeg_release=0.09", midiOf ({ start, { 2500, off (60) } }), { { 2980, 0.5f * 0.3679f } } },
        { "ampeg_release=0.09", midiOf ({ start, { 200, off (60) } }), { { 5821, 5.0e-5f }, { 7022, 0 } } },
        { "", midiOf ({ start, { 1000, cc (11, 0) } }), { { 999, 1 }, { 1239, 0.5f }, { 1479, 0 } } },
    };

    for (const auto& [opcodes, midi, points] : cases)
    {
        ASSERT_TRUE (load (held + opcodes));
        const auto audio = play (midi, 10000);

        // The tolerance is a fraction of the level, so a point with level 0 must be exactly
        // silent.
        for (const auto& [frame, level] : points)
            EXPECT_NEAR (audio.getSample (0, frame) / unit, level, level * 0.002f) << opcodes << " at " << frame;
    }
}

TEST_F (Sampler, HoldsAndReleasesTheVoicesThatSfizzWould)
{
    const auto a = on (60, 127), b = on (62, 127);

    // The number is how many voices still sound at the end. A value of 1 already presses either
    // pedal. In the first sostenuto row the second message is therefore no new press, and b,
    // struck in between, is not caught. Either pedal alone can hold a voice that both have caught.
    // Controller 120 stops the voices but leaves the pedal down, while 123 ends them in spite of
    // it.
    const std::vector<std::tuple<const char*, std::vector<juce::MidiMessage>, float>> cases {
        { "a key struck twice", { a, a }, 2 },
        { "one note-off for both", { a, a, b, off (60) }, 1 },
        { "sustain", { cc (64, 1), a, off (60) }, 1 },
        { "sustain lifted", { cc (64, 127), a, b, off (60), cc (64, 0) }, 1 },
        { "sustain too late", { a, off (60), cc (64, 127) }, 0 },
        { "sostenuto", { a, cc (66, 1), b, cc (66, 127), off (60), off (62) }, 1 },
        { "sostenuto lifted", { a, b, cc (66, 127), off (60), cc (66, 0) }, 1 },
        { "sostenuto lifted under sustain", { a, cc (66, 127), cc (64, 127), off (60), cc (66, 0) }, 1 },
        { "sustain lifted under sostenuto", { a, cc (66, 127), cc (64, 127), off (60), cc (64, 0) }, 1 },
        { "a reset lifts both", { a, cc (66, 127), cc (64, 127), off (60), cc (121, 0) }, 0 },
        { "all sound off keeps the pedal", { cc (64, 127), a, cc (120, 0), b, off (62) }, 1 },
        { "all notes off", { cc (64, 127), a, cc (123, 0) }, 0 },
    };

    for (const auto& [name, messages, numVoices] : cases)
    {
        ASSERT_TRUE (load (held));

        // Each message gets a block of its own, so they act strictly one after another.
        for (const auto& message : messages)
            play (midiOf ({ { 3, message } }), 10);

        // After 4000 frames the released voices have died away, and each voice still held adds one
        // unit.
        EXPECT_NEAR (play ({}, 4000).getSample (0, 3999) / unit, numVoices, 0.001f) << name;
    }
}

TEST_F (Sampler, GivesTheOldestOf64VoicesToThe65th)
{
    ASSERT_TRUE (load (held + "ampeg_release=5"));
    auto midi = midiOf ({ { 0, on (0, 127) }, { 1000, on (64, 1) } });

    // With the loud key 0 at frame 0, these 63 quiet ones fill the 64 voices. The note at frame
    // 1000 is then the 65th.
    for (int key = 1; key < 64; ++key)
        midi.addEvent (on (key, 1), key);

    const auto audio = play (midi, 2000);
    // Velocity 1 has a gain of (1/127)².
    const float quiet = unit / (127.0f * 127.0f);
    EXPECT_NEAR (audio.getSample (0, 999), unit + 63 * quiet, 2.0e-5f);
    // The loud voice, being the oldest, gives way. It falls to 0.3679 within 32 frames in spite of
    // its release of 5 s, so a stolen voice has a short fade of its own.
    EXPECT_NEAR (audio.getSample (0, 1032), unit * 0.3679f + 64 * quiet, 2.0e-5f);
    EXPECT_NEAR (audio.getSample (0, 1999), 64 * quiet, 2.0e-5f);

    // A flood loses no event and adds no voice.
    for (int i = 0; i < 20000; ++i)
        send (on (i % 128, i < 20000 - 64 ? 1 : 127), 0);

    // Only the last 64 note-ons are at full velocity. A level of 64 units means that each of them
    // got a voice and that no quiet one is left among them.
    EXPECT_NEAR (play ({}, 1000).getSample (0, 999) / unit, 64.0f, 0.02f);
}

TEST_F (Sampler, InterpolatesAsCleanlyAsSfizzThroughItsLoop)
{
    for (const auto& [hertz, leastDb] : { std::pair { 1000.0, 88.0 }, { 8000.0, 32.5 } })
    {
        writeSample (
            "sine.wav", 44100.0, 1000, [f = hertz] (int i) { return sine (f, i, 44100.0); }, 32);
        // Both loop points are included, so the loop has 441 frames, or 10 ms at 44100 Hz. That is
        // 10 whole periods of 1000 Hz and 80 of 8000 Hz, and the loop itself adds no jump.
        ASSERT_TRUE (load ("<region> sample=sine.wav loop_mode=loop_continuous loop_start=100 loop_end=540"));

        const auto audio = play (midiOf ({ { 0, on (60, 127) } }), 4900);
        // The first 100 frames are left out, which is why the ideal wave starts at frame 100.
        const auto output = channelOf (audio, 0).subspan (100);
        std::vector<float> ideal (output.size()), error (output.size());

        for (size_t i = 0; i < ideal.size(); ++i)
            ideal[i] = static_cast<float> (sine (hertz, static_cast<double> (i + 100), 48000.0));

        // The ideal is scaled to the output's level, so that a plain difference in gain does not
        // count as error.
        const auto gain = static_cast<float> (std::pow (10.0, (rmsDb (output) - rmsDb (ideal)) / 20.0));
        std::ranges::transform (output, ideal, error.begin(), [&] (float x, float y) { return x - gain * y; });
        EXPECT_GT (rmsDb (output) - rmsDb (error), leastDb) << hertz;
    }
}

TEST_F (Sampler, BlendsALoopsSeamAndStopsAtTheEndWithoutALoop)
{
    writeSample ("slope.wav", 48000.0, 1000, [] (int i) { return i / 2000.0; });
    // The slope makes a level tell its position: frame 851 of the sample reads as 851.
    const auto frameAt = [] (const auto& audio, int frame) { return audio.getSample (0, frame) / unit * 1000.0f; };

    ASSERT_TRUE (load ("<region> sample=slope.wav loop_mode=loop_continuous loop_start=200 loop_end=899"));
    const auto looped = play (midiOf ({ { 0, on (60, 127) } }), 2000);

    // The loop is 700 frames long, and its last 48 blend into what lies just before its start. At
    // 875, halfway, that is the mean of 875 and 175, or 525. At 899 it is wholly 199, so that 200
    // follows smoothly. Frame 1601 is two loops on from 201.
    for (const auto& [frame, expected] : { std::pair { 851, 851 }, { 875, 525 }, { 899, 199 }, { 1601, 201 } })
        EXPECT_NEAR (frameAt (looped, frame), static_cast<float> (expected), 0.3f) << frame;

    // Without a loop mode the loop points have no effect, so the sample plays through to its last
    // frame, 999.
    ASSERT_TRUE (load ("<region> sample=slope.wav loop_start=200 loop_end=899"));
    const auto once = play (midiOf ({ { 0, on (60, 127) } }), 2000);
    EXPECT_NEAR (frameAt (once, 999), 999.0f, 0.3f);
    EXPECT_EQ (peak (channelOf (once, 0).subspan (1000)), 0.0f);
}

TEST_F (Sampler, TransposesAndKeepsItsPitchWhenTheRateChanges)
{
    writeSample ("a.wav", 44000.0, 1200, [] (int i) { return sine (440.0, i, 44000.0); });
    // The loop's 1000 frames hold ten whole periods of 440 Hz, so it does not disturb the pitch.
    ASSERT_TRUE (
        load ("<region> sample=a.wav pitch_keycenter=69 loop_mode=loop_continuous loop_start=100 loop_end=1099"));

    EXPECT_NEAR (centsFrom (hertzOf (76), channelOf (play (midiOf ({ { 0, on (76) } }), 48000), 0), 48000.0), 0.0, 0.1);
    sfizz_set_sample_rate (synth.get(), 96000.0f);
    // No new note is sent, so the voice that is already sounding has to adapt to the new rate.
    EXPECT_NEAR (centsFrom (hertzOf (76), channelOf (play ({}, 96000), 0), 96000.0), 0.0, 0.1);

    sfizz_all_sound_off (synth.get());
    EXPECT_EQ (play ({}, 256).getMagnitude (0, 256), 0.0f);
}

TEST_F (Sampler, HonoursALateEventAndSkipsAnOverLongBlock)
{
    ASSERT_TRUE (load (held));
    sfizz_set_samples_per_block (synth.get(), 256);
    // Frame 300 lies beyond the 256 frames of a block, so the event has to wait for a later one.
    send (on (60, 127), 300);

    const auto audio = play ({}, 512);
    EXPECT_EQ (peak (channelOf (audio, 0).first (300)), 0.0f);
    EXPECT_NEAR (audio.getSample (0, 300), unit, 1.0e-4f);

    // One frame over the limit gives silence, yet the voice survives and sounds at once in the
    // next block of proper length.
    EXPECT_EQ (play ({}, 257, 257).getMagnitude (0, 257), 0.0f);
    EXPECT_NEAR (play ({}, 256).getSample (0, 0), unit, 1.0e-4f);
}

TEST_F (Sampler, KeepsTheFrameOfANoteOnThatFollowsAnEventOneFrameLater)
{
    // At 8191 the later events fall on 8192, which is the first frame of the next block.
    for (const int frame : { 100, 8191 }) // while the ramps move, and at the end of the longest block
    {
        const auto render = [&] (const std::vector<TimedMessage>& events)
        {
            EXPECT_TRUE (load (held + "ampeg_release=0.1"));
            // These two controllers start ramps at frame 0, which are still moving at frame 100.
            send (cc (10, 20), 0);
            send (cc (7, 127), 0);
            send (on (60), frame);

            for (const auto& [delay, message] : events)
                send (message, delay);

            return play ({}, 10000, 8192);
        };

        const auto inOrder = render ({ { frame, on (62) }, { frame + 1, off (60) }, { frame + 1, cc (11, 9) } });
        // This is the order that the engine sends when it moves a release one frame on and a
        // note-on follows it. Both orders must sound alike.
        const auto overtaken = render ({ { frame + 1, off (60) }, { frame + 1, cc (11, 9) }, { frame, on (62) } });

        for (const int channel : { 0, 1 })
            EXPECT_THAT (channelOf (overtaken, channel),
                         testing::Pointwise (testing::FloatNear (1.0e-6f), channelOf (inOrder, channel)));
    }
}

TEST_F (Sampler, SoundsTheSameHoweverTheBlocksAreCut)
{
    juce::Random random (1);
    writeSample ("noise.wav", 44100.0, 3000, [&] (int) { return random.nextDouble() - 0.5; });
    auto midi = randomMidi (random, 600, 24000);

    // Twice as many note-ons as there are voices, all on one frame, so that the stealing of voices
    // is compared as well.
    for (int key = 0; key < 128; ++key)
        midi.addEvent (on (key), 12000);

    const auto render = [&] (int blockSize)
    {
        // Keys 40 to 50 lie in both regions, so each starts a voice with a loop and one without.
        EXPECT_TRUE (load ("<global> sample=noise.wav ampeg_attack=0.004 ampeg_release=0.02 <region> hikey=50"
                           "<region> lokey=40 loop_mode=loop_continuous loop_start=100 loop_end=700"));
        return play (midi, 24000, blockSize);
    };

    const auto whole = render (8192);
    // Otherwise silence could equal silence below.
    EXPECT_GT (whole.getMagnitude (0, 24000), 0.1f);

    // The samples must be exactly equal, not just close, so ramps and positions may not depend on
    // where a block begins. A size of 37 does not divide the length, which leaves a shorter block
    // at the end.
    for (const int blockSize : { 1, 37, 256 })
        EXPECT_TRUE (render (blockSize) == whole) << blockSize;
}
} // namespace
