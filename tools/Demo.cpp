// Plays a little waltz through an installed bundle into a WAV file.

#include "CommandLine.h"
#include "WriteWav.h"
#include "host/Instance.h"

#include <array>

namespace
{
constexpr double sampleRate = 48000.0;
// At 176 beats a minute, a bar of three lasts about 1.02 seconds.
constexpr double secondsPerBeat = 60.0 / 176.0;
constexpr int beatsPerBar = 3;

struct Harmony
{
    int bass;
    std::array<int, 3> chord;
};

constexpr Harmony aMinor { 45, { 57, 60, 64 } };
constexpr Harmony aMinorOverE { 40, { 57, 60, 64 } };
constexpr Harmony a7 { 37, { 55, 57, 64 } };
constexpr Harmony dMinor { 38, { 57, 62, 65 } };
constexpr Harmony dMinorOverF { 41, { 57, 62, 65 } };
constexpr Harmony e7 { 40, { 56, 62, 64 } };
constexpr Harmony e7OverB { 47, { 56, 62, 64 } };

// A key and the time until the next step, so a melody has no rests.
struct Step
{
    int key;
    double beats;
};

struct Bar
{
    Harmony harmony;
    int bellows; // on the first beat, from where it leans towards the next bar's
    std::vector<Step> melody;
};

// The steps of each bar must add up to three beats, since the next bar starts on its own beat
// whatever the melody does. The number of bars must agree with finalBeat.
std::vector<Bar> waltz()
{
    constexpr double triplet = 1.0 / 3.0;

    return {
        { aMinor, 96, { { 76, 1.5 }, { 75, 0.5 }, { 76, 0.5 }, { 81, 0.5 } } },
        { aMinorOverE, 110, { { 84, 1.5 }, { 83, 0.5 }, { 81, 0.5 }, { 76, 0.5 } } },
        { e7OverB, 116, { { 77, triplet }, { 79, triplet }, { 77, triplet }, { 76, 1 }, { 74, 1 } } },
        { e7, 102, { { 71, 2 }, { 68, 0.5 }, { 71, 0.5 } } },
        { e7OverB, 94, { { 74, 1.5 }, { 73, 0.5 }, { 74, 0.5 }, { 80, 0.5 } } },
        { e7, 110, { { 83, 1.5 }, { 81, 0.5 }, { 80, 0.5 }, { 74, 0.5 } } },
        { aMinor, 114, { { 76, triplet }, { 77, triplet }, { 76, triplet }, { 72, 1 }, { 76, 1 } } },
        { a7, 100, { { 79, 0.5 }, { 76, 0.5 }, { 79, 0.5 }, { 81, 0.5 }, { 85, 0.5 }, { 88, 0.5 } } },
        { dMinor, 122, { { 89, 2 }, { 88, 0.5 }, { 86, 0.5 } } },
        { dMinorOverF, 127, { { 81, 0.5 }, { 77, 0.5 }, { 81, 0.5 }, { 86, 0.5 }, { 84, 0.5 }, { 83, 0.5 } } },
        { aMinorOverE, 114, { { 84, 1.5 }, { 81, 0.5 }, { 76, 0.5 }, { 72, 0.5 } } },
        { e7, 104, { { 71, 0.5 }, { 74, 0.5 }, { 77, 0.5 }, { 76, 0.5 }, { 83, 0.5 }, { 80, 0.5 } } },
    };
}

class Performance
{
public:
    Performance()
    {
        const auto bars = waltz();
        constexpr int finalBellows = 118;

        for (size_t i = 0; i < bars.size(); ++i)
        {
            const auto start = static_cast<double> (i * beatsPerBar);
            playBar (bars[i], start);
            // Each sweep heads for the value where the next one begins, so the bellows never jump
            // between bars.
            moveBellows (start, beatsPerBar, bars[i].bellows, i + 1 < bars.size() ? bars[i + 1].bellows : finalBellows);
        }

        for (const int key : { 33, 45, 57, 64, 72, 76, 81 })
            playNote (key, 96, finalBeat, 4.0);

        moveBellows (finalBeat, 4.0, finalBellows, 56);
    }

    // The final chord is released after 4 beats, and the remaining 1.5 leave room for it to die
    // away. In all this is about 15 seconds.
    static int length() { return frameAt (finalBeat + 5.5); }

    juce::MidiBuffer midi;

private:
    static constexpr double finalBeat = 12 * beatsPerBar;

    /** In strict time, until the last bar slows into the final chord. */
    static int frameAt (double beat)
    {
        // Counts the beats since the start of the last bar, and is 0 before it. At the final chord
        // it is 3, which delays that chord by 0.04 * 9 = 0.36 beats.
        const double late = std::max (0.0, beat - (finalBeat - beatsPerBar));
        // The 0.3 beats put a short silence before the first note.
        return juce::roundToInt ((0.3 + beat + 0.04 * late * late) * secondsPerBeat * sampleRate);
    }

    void playBar (const Bar& bar, double start)
    {
        // The left hand: a bass, and two short chords of which the first comes a little early, as a waltz wants.
        playNote (bar.harmony.bass, 112, start, 0.85);

        for (const int key : bar.harmony.chord)
        {
            playNote (key, 62, start + 0.96, 0.42);
            playNote (key, 54, start + 2.0, 0.36);
        }

        // From here on start moves along with the melody, so the left hand has to be placed before
        // this loop.
        for (const auto& [key, beats] : bar.melody)
        {
            // Short steps are struck a little softer, and each note ends at 92% of its step, which
            // parts it from the next.
            playNote (key, beats < 1.0 ? 116 : 124, start, beats * 0.92);
            start += beats;
        }
    }

    void playNote (int key, juce::uint8 velocity, double start, double beats)
    {
        // The events do not arrive in order of time, but a MidiBuffer sorts them by position as
        // they are added.
        midi.addEvent (juce::MidiMessage::noteOn (1, key, velocity), frameAt (start));
        midi.addEvent (juce::MidiMessage::noteOff (1, key), frameAt (start + beats));
    }

    // Sends expression, controller 11, in 48 even steps that stop just short of the target. From
    // 96 to 110, step 24 gives 103 and the last one 109; the following sweep then begins with 110.
    void moveBellows (double start, double beats, int from, int to)
    {
        constexpr int numSteps = 48;

        for (int step = 0; step < numSteps; ++step)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 11, from + (to - from) * step / numSteps),
                           frameAt (start + beats * step / numSteps));
    }
};

void writeDemo (const juce::Array<juce::File>& paths)
{
    // The module is declared first so that it outlives the instance made from it.
    host::Module module (paths[0]);
    host::Instance plugin (module);
    plugin.activate (sampleRate, 256);
    plugin.automate (plugin.parameterId ("Reverb"), 0.3);

    // The temporary Performance lives until the end of this statement, so its MIDI is valid
    // throughout the call.
    const auto audio = plugin.play (Performance().midi, Performance::length());

    // The limit is -60 dBFS. Throwing before the file is written keeps a silent result from
    // passing for a demo, and runTool turns it into exit code 1.
    if (audio.getMagnitude (0, audio.getNumSamples()) < 0.001f)
        throw std::runtime_error ("The plug-in stayed silent: it has not found or loaded its instrument");

    writeWav (paths[1], audio, sampleRate, 24);
}
} // namespace

int main (int argc, char** argv)
{
    return runTool (argc, argv, { "BUNDLE", "OUTPUT.wav" }, writeDemo);
}
