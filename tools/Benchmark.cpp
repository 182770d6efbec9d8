// Times a built bundle at 48 kHz in blocks of 256 frames.

#include "CommandLine.h"
#include "host/Instance.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <fstream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr size_t blockSize = 256;
constexpr int lowestKey = 32;

// Benchmark functions receive nothing but their state, so they find the module here. It is set
// only while runBenchmarks runs.
host::Module* bundle = nullptr;

// Times one block with a number of notes held, the first argument, and the reverb at a percentage,
// the second.
void holdNotes (benchmark::State& state)
{
    host::Instance plugin (*bundle);
    plugin.activate (sampleRate, blockSize);
    plugin.automate (plugin.parameterId ("Reverb"), static_cast<double> (state.range (1)) / 100.0);

    const auto numNotes = static_cast<int> (state.range (0));
    juce::MidiBuffer midi;

    // Spreads the notes evenly over 64 keys: 8 notes fall on 32, 40 and so on up to 88. With no
    // notes the loop body never runs, so nothing divides by zero.
    for (int i = 0; i < numNotes; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, lowestKey + i * 64 / numNotes, juce::uint8 { 100 }), 0);

    // One second passes before the timing starts, which leaves the attacks out of the measurement.
    plugin.play (midi, static_cast<int> (sampleRate));
    // No note-off was sent, so the notes stay held, and the empty buffer keeps the timed blocks
    // from striking them again.
    midi.clear();
    juce::AudioBuffer<float> block (2, blockSize);

    for ([[maybe_unused]] auto iteration : state)
        plugin.process (block, midi);
}

// Scans the status file word by word for the resident size, which Linux gives in kilobytes. Where
// the file cannot be opened, the result is 0.
double residentMegabytes()
{
    std::ifstream status ("/proc/self/status");
    double kilobytes = 0.0;

    for (std::string word; status >> word;)
        if (word == "VmRSS:")
            status >> kilobytes;

    return kilobytes / 1024.0;
}

void createInstance (benchmark::State& state)
{
    // They all stay alive, so that none gets memory that an earlier one has warmed.
    juce::OwnedArray<host::Instance> plugins;
    // What only the first instance has to set up is thereby left out of both the time and the
    // memory.
    plugins.add (std::make_unique<host::Instance> (*bundle));
    const double before = residentMegabytes();

    for ([[maybe_unused]] auto iteration : state)
        plugins.add (std::make_unique<host::Instance> (*bundle))->activate (sampleRate, blockSize);

    // The counter is divided by the iterations: a growth of 300 MB over 10 instances shows as 30.
    state.counters["MB"] = { residentMegabytes() - before, benchmark::Counter::kAvgIterations };
}

// Whether the four neighbouring frames are read straight from the sample or first copied into an
// array of their own.
enum class Taps
{
    inPlace,
    gathered
};

/** The yardstick for this machine: 64 voices of Catmull-Rom interpolation and nothing else. */
template <Taps mode>
void bareLoop (benchmark::State& state)
{
    // The sample is twice this long, because a position wraps only after a block and may run past
    // the length by some 288 frames and the taps.
    constexpr std::uint64_t length = 1 << 17;
    const std::vector<float> sample (2 * length, 0.25f);
    // Fixed point: the upper 32 bits are the whole frame and the lower 32 the fraction.
    std::array<std::uint64_t, 64> positions {};
    std::array<std::array<float, 4>, blockSize> taps {};
    std::array<float, blockSize> mix {};

    for ([[maybe_unused]] auto iteration : state)
    {
        std::uint64_t step = 0xe000'0000;

        for (auto& position : positions)
        {
            // Gives each voice its own speed, from about 0.88 to 1.125 frames per output frame.
            step += 0x0100'0001;
            // Overflow is intended here: the fraction wraps just as the lower half of the full
            // position does.
            auto fraction = static_cast<std::uint32_t> (position);

            if constexpr (mode == Taps::gathered)
                for (size_t i = 0; i < blockSize; ++i)
                    std::memcpy (&taps[i], &sample[(position + i * step) >> 32], sizeof (taps[i]));

            for (size_t i = 0; i < blockSize; ++i, fraction += static_cast<std::uint32_t> (step))
            {
                const float* y = mode == Taps::gathered ? taps[i].data() : &sample[(position + i * step) >> 32];
                // Dropping the lowest bit makes the value fit a signed integer. A fraction of
                // 0x80000000 becomes 0x40000000, and so t is 0.5.
                const float t = static_cast<float> (static_cast<std::int32_t> (fraction >> 1)) * 0x1p-31f;
                const float cubic = 3.0f * (y[1] - y[2]) + (y[3] - y[0]);
                mix[i] += y[1] + 0.5f * t * (y[2] - y[0] + t * (y[0] - y[1] + y[2] - y[1] - cubic + t * cubic));
            }

            position = (position + blockSize * step) % (length << 32);
        }

        benchmark::DoNotOptimize (mix);
    }
}

// The count is fixed because every iteration leaves another instance in memory.
BENCHMARK (createInstance)->Iterations (10)->Unit (benchmark::kMillisecond);
BENCHMARK (holdNotes)
    ->ArgNames ({ "notes", "reverb" })
    ->ArgsProduct ({ { 0, 1, 8, 64 }, { 0, 100 } })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (bareLoop<Taps::inPlace>)->Unit (benchmark::kMicrosecond);
BENCHMARK (bareLoop<Taps::gathered>)->Unit (benchmark::kMicrosecond);

void runBenchmarks (const juce::Array<juce::File>& paths)
{
    host::Module loaded (paths[0]);
    bundle = &loaded;
    benchmark::RunSpecifiedBenchmarks();
    bundle = nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    // This takes the benchmark library's own flags out of argv, so that runTool counts only what
    // remains.
    benchmark::Initialize (&argc, argv);
    return runTool (argc, argv, { "BUNDLE" }, runBenchmarks);
}
