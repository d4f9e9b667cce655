#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <string>

/** A mono 32-bit float WAV holding a decaying sine at `hz`, so its bits survive copies exactly. */
juce::File writeDecayingSineWav (const juce::File& file, double hz, int length = 4800, double rate = 44100.0);

/** The whole content of a WAV file, or an empty buffer when it cannot be read. */
juce::AudioBuffer<float> readWav (const juce::File& file);

/** Creates a new, empty folder in the temporary directory whose name starts with `prefix`.
    The name is claimed atomically, so test processes running side by side never share one;
    returns a nonexistent file if no folder could be made. */
juce::File createUniqueTempFolder (const juce::String& prefix);

/** `text` written `times` times over: the bulk of hostile documents. */
std::string repeated (const std::string& text, int times);

/** A fixture with a fresh temporary folder, removed afterwards. */
struct TempFolderTest : ::testing::Test
{
    juce::File folder;

    void SetUp() override
    {
        folder = createUniqueTempFolder ("velmora-test");
        ASSERT_TRUE (folder.isDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }
};
