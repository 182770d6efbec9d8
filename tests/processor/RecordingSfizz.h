#pragma once

#include "Support.h"

#include <juce_events/juce_events.h>

#include <utility>

/** A fixture that stands behind the ten sfizz calls. It writes each down, and renders a constant into each channel. */
struct RecordingSfizz : testing::Test
{
    using Calls = std::vector<std::string>;

    RecordingSfizz();
    ~RecordingSfizz() override;

    /** Returns the calls since this was last asked. */
    Calls takeCalls() { return std::exchange (calls, {}); }

    // What the stand-in does.
    bool createsSynth = true;
    std::function<bool()> load = [] { return true; };
    float left = 0.25f;
    float right = 0.5f;

    // What it saw.
    Calls calls;
    juce::File loadedFile;
    bool denormalsWereFlushed = false;

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
