#pragma once

#include "Support.h"
#include "host/Instance.h"

namespace sb = Steinberg;

/** A fixture with the built bundle loaded, and one instance of it running at 48 kHz. */
struct Hosted : testing::Test
{
    static constexpr int second = 48000;

    static constexpr sb::Vst::ParamID volumeId = 0x108d9138;
    static constexpr sb::Vst::ParamID reverbId = 0x173d1b2a;
    static constexpr sb::Vst::ParamID bypassId = 0x62797073;

    Hosted() { plugin.activate (second, 256); }

    juce::File bundle { juce::String::fromUTF8 (VELORIN_BUNDLE) };
    host::Module module { bundle };
    host::Instance plugin { module };
};
