#pragma once

/** The built-in sampler's interface: the ten sfizz calls that the plug-in makes, under sfizz's own names, so that
    either sampler can be linked in.

    A delay counts frames from the start of the block rendered next, and events must come in the order of their
    delays, except that a note-on may lie one frame before an earlier call's event. Keys, velocities and controllers are
    MIDI's numbers, 0 to 127. Only creating, loading and freeing touch the heap or a file. No two calls on one synth may
    overlap.
*/
extern "C"
{
    struct sfizz_synth_t;

    /** Returns a synth with no instrument, set to 48 kHz and blocks of 1024 frames, or null when memory is short. */
    sfizz_synth_t* sfizz_create_synth();
    void sfizz_free (sfizz_synth_t* synth);

    /** Replaces the instrument by the SFZ file at a UTF-8 path. Returns false when nothing in it can be played. */
    bool sfizz_load_file (sfizz_synth_t* synth, const char* path);

    void sfizz_set_sample_rate (sfizz_synth_t* synth, float sampleRate);

    /** Sets the longest block, 8192 frames at most. A longer one comes back silent. */
    void sfizz_set_samples_per_block (sfizz_synth_t* synth, int numFrames);

    void sfizz_send_note_on (sfizz_synth_t* synth, int delay, int key, int velocity);
    void sfizz_send_note_off (sfizz_synth_t* synth, int delay, int key, int velocity);
    void sfizz_send_cc (sfizz_synth_t* synth, int delay, int controller, int value);

    /** Stops every voice at once. The pedals and the controllers stay as they are. */
    void sfizz_all_sound_off (sfizz_synth_t* synth);

    /** Overwrites the channels: left and right in the first two, and silence in any others. */
    void sfizz_render_block (sfizz_synth_t* synth, float** channels, int numChannels, int numFrames);
}
