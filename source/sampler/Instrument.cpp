#include "Instrument.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <map>
#include <sstream>
#include <string>

namespace sampler
{
namespace
{
// Far more than the accordion needs, and little enough that no file can exhaust the host's memory or patience.
constexpr juce::int64 maxSfzBytes = 256 << 10;
constexpr juce::int64 maxSampleBytes = 64 << 20;
constexpr size_t maxRegions = 256;

constexpr double loopBlendSeconds = 0.001;

constexpr std::array knownOpcodes { "sample",    "lokey",        "hikey",        "pitch_keycenter",
                                    "volume",    "amp_veltrack", "ampeg_attack", "ampeg_release",
                                    "loop_mode", "loop_start",   "loop_end" };

using Opcodes = std::map<std::string, std::string>;

/** Turns SFZ text into the opcodes of each region, those that it inherits included. */
class SfzParser
{
public:
    explicit SfzParser (const std::string& text)
    {
        std::istringstream lines (text);

        for (std::string line; std::getline (lines, line);)
            readLine (line.substr (0, line.find ("//")));
    }

    std::vector<Opcodes> regions;

private:
    void readLine (std::string_view line)
    {
        std::string* value = nullptr;

        while (! line.empty())
        {
            const auto word = line.substr (0, line.starts_with ('<') ? endOfHeader (line) : endOfWord (line));
            line.remove_prefix (word.size());

            if (word.starts_with ('<'))
            {
                open (word);
                value = nullptr;
            }
            else if (const auto equals = word.find ('='); equals != std::string_view::npos)
            {
                value = set (word.substr (0, equals), word.substr (equals + 1));
            }
            else if (value != nullptr)
            {
                // A value runs on to the next opcode, because a file's name may hold blanks.
                *value += word;
            }
        }
    }

    static size_t endOfHeader (std::string_view line) { return std::min (line.find ('>'), line.size() - 1) + 1; }
    static size_t endOfWord (std::string_view line) { return std::max<size_t> (1, line.find_first_of (" \t\r<")); }

    std::string* set (std::string_view name, std::string_view value)
    {
        if (scope == nullptr || std::ranges::find (knownOpcodes, name) == knownOpcodes.end())
            return nullptr;

        return &((*scope)[std::string (name)] = value);
    }

    void open (std::string_view header)
    {
        scope = nullptr;

        if (header == "<global>")
        {
            global.clear();
            group.clear();
            scope = &global;
        }
        else if (header == "<group>")
        {
            group.clear();
            scope = &group;
        }
        else if (header == "<region>" && regions.size() < maxRegions)
        {
            scope = &regions.emplace_back (group);
            scope->insert (global.begin(), global.end());
        }
    }

    Opcodes global, group;
    Opcodes* scope = nullptr;
};

juce::String textOf (const Opcodes& opcodes, const std::string& name)
{
    const auto found = opcodes.find (name);

    if (found == opcodes.end())
        return {};

    // This constructor decodes the bytes. The others would keep a broken character, and later read beyond it.
    return juce::String (juce::CharPointer_UTF8 (found->second.c_str()), found->second.size()).trim();
}

/** Reads a region's numbers, and remembers whether any was garbage or out of its range. */
struct NumberReader
{
    template <typename Number>
    Number operator() (const std::string& name, Number fallback, Number lowest, Number highest)
    {
        const auto found = opcodes.find (name);

        if (found == opcodes.end())
            return fallback;

        std::istringstream text (found->second);
        text.imbue (std::locale::classic());

        if (Number number {}; text >> number && number >= lowest && number <= highest)
            return number;

        allValid = false;
        return fallback;
    }

    const Opcodes& opcodes;
    bool allValid = true;
};

/** Lays the sample out so that a voice never has to look at where it is between two taps. */
void addPadding (Region& region, const std::vector<Frame>& sample, size_t length)
{
    // A looped voice turns back one frame late, so that its first tap lies inside the loop too.
    const size_t end = region.loopLength > 0 ? length + 1 : length;

    region.frames.resize (end + Region::extraTaps);

    // Not std::copy_n, where GCC 14 imagines a size that wraps round to 0, and warns.
    for (size_t i = 0; i < length; ++i)
        region.frames[i + 1] = sample[i];

    if (region.loopLength > 0)
        for (size_t i = length + 1; i < region.frames.size(); ++i)
            region.frames[i] = region.frames[i - region.loopLength];
}

/** Fades the end of a loop into the frames before its start, as sfizz does. */
void blendLoop (Recording& sample, size_t first, size_t last)
{
    const auto wanted = static_cast<size_t> (sample.sampleRate * loopBlendSeconds);
    const size_t length = std::min ({ wanted, first, last - first });

    for (size_t i = 0; i < length; ++i)
    {
        auto& frame = sample.frames[last - i];
        const double kept = static_cast<double> (i) / static_cast<double> (length);
        frame = static_cast<Frame> (std::lround (std::lerp (sample.frames[first - 1 - i], frame, kept)));
    }
}

std::optional<Region> makeRegion (const Opcodes& opcodes, Recording sample)
{
    NumberReader number { opcodes };
    Region region;
    region.lowKey = number ("lokey", 0, 0, 127);
    region.highKey = number ("hikey", 127, 0, 127);
    region.rootKey = number ("pitch_keycenter", 60, 0, 127);
    region.gain = juce::Decibels::decibelsToGain (number ("volume", 0.0f, -144.0f, 48.0f));
    region.velocityTracking = number ("amp_veltrack", 100.0f, 0.0f, 100.0f) / 100.0f;
    region.attackSeconds = number ("ampeg_attack", 0.0f, 0.0f, 100.0f);
    region.releaseSeconds = number ("ampeg_release", 0.0f, 0.0f, 100.0f);
    region.sampleRate = sample.sampleRate;

    size_t last = sample.frames.size() - 1;

    if (textOf (opcodes, "loop_mode") == "loop_continuous")
    {
        last = number ("loop_end", last, size_t {}, last);
        const size_t first = number ("loop_start", size_t {}, size_t {}, last);
        region.loopLength = last + 1 - first;
        blendLoop (sample, first, last);
    }

    if (! number.allValid)
        return {};

    addPadding (region, sample.frames, last + 1);
    return region;
}
} // namespace

std::vector<Region> loadInstrument (const juce::File& sfzFile)
{
    juce::MemoryBlock text;

    if (sfzFile.getSize() == 0 || sfzFile.getSize() > maxSfzBytes || ! sfzFile.loadFileAsData (text))
        return {};

    const SfzParser sfz ({ text.begin(), text.end() });
    std::vector<Region> regions;
    auto bytesLeft = maxSampleBytes;

    for (const auto& opcodes : sfz.regions)
    {
        const auto file = sfzFile.getSiblingFile (textOf (opcodes, "sample").replaceCharacter ('\\', '/'));

        if (file.getSize() > bytesLeft)
            continue;

        bytesLeft -= file.getSize();

        if (auto sample = readWavFile (file))
            if (auto region = makeRegion (opcodes, std::move (*sample)))
                regions.push_back (std::move (*region));
    }

    return regions;
}
} // namespace sampler
