// Makes the accordion: a looped sample for every third key, and the SFZ file that maps them.
//
// A note is two free reeds tuned slightly apart, and the breath that passes them. A reed is a sum of harmonics.
// Whatever moves in a held note completes a whole number of cycles in its loop, so the loop has no seam.

#include "CommandLine.h"
#include "WriteWav.h"

#include <complex>
#include <numbers>
#include <numeric>

namespace
{
constexpr int lowestKey = 28;
constexpr int highestKey = 103;
constexpr int keysPerSample = 3;
constexpr juce::int64 seed = 1829;

constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr double sampleLevelDb = -18.0; // RMS in the file, which leaves room for the peaks of the bass
constexpr double volumeDb = 5.3;        // brings a note at velocity 100 to -32.3 dBFS at the plug-in's output
constexpr int framesAfterLoop = 64;

double fromDecibels (double decibels)
{
    return std::pow (10.0, decibels / 20.0);
}

double between (juce::Random& random, double low, double high)
{
    return std::lerp (low, high, random.nextDouble());
}

/** Rises from 0 to 1 in an S as x does. */
double rise (double x)
{
    return 0.5 - 0.5 * std::cos (std::numbers::pi * std::clamp (x, 0.0, 1.0));
}

double octavesAbove (double corner, double hertz)
{
    return std::max (0.0, std::log2 (hertz / corner));
}

/** How the reeds of one key are built. Everything changes gradually, so neighbouring samples sound alike. */
struct Voicing
{
    /** Interpolates between the values for keys 28, 43, 58, 73, 88 and 103. */
    double byKey (const std::array<double, 6>& values) const
    {
        const auto index = static_cast<size_t> ((key - lowestKey) / 15);
        return std::lerp (values[index], values[index + 1], (key - lowestKey) % 15 / 15.0);
    }

    int key;
    double hertz = 440.0 * std::exp2 ((key - 69) / 12.0);

    // The bright notes are stored at twice the rate, where a sampler's interpolation is 20 dB cleaner.
    double sampleRate = key < 70 ? 48000.0 : 96000.0;
    double loopSeconds = byKey ({ 3.4, 3.2, 3.2, 2.8, 2.4, 2.2 });

    // Low reeds would sound sour if they beat as fast as the curve for the treble has it.
    double widestDetune = byKey ({ 0.0062, 0.0066, 0.0102, 0.01, 0.01, 0.01 });
    double beatHertz = std::min (2.95 * std::pow (hertz / 440.0, 0.55), (widestDetune * hertz));

    double secondReedDb = byKey ({ -11.0, -9.0, -2.0, -3.0, -4.0, -5.0 });
    double secondReedTiltDb = byKey ({ -4.0, -3.0, -1.2, -1.2, -1.2, -1.2 }); // for each octave up its harmonics
    double riseSeconds = byKey ({ 0.240, 0.170, 0.095, 0.052, 0.036, 0.028 });

    double kneeHertz = byKey ({ 430.0, 600.0, 1120.0, 1850.0, 2900.0, 3200.0 });
    double edgeHertz = byKey ({ 1500.0, 1900.0, 2600.0, 3900.0, 6000.0, 6000.0 });
    double evenHarmonicsDb = byKey ({ -3.0, -3.0, -4.0, -7.0, -10.0, -11.0 });
};

/** A slow, irregular movement of about +-1 that repeats once in a loop. */
class Wander
{
public:
    explicit Wander (juce::Random& random)
    {
        for (auto& phase : phases)
            phase = between (random, 0.0, twoPi);
    }

    double at (double loops) const
    {
        double sum = 0.0;

        for (size_t i = 0; i < phases.size(); ++i)
        {
            // The loop's own rate is left out, since a swell at that rate would give the loop away.
            const auto cycles = static_cast<double> (i + 2);
            sum += 1.5 * std::sin (twoPi * cycles * loops + phases[i]) / cycles;
        }

        return sum;
    }

private:
    std::array<double, 12> phases {};
};

/** The level of a harmonic: flat up to the knee and then falling, coloured by the case that all reeds share. */
double harmonicDb (const Voicing& voicing, int number)
{
    const double hertz = voicing.hertz * number;
    const double octave = std::log2 (hertz);

    const double slope = -7.0 * octavesAbove (voicing.kneeHertz, hertz) - 8.0 * octavesAbove (voicing.edgeHertz, hertz);
    const double resonances = 1.2 * std::sin (7.3 * octave) + 1.2 * std::sin (17.9 * octave + 1.0);
    const double colour = resonances * std::min (1.0, (number - 1) / 6.0);

    return slope + colour + (number % 2 == 0 ? voicing.evenHarmonicsDb : 0.0) + (number == 1 ? 1.5 : 0.0);
}

class Reed
{
public:
    Reed (const Voicing& voicing, double levelDb, double tiltDb, juce::Random& random)
        : riseSeconds (voicing.riseSeconds * between (random, 0.94, 1.06)), pitchWander (random), levelWander (random)
    {
        // Transposed up and played at 44.1 kHz, the highest harmonic still stays clear of aliasing.
        const double ceilingHertz = std::min (18000.0, 6.0 * voicing.edgeHertz);

        // Every reed has nearly the same shape, and so the same draws from this.
        juce::Random shape (seed);

        for (int number = 1; number * voicing.hertz < ceilingHertz; ++number)
        {
            const double freedom = std::min (1.0, (number - 1) / 8.0);
            const double irregularDb = between (shape, -2.5, 2.5) + between (random, -1.5, 1.5);
            const double decibels =
                levelDb + harmonicDb (voicing, number) + freedom * irregularDb + tiltDb * std::log2 (number);
            const double phase = between (shape, -2.0, 2.0) + between (random, -0.6, 0.6) * freedom;

            harmonics.push_back ({ std::polar (fromDecibels (decibels), phase),
                                   std::min (0.025, 0.08 * riseSeconds * std::log2 (number)) });
        }
    }

    double fundamentalPower() const { return std::norm (harmonics.front().amplitude); }

    /** The sound at a time, which is also given in loops. The turns say how far the reed has swung by then. */
    double at (double seconds, double loops, double turns) const
    {
        const auto swing = std::polar (1.0, twoPi * turns);
        std::complex<double> overtone = 1.0;
        double sum = 0.0;

        for (const auto& [amplitude, delay] : harmonics)
        {
            overtone *= swing;
            sum += (amplitude * overtone).imag() * (seconds < settled() ? rise ((seconds - delay) / riseSeconds) : 1.0);
        }

        return sum * fromDecibels (0.45 * levelWander.at (loops));
    }

    /** How many turns a reed of this pitch is ahead of a steady one. It starts flat and then wanders a little. */
    double drift (double hertz, double seconds, double loops) const
    {
        const double turnsPerCent = hertz * (std::exp2 (1.0 / 1200.0) - 1.0);
        const double unsettled = juce::square (std::max (0.0, 1.0 - seconds / settled()));
        return turnsPerCent * (4.0 * settled() * unsettled + 0.05 * pitchWander.at (loops));
    }

    /** The time after which nothing is left of the attack. */
    double settled() const { return riseSeconds + 0.03; }

private:
    struct Harmonic
    {
        std::complex<double> amplitude;
        double delay;
    };

    std::vector<Harmonic> harmonics;
    double riseSeconds;
    Wander pitchWander, levelWander;
};

void normalise (std::vector<double>& signal, size_t start, size_t length, double rms)
{
    const auto* first = &signal[start];
    const double power = std::inner_product (first, first + length, first, 0.0) / static_cast<double> (length);

    for (auto& frame : signal)
        frame *= rms / std::sqrt (power);
}

/** One loop of band-limited noise at an RMS of 1. */
std::vector<double> makeBreath (const Voicing& voicing, size_t length, juce::Random& random)
{
    std::vector<float> white (length);
    std::ranges::generate (white, [&] { return random.nextFloat() - 0.5f; });

    juce::IIRFilter band, top;
    band.setCoefficients (juce::IIRCoefficients::makeBandPass (voicing.sampleRate, 1.3 * voicing.kneeHertz, 0.5));
    top.setCoefficients (juce::IIRCoefficients::makeLowPass (voicing.sampleRate, 1.5 * voicing.edgeHertz));

    // The second time round, the filters start where they end.
    std::vector<double> breath (length);

    for (size_t i = 0; i < 2 * length; ++i)
        breath[i % length] = top.processSingleSampleRaw (band.processSingleSampleRaw (white[i % length]));

    normalise (breath, 0, length, 1.0);
    return breath;
}

struct Sample
{
    juce::AudioBuffer<float> audio;
    size_t loopStart;
    size_t loopLength;
};

Sample makeSample (const Voicing& voicing)
{
    juce::Random random (seed * voicing.key);
    const std::array reeds { Reed (voicing, 0.0, 0.0, random),
                             Reed (voicing, voicing.secondReedDb, voicing.secondReedTiltDb, random) };

    // No tuner sets two notes quite alike, nor do two reeds start quite together, so a chord's notes beat apart.
    const double beatHertz = voicing.beatHertz * between (random, 0.95, 1.05);
    const std::array startTurns { 0.0, between (random, -0.07, 0.07) };

    // The reeds straddle the pitch, each as far from it as the other is strong. The loop's length makes that exact.
    const double beats = std::max (1.0, std::round (beatHertz * voicing.loopSeconds));
    const double offset =
        beats * reeds[1].fundamentalPower() / (reeds[0].fundamentalPower() + reeds[1].fundamentalPower());
    const double lowerTurns = std::round (voicing.hertz * beats / beatHertz - offset);
    const std::array turnsPerLoop { lowerTurns, lowerTurns + beats };

    const auto toFrames = [&] (double seconds)
    { return static_cast<size_t> (std::round (seconds * voicing.sampleRate)); };
    const size_t loopLength = toFrames ((lowerTurns + offset) / voicing.hertz);
    const size_t loopStart = toFrames (std::max (reeds[0].settled(), reeds[1].settled()) + 0.02);

    std::vector<double> tone (loopStart + loopLength + framesAfterLoop), air (tone.size());
    const auto breath = makeBreath (voicing, loopLength, random);

    for (size_t i = 0; i < tone.size(); ++i)
    {
        const double seconds = static_cast<double> (i) / voicing.sampleRate;
        const double loops = static_cast<double> (i) / static_cast<double> (loopLength);

        // The air comes before the tone and is louder until the reeds speak. Then they chop it as they swing.
        const double opening = rise (seconds / 0.008) * (3.0 - 2.0 * rise (seconds / voicing.riseSeconds));

        for (size_t r = 0; r < reeds.size(); ++r)
        {
            const double turns =
                startTurns[r] + turnsPerLoop[r] * loops + reeds[r].drift (voicing.hertz, seconds, loops);
            tone[i] += reeds[r].at (seconds, loops, turns);
            air[i] += breath[i % loopLength] * opening * (1.0 + 0.6 * std::sin (twoPi * turns));
        }
    }

    normalise (tone, loopStart, loopLength, fromDecibels (sampleLevelDb));
    normalise (air, loopStart, loopLength, fromDecibels (sampleLevelDb - 40.0));

    Sample sample { { 1, static_cast<int> (tone.size()) }, loopStart, loopLength };
    std::ranges::transform (tone, air, sample.audio.getWritePointer (0),
                            [] (double a, double b) { return static_cast<float> (a + b); });

    if (sample.audio.getMagnitude (0, sample.audio.getNumSamples()) > 0.99f)
        throw std::runtime_error ("The sample of key " + std::to_string (voicing.key) + " would clip");

    return sample;
}

void makeInstrument (const juce::Array<juce::File>& paths)
{
    const auto folder = paths[0];
    folder.createDirectory();

    juce::String sfz;
    sfz << "// A button accordion with two reeds to a note. Made by tools/MakeInstrument.cpp.\n\n"
        << "<control>\n"
        << "hint_ram_based=1 // sfizz streams from disk otherwise, and then a fast export cuts notes short\n\n"
        << "<global>\n"
        << "volume=" << volumeDb << " amp_veltrack=55 ampeg_attack=0.002 loop_mode=loop_continuous\n\n";

    for (int key = lowestKey + 1; key < highestKey; key += keysPerSample)
    {
        const Voicing voicing { key };
        const auto [audio, loopStart, loopLength] = makeSample (voicing);
        const auto name = "reeds-" + juce::String (key).paddedLeft ('0', 3) + ".wav";
        writeWav (folder.getChildFile (name), audio, voicing.sampleRate, 16);

        // The last sample also takes the key that is left over. Heavy reeds swing on for longer.
        sfz << "<region> sample=" << name << " lokey=" << key - 1
            << " hikey=" << (key + keysPerSample > highestKey ? highestKey : key + 1) << " pitch_keycenter=" << key
            << " loop_start=" << juce::String (loopStart) << " loop_end=" << juce::String (loopStart + loopLength - 1)
            << " ampeg_release=" << juce::String (voicing.byKey ({ 0.30, 0.26, 0.22, 0.19, 0.18, 0.17 }), 3) << "\n";
    }

    if (! folder.getChildFile ("PRESET Button Accordion ZQ tuned.sfz").replaceWithText (sfz, false, false, "\n"))
        throw std::runtime_error ("Cannot write the SFZ file");
}
} // namespace

int main (int argc, char** argv)
{
    return runTool (argc, argv, { "FOLDER" }, makeInstrument);
}
