/*
 * Passes the C calls on to a Sampler. The handle is itself a Sampler by inheritance, so the calls
 * convert nothing but their arguments, and all but creating and freeing need one that is not null.
 */
#include "include/sfizz.h"

#include "Sampler.h"

#include <new>

struct sfizz_synth_t : sampler::Sampler
{
};

sfizz_synth_t* sfizz_create_synth()
{
    return new (std::nothrow) sfizz_synth_t;
}

void sfizz_free (sfizz_synth_t* synth)
{
    delete synth;
}

bool sfizz_load_file (sfizz_synth_t* synth, const char* path)
{
    // A relative path counts from the working directory, and an absolute one is taken as it is.
    return synth->load (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path)));
}

void sfizz_set_sample_rate (sfizz_synth_t* synth, float sampleRate)
{
    synth->setSampleRate (sampleRate);
}

void sfizz_set_samples_per_block (sfizz_synth_t* synth, int numFrames)
{
    synth->setBlockSize (numFrames);
}

void sfizz_send_note_on (sfizz_synth_t* synth, int delay, int key, int velocity)
{
    synth->noteOn (delay, key, velocity);
}

void sfizz_send_note_off (sfizz_synth_t* synth, int delay, int key, int /*velocity*/)
{
    synth->noteOff (delay, key);
}

void sfizz_send_cc (sfizz_synth_t* synth, int delay, int controller, int value)
{
    synth->controlChange (delay, controller, value);
}

void sfizz_all_sound_off (sfizz_synth_t* synth)
{
    synth->silence();
}

void sfizz_render_block (sfizz_synth_t* synth, float** channels, int numChannels, int numFrames)
{
    // Clearing comes first because render() leaves the channels alone when a block is too long.
    for (int channel = 0; channel < numChannels; ++channel)
        std::fill_n (channels[channel], numFrames, 0.0f);

    if (numChannels >= 2)
        synth->render (channels[0], channels[1], numFrames);
}
