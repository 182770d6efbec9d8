/*
 * Loads small instruments and damaged files into the sampler, through the sfizz functions, and
 * judges the outcome by ear: by whether loading succeeds and by the level at which a key sounds.
 * The files are written by each test beside the fixture's own samples. Opcode text goes through
 * load(), while broken audio is made by cutting or patching the bytes of a good file.
 */
#include "Synth.h"

namespace
{
using namespace std::string_literals;

struct Loading : Synth
{
    std::string bytesOf (const char* name) const
    {
        juce::MemoryBlock bytes;
        file (name).loadFileAsData (bytes);
        return { bytes.begin(), bytes.end() };
    }

    // Silences earlier voices so that the key is measured alone. At full velocity, a region at 0
    // dB gives 1, and a key without a region gives 0.
    float levelOf (int key) const
    {
        sfizz_all_sound_off (synth.get());
        return play (midiOf ({ { 0, on (key, 127) } }), 16).getSample (0, 15) / unit;
    }
};

TEST_F (Loading, InheritsOpcodesAndIgnoresWhatItDoesNotKnow)
{
    writeFile (file ("sub/año dos.wav"), bytesOf ("half.wav"));

    // An inner volume replaces an outer one and is not added to it. Key 60 takes the group's
    // -6.0206 dB, a level of 0.5, and key 61 its own 0 dB. The last group starts afresh from the
    // global -20 dB, so key 62 gives 0.1. Line endings, the tab, the backslash and the spaces in
    // the file name are varied on purpose.
    ASSERT_TRUE (load ("// <region> sample=half.wav\r\n"
                       "<control> hint_ram_based=1\r\n"
                       "<global> volume=-20 sample=half.wav\r\n"
                       "<group> volume=-6.0206 hikey=60\n"
                       "<region> lokey=60 cutoff=500 // volume=0\n"
                       "<region>lokey=61 hikey=61 volume=0 sample=sub\\año dos.wav  unknown=1\n"
                       "<curve> volume=12\n"
                       "<group><region> lokey=62\thikey=62"));

    for (const auto& [key, level] : { std::pair { 59, 0.0f }, { 60, 0.5f }, { 61, 1.0f }, { 62, 0.1f }, { 63, 0.0f } })
        EXPECT_NEAR (levelOf (key), level, 0.001f) << key;
}

TEST_F (Loading, FailsWithoutARegionAndDropsTheEarlierInstrument)
{
    writeFile (file ("empty.sfz"), "");
    // The region header is not closed, so it does not count as one.
    writeFile (file ("headers.sfz"), "<global> sample=half.wav <region");

    for (const auto* name : { "missing.sfz", "empty.sfz", "headers.sfz", "half.wav", "." })
    {
        // An instrument is loaded and a note left waiting each time, so a failed load has to get
        // rid of both.
        ASSERT_TRUE (load ("<region> sample=half.wav"));
        send (on (60), 0);

        EXPECT_FALSE (sfizz_load_file (synth.get(), file (name).getFullPathName().toRawUTF8())) << name;
        EXPECT_EQ (play (midiOf ({ { 0, on (60) } }), 16).getMagnitude (0, 16), 0.0f) << name;
    }
}

TEST_F (Loading, SkipsARegionWithAnAbsurdValueOrAnUnusableSample)
{
    const auto wav = bytesOf ("half.wav");
    writeFile (file ("empty.wav"), "");
    writeFile (file ("cut.wav"), wav.substr (0, wav.size() / 2));
    // The channel count lies ten bytes into the chunk: four of name, four of size and two of
    // format. These two bytes make it 32767.
    writeFile (file ("wide.wav"), std::string (wav).replace (wav.find ("fmt ") + 10, 2, "\xff\x7f"));
    writeSample ("silent.wav", 48000.0, 0, {});

    for (const std::string opcodes :
         { "sample=missing.wav", "sample=empty.wav", "sample=cut.wav", "sample=wide.wav", "sample=silent.wav",
           "sample=test.sfz", "sample=", "sample=\xe1", "volume=1e30", "volume=nan", "ampeg_release=-1",
           "pitch_keycenter=99999999999", "lokey=x", "loop_end=1000", "loop_start=-1", "loop_start=9 loop_end=8" })
    {
        // The bad opcode comes last, where it overrides the good sample named before it.
        const auto bad = "<region> sample=half.wav loop_mode=loop_continuous " + opcodes + "\n";
        EXPECT_FALSE (load (bad)) << opcodes;
        // Alone, the bad region leaves nothing to play and the load fails. With a good one after
        // it, only the bad one is skipped.
        EXPECT_TRUE (load (bad + "<region> sample=half.wav")) << opcodes;
        EXPECT_NEAR (levelOf (60), 1.0f, 0.001f) << opcodes;
    }
}

TEST_F (Loading, PassesOverMetadataThatWouldCrashOrHangTheReader)
{
    // The size bytes, lowest first, make 786432, which is 0x40000 tags of three characters. The
    // string needs its s suffix because a plain literal would end at the first zero.
    const auto deepXml = "axml\0\0\x0c\0"s + juce::String::repeatedString ("<a>", 0x40000).toStdString();
    const auto endlessList = "LIST\xff\xff\xff\x7f"s + "adtl";
    // The original's 12 bytes of RIFF header are replaced by one with an enormous size. The deep
    // XML comes before the format and the audio, and the list claims far more bytes than the file
    // has left.
    writeFile (file ("odd.wav"), "RIFF\xff\xff\xff\x7fWAVE" + deepXml + bytesOf ("half.wav").substr (12) + endlessList);

    ASSERT_TRUE (load ("<region> sample=odd.wav"));
    EXPECT_NEAR (levelOf (60), 1.0f, 0.001f);
}

TEST_F (Loading, SurvivesMutatedFiles)
{
    const std::string sfz = "<global> volume=3 amp_veltrack=50 ampeg_attack=0.001 ampeg_release=0.01\n"
                            "<region> sample=mutant.wav lokey=0 hikey=127 pitch_keycenter=60\n"
                            "loop_mode=loop_continuous loop_start=8 loop_end=23\n";
    const std::vector<std::string> sfzWords {
        "<region>", "<", "=", "-", "0", "999999999999", "e38", "//", "\xf0", "../"
    };
    const std::vector<std::string> wavWords {
        "\xff\xff\xff\xff", "\xff\xff\xff\x7f", "\0\0\0\0"s, "\1\0\0\0"s, "\xfe\xff", "LIST", "data", "fmt "
    };
    std::vector<std::string> wavs;

    for (const int bits : { 8, 16, 24, 32 })
    {
        writeSample (
            "mutant.wav", 44100.0, 24, [] (int i) { return i / 24.0; }, bits);
        wavs.push_back (bytesOf ("mutant.wav"));
    }

    juce::Random random (1);
    int numLoaded = 0;

    for (size_t round = 0; round < 2000; ++round)
    {
        const auto& wav = wavs[round % wavs.size()];
        // Every third round pairs a mutated instrument with an intact sample, and the others do
        // the reverse, so one kind of damage does not hide the other. The sample's bit depth
        // changes with a cycle of four, so every depth meets both kinds.
        writeFile (file ("mutant.wav"), round % 3 == 0 ? wav : mutate (wav, random, wavWords));
        numLoaded += load (round % 3 == 0 ? mutate (sfz, random, sfzWords) : sfz) ? 1 : 0;

        // The rates run from 1 Hz to about 16.8 million. The block is played even when the load
        // failed.
        sfizz_set_sample_rate (synth.get(), std::exp2 (random.nextFloat() * 24.0f));
        ASSERT_TRUE (isFinite (play (randomMidi (random, 12, 300), 300))) << round;
    }

    // Both outcomes must be common, or the mutations try too little.
    EXPECT_THAT (numLoaded, testing::AllOf (testing::Gt (200), testing::Lt (1800)));
}
} // namespace
