/*
 * Writes sample files and an SFZ text into a temporary folder, has sfizz load them, and renders
 * MIDI to stereo audio that a test can examine. A test writes any samples of its own first, then
 * calls load, and then play, which needs the synth that load creates. For each block, play passes
 * the due events to send and then renders.
 */
#pragma once

#include "Support.h"
#include "WriteWav.h"

#include <sfizz.h>

/** A fixture that reaches the built-in sampler through its ten calls, at 48 kHz. */
struct Synth : testing::Test
{
    /** What a sample of a constant one half gives on each side, at velocity 127 and the starting controllers. */
    static constexpr float unit = 0.5f * 0.26569f;

    Synth()
    {
        writeSample ("half.wav", 48000.0, 1000, [] (int) { return 0.5; });
    }

    juce::File file (const char* name) const { return temporary.folder.getChildFile (juce::String::fromUTF8 (name)); }

    void writeSample (const char* name, double rate, int length, const std::function<double (int)>& shape,
                      int bits = 16) const
    {
        juce::AudioBuffer<float> audio (1, length);

        for (int i = 0; i < length; ++i)
            audio.setSample (0, i, static_cast<float> (shape (i)));

        writeWav (file (name), audio, rate, bits);
    }

    /** Loads the text into a new synth. */
    bool load (const std::string& sfz)
    {
        writeFile (file ("test.sfz"), sfz);
        /* A new synth for each load keeps held notes and controller values of the previous one out
           of the next test sound. */
        synth.reset (sfizz_create_synth());
        sfizz_set_sample_rate (synth.get(), 48000.0f);
        /* This is the largest block that play may be asked for. */
        sfizz_set_samples_per_block (synth.get(), 8192);
        return sfizz_load_file (synth.get(), file ("test.sfz").getFullPathName().toRawUTF8());
    }

    juce::AudioBuffer<float> play (const juce::MidiBuffer& midi, int numFrames, int blockSize = 256) const
    {
        juce::AudioBuffer<float> audio (2, numFrames);
        auto event = midi.begin();

        for (int start = 0; start < numFrames; start += blockSize)
        {
            /* The iterator carries on from block to block, so an event is sent once. With blocks
               of 256, an event at frame 300 goes out before the second block with a delay of 44. */
            for (; event != midi.end() && (*event).samplePosition < start + blockSize; ++event)
                send ((*event).getMessage(), (*event).samplePosition - start);

            std::array channels { audio.getWritePointer (0, start), audio.getWritePointer (1, start) };
            sfizz_render_block (synth.get(), channels.data(), 2, std::min (blockSize, numFrames - start));
        }

        return audio;
    }

    void send (const juce::MidiMessage& message, int delay) const
    {
        /* JUCE counts a note-on of velocity 0 as a note-off, so it takes the second branch. */
        if (message.isNoteOn())
            sfizz_send_note_on (synth.get(), delay, message.getNoteNumber(), message.getVelocity());
        else if (message.isNoteOff())
            sfizz_send_note_off (synth.get(), delay, message.getNoteNumber(), 0);
        else if (message.isController())
            sfizz_send_cc (synth.get(), delay, message.getControllerNumber(), message.getControllerValue());
    }

    TemporaryFolder temporary;
    /* Declared after the folder and so destroyed before it, while the sample files still exist. */
    std::unique_ptr<sfizz_synth_t, void (*) (sfizz_synth_t*)> synth { nullptr, sfizz_free };
};
