/*
 * Helpers for test data on disk: a float WAV writer and reader, unique temporary folders made with
 * mkdtemp, and a repeated-text builder.
 */
#include "support/TestFiles.h"

#include <cmath>
#include <cstdlib>
#include <vector>

juce::File writeDecayingSineWav (const juce::File& file, double hz, int length, double rate)
{
    juce::AudioBuffer<float> audio (1, length);
    for (int i = 0; i < length; ++i)
        audio.setSample (0, i,
                         (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * hz * i / rate) *
                                  std::exp (-i / (0.3 * length))));
    // Removing the old file first keeps stale bytes from remaining after the new data.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, 1, 32, {}, 0));
    EXPECT_NE (writer, nullptr);
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (audio, 0, length);
    return file;
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (file.createInputStream().release(), true));
    juce::AudioBuffer<float> audio;
    if (reader != nullptr)
    {
        audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    }
    return audio;
}

juce::File createUniqueTempFolder (const juce::String& prefix)
{
    const auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile (prefix + "-XXXXXX")
                             .getFullPathName();
    // mkdtemp rewrites the X's in place, so it needs a writable copy that includes the terminating
    // zero byte.
    std::vector<char> path (pattern.toRawUTF8(), pattern.toRawUTF8() + pattern.getNumBytesAsUTF8() + 1);
    if (mkdtemp (path.data()) == nullptr)
        return {};
    return juce::File (juce::String::fromUTF8 (path.data()));
}

std::string repeated (const std::string& text, int times)
{
    std::string result;
    // Reserving once avoids regrowth; zero times gives an empty string.
    result.reserve (text.size() * (size_t) times);
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}
