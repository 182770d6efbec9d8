/*
 * Defines the sfizz functions themselves, so that the code under test talks to a test fixture
 * instead of a synth. The calls reach the living RecordingSfizz through one global pointer, set by
 * its constructor and cleared by its destructor, so one fixture may exist at a time and no call
 * may come after it. Each call is kept as text such as "on 0 60 100", in order, for tests to
 * compare.
 */
#include "RecordingSfizz.h"

#include <sfizz.h>

#include <sstream>

struct sfizz_synth_t
{
};

namespace
{
RecordingSfizz* current = nullptr;
sfizz_synth_t theSynth;

// Fails the test if the handle is not the one that sfizz_create_synth gave out, then joins the
// name and arguments with spaces.
template <typename... Arguments>
void record (sfizz_synth_t* synth, const char* name, Arguments... arguments)
{
    EXPECT_EQ (synth, &theSynth) << name;

    std::ostringstream call;
    ((call << name), ..., (call << ' ' << arguments));
    current->calls.push_back (call.str());
}
} // namespace

RecordingSfizz::RecordingSfizz()
{
    current = this;
}

RecordingSfizz::~RecordingSfizz()
{
    current = nullptr;
}

sfizz_synth_t* sfizz_create_synth()
{
    current->calls.emplace_back ("create");
    return current->createsSynth ? &theSynth : nullptr;
}

void sfizz_free (sfizz_synth_t* synth)
{
    record (synth, "free");
}

bool sfizz_load_file (sfizz_synth_t* synth, const char* path)
{
    record (synth, "load");
    current->loadedFile = juce::String::fromUTF8 (path);
    // The call and path are already recorded here, so they remain even when the test's function
    // throws.
    return current->load();
}

void sfizz_set_sample_rate (sfizz_synth_t* synth, float sampleRate)
{
    record (synth, "rate", sampleRate);
}

void sfizz_set_samples_per_block (sfizz_synth_t* synth, int numFrames)
{
    record (synth, "block", numFrames);
}

void sfizz_send_note_on (sfizz_synth_t* synth, int delay, int key, int velocity)
{
    record (synth, "on", delay, key, velocity);
}

void sfizz_send_note_off (sfizz_synth_t* synth, int delay, int key, int velocity)
{
    record (synth, "off", delay, key, velocity);
}

void sfizz_send_cc (sfizz_synth_t* synth, int delay, int controller, int value)
{
    record (synth, "cc", delay, controller, value);
}

void sfizz_all_sound_off (sfizz_synth_t* synth)
{
    record (synth, "silence");
}

void sfizz_render_block (sfizz_synth_t* synth, float** channels, int numChannels, int numFrames)
{
    record (synth, "render", numFrames);
    // On a mismatch this returns at once, before the fills can write to a channel that is not
    // there.
    ASSERT_EQ (numChannels, 2);

    std::fill_n (channels[0], numFrames, current->left);
    std::fill_n (channels[1], numFrames, current->right);
    current->denormalsWereFlushed = juce::FloatVectorOperations::areDenormalsDisabled();
}
