// This program stands in front of the C library, and counts the calls that an audio thread must not make.

#include "Support.h"
#include "processor/ZamparoAudioProcessor.h"

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

namespace
{
// The fields are matched in this order by FieldsAre (0, 0, 0) below, which needs one argument per
// field, so a new count means changing that matcher too.
struct Offences
{
    int heap = 0;
    int locks = 0;
    int files = 0;
};

// Each thread counts for itself, so what other threads allocate or lock meanwhile is not charged
// to the thread being measured. The constant initialiser lets malloc count even before the
// program's constructors have run.
thread_local Offences offences;

// The unnamed parameter serves only to deduce the signature that the symbol is cast to. RTLD_NEXT
// starts the search after this program, so it finds the library's function; a plain lookup could
// return the wrapper itself, which would then call itself without end.
template <typename Function>
Function* original (Function&, const char* name)
{
    return reinterpret_cast<Function*> (dlsym (RTLD_NEXT, name));
}

// The std::function is built before the counts are cleared, so any allocation for its captures is
// not counted. Only calls made on the calling thread are seen.
Offences offencesOf (const std::function<void()>& action)
{
    offences = {};
    action();
    return offences;
}
} // namespace

// NOLINTBEGIN(*-reserved-identifier, *-identifier-naming, *-inconsistent-declaration-parameter-name)
#pragma GCC visibility push(default)
extern "C"
{
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer has the heap to itself, and reports to these.
    void __sanitizer_malloc_hook (const volatile void*, size_t)
    {
        ++offences.heap;
    }
    void __sanitizer_free_hook (const volatile void*)
    {
        ++offences.heap;
    }
#else
    // The heap wrappers call these glibc entry points directly rather than through original(),
    // because dlsym may itself allocate and would then re-enter malloc.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    void* malloc (size_t size) noexcept
    {
        return ++offences.heap, __libc_malloc (size);
    }
    void* calloc (size_t count, size_t size) noexcept
    {
        return ++offences.heap, __libc_calloc (count, size);
    }
    void* realloc (void* block, size_t size) noexcept
    {
        return ++offences.heap, __libc_realloc (block, size);
    }
    void* aligned_alloc (size_t edge, size_t size) noexcept
    {
        return ++offences.heap, __libc_memalign (edge, size);
    }
    void free (void* block) noexcept
    {
        ++offences.heap, __libc_free (block);
    }
#endif

    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        return ++offences.locks, original (pthread_mutex_lock, __func__) (mutex);
    }

    ssize_t read (int file, void* bytes, size_t size)
    {
        return ++offences.files, original (read, __func__) (file, bytes, size);
    }

    ssize_t write (int file, const void* bytes, size_t size)
    {
        return ++offences.files, original (write, __func__) (file, bytes, size);
    }
}
#pragma GCC visibility pop
// NOLINTEND(*-reserved-identifier, *-identifier-naming, *-inconsistent-declaration-parameter-name)

namespace
{
TEST (AudioThread, NeverAllocatesLocksOrTouchesAFile)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto contents = juce::File (juce::String::fromUTF8 (VELORIN_BUNDLE)).getChildFile ("Contents");
    ASSERT_TRUE (contents.setAsCurrentWorkingDirectory());

    // First, that the counting works.
    const auto seen = offencesOf ([&] { juce::Identifier (contents.getChildFile (sfzPath).loadFileAsString()); });
    // If the wrappers were not the ones being called, all counts would stay zero and every check
    // below would pass without testing anything. Reading the file, building its string and pooling
    // the identifier together touch all three counts.
    ASSERT_TRUE (seen.heap > 0 && seen.locks > 0 && seen.files > 0);
    const auto innocent = testing::FieldsAre (0, 0, 0);

    // Stereo, mono, and a block well beyond the 8192 frames that the engine hands to sfizz at
    // once.
    for (const auto& [numChannels, blockSize] : { std::pair { 2, 256 }, { 1, 256 }, { 2, 20000 } })
    {
        ZamparoAudioProcessor processor;
        // The value is normalised, from 0 to 1. The mix is zero by default, so it is raised for
        // the reverb to take part.
        processor.parameters.getParameter ("reverbMix")->setValueNotifyingHost (0.5f);
        processor.prepareToPlay (48000.0, blockSize);

        // A sysex of this size does not fit inside a juce::MidiMessage, which then takes heap
        // memory, so copying it into one on the audio thread would be counted.
        const std::array<juce::uint8, 500> dump {};
        juce::AudioBuffer<float> block (numChannels, blockSize);
        juce::Random random (1);

        for (int round = 0; round < 20; ++round)
        {
            // A flood, and then more notes than there are voices.
            auto midi = randomMidi (random, 2000, blockSize / 2);
            midi.addEvent (juce::MidiMessage::createSysExMessage (dump.data(), static_cast<int> (dump.size())), 0);
            // This reset undoes the controllers and pedals of the random flood. It is added before
            // the note-ons of the same frame, and a MidiBuffer keeps that order.
            midi.addEvent (cc (121, 0), blockSize * 3 / 4);

            // The 200 note-ons cover keys 28 to 103, each struck two or three times, which is far
            // more than the sampler's 64 voices.
            for (int i = 0; i < 200; ++i)
                midi.addEvent (on (28 + i % 76), blockSize * 3 / 4);

            ASSERT_THAT (offencesOf ([&] { processor.processBlock (block, midi); }), innocent) << "in block " << round;
        }

        juce::MidiBuffer none;

        // Without events the voices simply sound on, which is a path of its own.
        for (int round = 0; round < 10; ++round)
            ASSERT_THAT (offencesOf ([&] { processor.processBlock (block, none); }), innocent);

        // Silence would make the zero counts meaningless, so the held notes must still be heard
        // here.
        EXPECT_GT (block.getMagnitude (0, blockSize), 0.01f);
        EXPECT_THAT (offencesOf ([&] { processor.processBlockBypassed (block, none); }), innocent);
    }
}
} // namespace
