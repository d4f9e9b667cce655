#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

/** A mono 32-bit float WAV holding a decaying sine at `hz`, so its bits survive copies exactly. */
juce::File writeDecayingSineWav (const juce::File& file, double hz, int length = 4800, double rate = 44100.0);

/** The whole content of a WAV file, or an empty buffer when it cannot be read. */
juce::AudioBuffer<float> readWav (const juce::File& file);

/** A fixture with a fresh temporary folder, removed afterwards. */
struct TempFolderTest : ::testing::Test
{
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }
};
