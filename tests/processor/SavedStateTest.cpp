/*
 * Checks how the processor writes its state to a block and takes it back. A block is a header of
 * eight bytes, a magic and a length, followed by XML text. The tests pass blocks to a real
 * processor through restore() and look at the parameters or at what save() returns. A refused
 * block shows only as values that stay as they were, so those tests need to know the values from
 * before.
 */
#include "processor/SavedState.h"

#include "RecordingSfizz.h"
#include "processor/ZamparoAudioProcessor.h"

namespace
{
using testing::HasSubstr;

// The limit is on the text alone, without the eight bytes of header: 65536 bytes are accepted and
// 65537 are not.
constexpr size_t maxTextBytes = 65536;

std::string document (const std::string& children)
{
    return "<PARAMETERS>" + children + "</PARAMETERS>";
}

std::string param (const std::string& id, const std::string& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

std::string repeat (const std::string& text, int count)
{
    std::string result;

    while (count-- > 0)
        result += text;

    return result;
}

struct State : RecordingSfizz
{
    std::string save()
    {
        // The block starts with 20 bytes of other content, which would turn up in the result if
        // the processor appended instead of replacing.
        juce::MemoryBlock block ("what was here before", 20);
        processor.getStateInformation (block);
        return { block.begin(), block.end() };
    }

    void restore (const std::string& block)
    {
        // A copy of the exact size lets the sanitizer see any read beyond it.
        const std::vector<char> bytes (block.begin(), block.end());
        processor.setStateInformation (bytes.data(), static_cast<int> (bytes.size()));
    }

    // Both values differ from the defaults of -6 and 0, so a parameter that was kept can be told
    // from one that was reset.
    void restoreKnownValues() { restore (stateBlock (document (param ("volumeDb", "3") + param ("reverbMix", "40")))); }

    float valueOf (const char* id) const { return processor.parameters.getRawParameterValue (id)->load(); }

    void expectValues (float volume, float reverb) const
    {
        EXPECT_NEAR (valueOf ("volumeDb"), volume, 1.0e-4f);
        EXPECT_NEAR (valueOf ("reverbMix"), reverb, 1.0e-4f);
    }

    // It is built after the base fixture and destroyed before it, so the recorder is there for its
    // sfizz calls from first to last.
    ZamparoAudioProcessor processor;
};

TEST_F (State, OfANewProcessorIsTheDefaultBlock)
{
    EXPECT_EQ (save(), stateBlock (defaultStateXml));
    // The comparison above would still pass if the helper and the processor changed their format
    // alike, but a fixed size notices a change of length.
    EXPECT_EQ (save().size(), 143u);
}

TEST_F (State, SetsWhatItNamesKeepsTheRestAndSavesTheOutcome)
{
    // Each row starts from 3 and 40. Values beyond the range are clamped, so 20 becomes 12 and
    // 1e99 becomes 100, and 37.46 lands on the whole step 37. An id in the wrong case is ignored,
    // and of two entries the last wins. A missing entry keeps the value, but an entry without a
    // value, or with NaN, gives the default.
    const std::vector<std::tuple<std::string, float, float>> cases {
        { document (param ("volumeDb", "20") + param ("reverbMix", "37.46")), 12.0f, 37.0f },
        { document (param ("volumeDb", "-12")), -12.0f, 40.0f },
        { document (param ("VolumeDb", "-12")), 3.0f, 40.0f },
        { document (param ("volumeDb", "1") + param ("volumeDb", "2")), 2.0f, 40.0f },
        { document ("<PARAM id=\"volumeDb\"/>"), -6.0f, 40.0f },
        { document (param ("volumeDb", "nan") + param ("reverbMix", "-NaN")), -6.0f, 0.0f },
        { document (param ("volumeDb", "-inf") + param ("reverbMix", "1e99")), -60.0f, 100.0f },
        { "<parameters>" + param ("reverbMix", "7") + "</parameters>", 3.0f, 7.0f },
    };

    for (const auto& [xml, volume, reverb] : cases)
    {
        SCOPED_TRACE (xml);
        restoreKnownValues();
        restore (stateBlock (xml));
        expectValues (volume, reverb);

        const auto saved = save();
        EXPECT_FALSE (juce::String (saved.substr (8)).containsIgnoreCase ("nan"));

        // Both values are moved away first, so that the saved block has to bring them back by
        // itself.
        restore (stateBlock (document (param ("volumeDb", "-30") + param ("reverbMix", "90"))));
        restore (saved);
        expectValues (volume, reverb);
    }
}

TEST_F (State, KeepsExtraChildrenAndAttributes)
{
    // The 5000 marks of seven bytes make about 35000 bytes, which stays below the limit on text.
    const auto extras = R"(<NOTES by="A &amp; B"><PAGE n="1"/></NOTES>)" + repeat ("<MARK/>", 5000);
    restore (stateBlock (R"(<PARAMETERS skin="red">)" + extras + "</PARAMETERS>"));

    EXPECT_THAT (save(), HasSubstr (R"(<PARAMETERS skin="red">)" + extras + param ("reverbMix", "0.0")));
}

TEST_F (State, EndsAtItsLengthOrAtTheEndOfTheData)
{
    // The declared length ends the text before the trailer, whose contents would otherwise spoil
    // the document.
    restore (stateBlock (document (param ("volumeDb", "1"))) + "<!DOCTYPE and \xff other trailers");
    expectValues (1.0f, 0.0f);

    // The length is stored lowest byte first, so this claims 2147483647 bytes. The text then ends
    // where the data does.
    restore (stateBlock (document (param ("volumeDb", "2"))).replace (4, 4, "\xff\xff\xff\x7f"));
    expectValues (2.0f, 0.0f);
}

TEST_F (State, ThatIsBrokenOrHostileChangesNothing)
{
    const auto change = param ("volumeDb", "-20");
    const auto good = stateBlock (document (change));
    const auto patched = [&] (size_t at, const std::string& bytes)
    { return std::string (good).replace (at, 4, bytes); };

    // The blocks that have text carry a volume of -20, so applying any part of one would alter
    // what save() returns. The short length of 30 covers the root's opening tag of 12 characters
    // and 18 more, which cuts the text inside the id. Lengths with zero bytes are not written as
    // plain literals, since a literal would end at the first zero.
    const std::vector<std::pair<const char*, std::string>> cases {
        { "empty", "" },
        { "only a header", good.substr (0, 8) },
        { "wrong magic", patched (0, "!2CV") },
        { "length of zero", patched (4, std::string (4, '\0')) },
        { "negative length", patched (4, "\x10\x10\x10\x80") },
        { "short length", patched (4, { 30, 0, 0, 0 }) },
        { "another root", stateBlock ("<OTHER>" + change + "</OTHER>") },
        { "deep", stateBlock (document (change + repeat ("<a>", 1000) + repeat ("</a>", 1000))) },
        { "entities", stateBlock (R"(<!DOCTYPE P [<!ENTITY a "1"> <!ENTITY b "&a;&a;">]>)" + document (change)) },
        { "a binary attribute of absurd size", stateBlock (document (change + R"(<a base64:b="-1."/>)")) },
        { "cut inside an entity", stateBlock ("<PARAMETERS>" + change + "<a b='&#x") },
        { "cut inside a character", stateBlock ("<PARAMETERS>" + change + "\xf0") },
    };

    restoreKnownValues();
    const auto before = save();

    for (const auto& [name, block] : cases)
    {
        restore (block);
        EXPECT_TRUE (save() == before) << name;
    }
}

// These are ill-formed too, and too small to overflow this stack, so a restore could not show that they were parsed.
TEST_F (State, ThatHidesItsDepthNeverReachesTheParser)
{
    // Each level looks closed to a simple count of tags: by an end tag inside a comment, by a
    // slash and bracket inside an attribute value, or by the two-byte overlong form of the closing
    // bracket, which a lenient UTF-8 decoder reads as the real one.
    for (const auto* level : { "<a><!--</a>-->", "<a b='/>'>", "<a\xc0\xbe" })
    {
        const auto block = stateBlock (document (repeat (level, 1000)));
        // The refusal must come from the depth, not from the limit on size.
        ASSERT_LT (block.size(), maxTextBytes);
        EXPECT_FALSE (SavedState::isSafeToParse (block.data(), static_cast<int> (block.size()))) << level;
    }
}

TEST_F (State, Above64KiBChangesNothing)
{
    auto xml = document (param ("volumeDb", "-20"));
    // Spaces after the root leave the document valid, so the two blocks below differ in nothing
    // but one byte of length.
    xml.resize (maxTextBytes, ' ');

    restore (stateBlock (xml + ' '));
    expectValues (-6.0f, 0.0f);

    restore (stateBlock (xml));
    expectValues (-20.0f, 0.0f);
}

TEST_F (State, SurvivesMutations)
{
    const std::vector<std::string> words { "<a>",  "</a>",      "&#x", "&#99999999999;", "&",    "\"",
                                           "<!--", "<![CDATA[", "nan", "1e999",          "\xe1", "value=" };
    juce::Random random (1);

    for (int round = 0; round < 20000; ++round)
    {
        // One round in four mutates the header as well. The others put a correct header on mutated
        // text, so that more of them get as far as the parser.
        restore (round % 4 == 0 ? mutate (stateBlock (defaultStateXml), random, words)
                                : stateBlock (mutate (defaultStateXml, random, words)));
        restore (save());

        // Written as range checks that must hold, these also fail on NaN, for which every such
        // comparison is false.
        ASSERT_TRUE (valueOf ("volumeDb") >= -60.0f && valueOf ("volumeDb") <= 12.0f) << round;
        ASSERT_TRUE (valueOf ("reverbMix") >= 0.0f && valueOf ("reverbMix") <= 100.0f) << round;
    }
}
} // namespace
