/*
 * Pins down what a host can read from the plug-in without playing it: the factory's classes, the
 * buses, the parameters and the text of their values. Hosts store class and parameter ids in
 * projects, so a change to the ids expected here would cut existing projects off from the plug-in.
 * The factory is asked directly through the module; the other answers come from the component,
 * processor and controller of the running instance.
 */
#include "Hosted.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstunits.h>

namespace
{
using Identity = Hosted;
using host::toString;

TEST_F (Identity, OfTheFactoryAndItsClasses)
{
    const auto factory = module.createFactory();
    // Both factories are alive during the comparison, so equal addresses could only mean one
    // shared object.
    EXPECT_NE (factory.get(), module.createFactory().get());

    sb::PFactoryInfo maker;
    ASSERT_EQ (factory->getFactoryInfo (&maker), sb::kResultOk);
    EXPECT_STREQ (maker.vendor, VELORIN_VENDOR);
    EXPECT_STREQ (maker.url, "");
    EXPECT_STREQ (maker.email, "");
    EXPECT_EQ (maker.flags, 16);

    // Windows has the first two words in COM's byte order.
#if JUCE_WINDOWS
    const std::array ids { "01efcdab8291ebfa566c726e566c736e", "01efcdab3412cdab566c726e566c736e" };
#else
    // The same ids as in the Windows branch, before the swap within the first eight bytes:
    // abcdef01 becomes 01efcdab, 9182 becomes 8291 and faeb becomes ebfa. The last eight bytes are
    // the same on both sides.
    const std::array ids { "abcdef019182faeb566c726e566c736e", "abcdef011234abcd566c726e566c736e" };
#endif
    const std::array categories { "Audio Module Class", "Component Controller Class" };
    sb::PClassInfo2 info;

    // The position counts as well: the audio class must be at index 0 and the controller at index
    // 1.
    for (size_t i = 0; i < ids.size(); ++i)
    {
        ASSERT_EQ (factory->getClassInfo2 (static_cast<int> (i), &info), sb::kResultOk);
        EXPECT_EQ (juce::String::toHexString (info.cid, sizeof (info.cid), 0), ids[i]);
        EXPECT_STREQ (info.category, categories[i]);
        EXPECT_STREQ (info.name, "VelorinSounds");
        EXPECT_STREQ (info.subCategories, "Instrument|Synth");
        EXPECT_STREQ (info.vendor, VELORIN_VENDOR);
        EXPECT_STREQ (info.version, "0.1.0");
        EXPECT_EQ (info.classFlags, 2u);
    }

    // Some versions of JUCE add a class of their own.
    for (int i = 2; i < factory->countClasses(); ++i)
    {
        factory->getClassInfo2 (i, &info);
        EXPECT_STREQ (info.category, "Plugin Compatibility Class");
    }
}

TEST_F (Identity, OfTheBusesAndTheProcessing)
{
    std::vector<juce::String> buses;
    sb::Vst::BusInfo bus {};

    // The inner loop raises the index until the plug-in refuses it, so a surplus bus is found too.
    // Audio comes before events and inputs before outputs, which fixes the order of the expected
    // list and shows that there is no audio input.
    for (const auto type : { sb::Vst::kAudio, sb::Vst::kEvent })
        for (const auto direction : { sb::Vst::kInput, sb::Vst::kOutput })
            for (int i = 0; plugin.component->getBusInfo (type, direction, i, bus) == sb::kResultOk; ++i)
                if (bus.busType == sb::Vst::kMain && bus.flags == sb::Vst::BusInfo::kDefaultActive)
                    buses.push_back (toString (bus.name) + " x" + juce::String (bus.channelCount));
                else
                    ADD_FAILURE() << toString (bus.name) << " is not a main bus that starts active";

    EXPECT_THAT (buses, testing::ElementsAre ("Output x2", "MIDI Input x16"));
    EXPECT_EQ (plugin.processor->canProcessSampleSize (sb::Vst::kSample64), sb::kResultFalse);
    EXPECT_EQ (plugin.processor->getLatencySamples(), 0u);
    EXPECT_EQ (plugin.processor->getTailSamples(), 0u);

    sb::Vst::ProgramListInfo programs {};
    host::query<sb::Vst::IUnitInfo> (plugin.controller)->getProgramListInfo (0, programs);
    EXPECT_EQ (programs.programCount, 1);
}

TEST_F (Identity, OfTheParameters)
{
    using Info = sb::Vst::ParameterInfo;
    using testing::FieldsAre;

    // Gathers the fields in a tuple, so that one matcher checks them together and a failure prints
    // them side by side.
    const auto describe = [&] (int index)
    {
        Info info {};
        plugin.controller->getParameterInfo (index, info);
        return std::tuple { info.id,        toString (info.title),       toString (info.units),
                            info.stepCount, info.defaultNormalizedValue, info.flags };
    };

    // The plug-in's own three parameters come first and those for MIDI controllers follow. Index 3
    // + 64 is therefore controller 64 on channel 0, with the id 0x6d636d00 + 64 = 0x6d636d40.
    EXPECT_EQ (plugin.controller->getParameterCount(), 3 + 2080);
    // The default is normalized: on the range from -60 to 12 dB, 0.75 gives -60 + 0.75 * 72 = -6.
    EXPECT_THAT (describe (0), FieldsAre (volumeId, "Volume", "dB", 0, 0.75, Info::kCanAutomate));
    EXPECT_THAT (describe (1), FieldsAre (reverbId, "Reverb", "%", 0, 0.0, Info::kCanAutomate));
    EXPECT_THAT (describe (2), FieldsAre (bypassId, "Bypass", "", 1, 0.0, Info::kCanAutomate | Info::kIsBypass));
    EXPECT_THAT (describe (3 + 64), FieldsAre (0x6d636d00u + 64, "MIDI CC 0|64", "", 0, 0.0, 0));
}

TEST_F (Identity, OfTheValuesAsText)
{
    // Each text is turned into a normalized value and back. Values beyond the range are clamped,
    // text without a number counts as 0, and the result is rounded to a tenth of a decibel or to a
    // whole percent.
    const std::vector<std::tuple<sb::Vst::ParamID, std::u16string, juce::String>> cases {
        { volumeId, u"-80", "-60.0" },     { volumeId, u"12.5", "12.0" }, { volumeId, u"-6.04", "-6.0" },
        { volumeId, u"-6.06 dB", "-6.1" }, { volumeId, u"loud", "0.0" },  { reverbId, u"150", "100" },
        { reverbId, u"50.5", "51" },       { reverbId, u"50.49", "50" },
    };

    // Copies each case, because the interface takes a pointer to characters that are not const.
    for (auto [id, typed, shown] : cases)
    {
        double value = -1.0;
        sb::Vst::String128 text {};
        plugin.controller->getParamValueByString (id, typed.data(), value);
        plugin.controller->getParamStringByValue (id, value, text);
        EXPECT_EQ (toString (text), shown);
    }
}
} // namespace
