#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <stdexcept>

/** Replaces the file by a WAV of the audio, or throws. */
inline void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bits)
{
    juce::MemoryBlock wav;
    auto stream = std::make_unique<juce::MemoryOutputStream> (wav, false);

    // Later versions of JUCE 8 prefer an overload that the earlier ones lack.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    JUCE_BEGIN_IGNORE_WARNINGS_MSVC (4996)
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.release(), sampleRate, static_cast<unsigned> (audio.getNumChannels()), bits, {}, 0));
    JUCE_END_IGNORE_WARNINGS_MSVC
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    const bool isEncoded = writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    writer.reset();

    if (! isEncoded || ! file.replaceWithData (wav.getData(), wav.getSize()))
        throw std::runtime_error ("Cannot write " + file.getFullPathName().toStdString());
}
