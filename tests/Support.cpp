/*
 * Makes input for tests and measures what comes out. One half builds folders, files, MIDI, damaged
 * bytes and saved state; the other reads level, peak, finiteness and pitch from audio. The random
 * helpers draw only from the generator passed in, so the same seed gives the same MIDI or damage
 * again.
 */
#include "Support.h"

#include <algorithm>
#include <complex>
#include <numbers>
#include <numeric>

TemporaryFolder::TemporaryFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile (juce::String::fromUTF8 ("José Ñandú 音 ") + juce::Uuid().toString()))
{
    EXPECT_TRUE (folder.createDirectory().wasOk());
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}

void writeFile (const juce::File& file, const std::string& bytes)
{
    // appendData() would add to an old file, so that goes first. A failed ASSERT_TRUE returns from
    // this function only, and the calling test runs on.
    file.deleteFile();
    ASSERT_TRUE (file.create().wasOk() && file.appendData (bytes.data(), bytes.size()));
}

juce::MidiBuffer midiOf (std::initializer_list<TimedMessage> messages)
{
    juce::MidiBuffer midi;

    for (const auto& [frame, message] : messages)
        midi.addEvent (message, frame);

    return midi;
}

juce::MidiMessage on (int key, int velocity)
{
    return { 0x90, key, velocity };
}

juce::MidiMessage off (int key)
{
    return { 0x80, key, 0 };
}

juce::MidiMessage cc (int controller, int value)
{
    return { 0xb0, controller, value };
}

juce::MidiBuffer randomMidi (juce::Random& random, int numEvents, int numFrames)
{
    constexpr std::array statuses { 0x90, 0x90, 0x90, 0x90, 0x80, 0x80, 0xb0, 0xe0 };
    constexpr std::array controllers { 1, 7, 7, 10, 10, 11, 11, 64, 64, 64, 66, 66, 66, 120, 121, 123 };
    // 256 is a multiple of both list sizes, 8 and 16, so each entry is equally likely and repeats
    // in a list act as weights.
    const auto pick = [&] (const auto& list) { return list[static_cast<size_t> (random.nextInt (256)) % list.size()]; };

    juce::MidiBuffer midi;

    for (int i = 0; i < numEvents; ++i)
    {
        const int status = pick (statuses);
        const int number = status == 0xb0 ? pick (controllers) : random.nextInt (128);
        // Draws from 0 to 159, so 33 of 160 values end up as 0 and the highest is 127. Note-ons
        // that mean note-off and lifted pedals thus turn up often.
        const int value = std::max (0, random.nextInt (160) - 32);
        const juce::MidiMessage message (status | random.nextInt (16), number, value);
        midi.addEvent (message, random.nextInt (numFrames + 8) - 4);
    }

    return midi;
}

std::string mutate (std::string bytes, juce::Random& random, const std::vector<std::string>& words)
{
    // The limit must be above zero, so the words must not be empty, and the loop below ends once
    // the bytes are.
    const auto below = [&] (size_t limit) { return static_cast<size_t> (random.nextInt (static_cast<int> (limit))); };

    for (size_t count = 1 + below (3); count > 0 && ! bytes.empty(); --count)
    {
        const size_t at = below (bytes.size());
        const auto& word = words[below (words.size())];

        switch (below (8))
        {
            case 0:
                bytes.resize (at);
                break;
            case 1:
                bytes.erase (at, below (16));
                break;
            case 2:
                bytes.insert (at, bytes.substr (below (bytes.size()), 64));
                break;
            case 3:
                bytes.insert (at, word);
                break;
            case 4:
                bytes.replace (at, word.size(), word);
                break;
            default:
                bytes[at] = static_cast<char> (below (256));
        }
    }

    return bytes;
}

std::string stateBlock (const std::string& xml)
{
    std::string block = "VC2!";

    // The length goes in as four bytes, lowest first, and leaves out the closing zero: 300 becomes
    // 2c 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        block += static_cast<char> (xml.size() >> shift);

    return block + xml + '\0';
}

Signal channelOf (const juce::AudioBuffer<float>& audio, int channel)
{
    return { audio.getReadPointer (channel), static_cast<size_t> (audio.getNumSamples()) };
}

double rmsDb (Signal signal)
{
    // The tiny starting value keeps the logarithm finite for silence: 1000 silent frames give -330
    // dB. The signal must not be empty.
    const double energy = std::inner_product (signal.begin(), signal.end(), signal.begin(), 1.0e-30);
    return 10.0 * std::log10 (energy / static_cast<double> (signal.size()));
}

float peak (Signal signal)
{
    // max() compares magnitudes but returns the frame itself, which may be negative, hence the
    // outer abs().
    return std::abs (std::ranges::max (signal, {}, [] (float frame) { return std::abs (frame); }));
}

bool isFinite (const juce::AudioBuffer<float>& audio)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        if (! std::ranges::all_of (channelOf (audio, channel), [] (float frame) { return std::isfinite (frame); }))
            return false;

    return true;
}

double centsFrom (double hertz, Signal signal, double sampleRate)
{
    constexpr double twoPi = 2.0 * std::numbers::pi;
    constexpr size_t hop = 48;
    const auto length = static_cast<double> (signal.size());

    // Window the signal, shift the frequency down to zero, and thin it out, so that a plain transform is cheap.
    std::vector<std::complex<double>> slow (signal.size() / hop + 2);

    for (size_t i = 0; i < signal.size(); ++i)
    {
        const auto frame = static_cast<double> (i);
        const double window = 1.0 - std::cos (twoPi * frame / length);
        const auto shifted = signal[i] * window * std::polar (1.0, -twoPi * hertz * frame / sampleRate);
        // Each frame is split between the two nearest slots, which smooths while thinning out:
        // frame 60 gives 0.75 to slot 1 and 0.25 to slot 2.
        const double share = static_cast<double> (i % hop) / hop;
        slow[i / hop] += shifted * (1.0 - share);
        slow[i / hop + 1] += shifted * share;
    }

    const double binHertz = sampleRate / length;
    // Half a semitone is about 3 percent. One second of 440 Hz has bins 1 Hz wide, so the reach is
    // 13 bins either way.
    const int reach = juce::roundToInt (0.03 * hertz / binHertz);
    double power = 0.0, moment = 0.0;

    for (int bin = -reach; bin <= reach; ++bin)
    {
        // One bin of the transform by Horner's rule: running from the last slot to the first, each
        // pass turns the total by one hop's phase, so slot n is turned n times.
        const auto turn = std::polar (1.0, -twoPi * bin * hop / length);
        const auto sum = std::accumulate (slow.rbegin(), slow.rend(), std::complex<double>(),
                                          [&] (auto total, auto value) { return total * turn + value; });
        power += std::norm (sum);
        moment += std::norm (sum) * (hertz + bin * binHertz);
    }

    return 1200.0 * std::log2 (moment / power / hertz);
}

double hertzOf (int key)
{
    return juce::MidiMessage::getMidiNoteInHertz (key);
}
