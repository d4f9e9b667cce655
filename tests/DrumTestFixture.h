#pragma once

#include "drums/DrumMachine.h"
#include "support/DrumHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace drumtest
{
using HostProcessor = DrumHost;

/** A mono (or multi-channel) sample holding `value` on every frame. */
inline DrumMachine::SamplePtr constantSample (int length, float value, double rate = 48000.0,
                                              int channels = 1)
{
    auto s = std::make_shared<DrumMachine::Sample>();
    s->buffer.setSize (channels, length);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (s->buffer.getWritePointer (c), value, length);
    s->sampleRate = rate;
    s->name = "Const";
    return s;
}

/** One frame of 0.5 followed by silence: each hit shows up as a single spike at its start, below
    the soft clip even at full level. */
inline DrumMachine::SamplePtr clickSample (int length = 64)
{
    auto s = std::make_shared<DrumMachine::Sample>();
    s->buffer.setSize (1, length);
    s->buffer.clear();
    s->buffer.setSample (0, 0, 0.5f);
    s->name = "Click";
    return s;
}

/** A drum machine on its own parameter tree, prepared at 48 kHz, drum volume at 0 dB, every pad empty. */
class DrumFixture : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;

    void SetUp() override
    {
        drums = std::make_unique<DrumMachine> (host.parameters);
        drums->prepareToPlay (rate);
        for (int p = 0; p < DrumMachine::numPads; ++p)
            drums->setPadSample (p, nullptr);
        set ("drumVolume", 0.0f);
    }

    void set (const juce::String& id, float plainValue)
    {
        auto* param = host.parameters.getParameter (id);
        ASSERT_NE (param, nullptr) << id;
        param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
    }

    void setPad (int pad, const char* suffix, float plainValue)
    {
        set ("pad" + juce::String (pad + 1) + suffix, plainValue);
    }

    /** Renders `numSamples` of the voices alone, in blocks of `blockSize`; returns both channels. */
    juce::AudioBuffer<float> renderVoices (int numSamples, int blockSize = 512)
    {
        juce::AudioBuffer<float> out (2, numSamples), bus (2, blockSize);
        out.clear();
        for (int pos = 0; pos < numSamples; pos += blockSize)
        {
            const int n = std::min (blockSize, numSamples - pos);
            bus.clear();
            drums->renderVoices (bus, n);
            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, pos, bus, c, 0, n);
        }
        return out;
    }

    /** Runs the pattern and the voices for `numSamples`, block by block. With `hostPlaying` the
        host's position starts at `startBeat` and advances with the audio. */
    juce::AudioBuffer<float> runPattern (int numSamples, int blockSize, double bpm = 120.0,
                                         bool hostPlaying = false, double startBeat = 0.0)
    {
        juce::AudioBuffer<float> out (2, numSamples), bus (2, blockSize);
        out.clear();
        for (int pos = 0; pos < numSamples; pos += blockSize)
        {
            const int n = std::min (blockSize, numSamples - pos);
            bus.clear();
            drums->processPadTriggers();
            drums->advancePattern (n, bpm, hostPlaying, startBeat + pos * bpm / 60.0 / rate);
            drums->renderVoices (bus, n);
            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, pos, bus, c, 0, n);
        }
        return out;
    }

    /** Sample indices (and values) of every spike in channel 0. */
    static std::vector<std::pair<int, float>> spikes (const juce::AudioBuffer<float>& audio,
                                                      float threshold = 1.0e-4f)
    {
        std::vector<std::pair<int, float>> result;
        const auto* data = audio.getReadPointer (0);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (std::abs (data[i]) > threshold)
                result.emplace_back (i, data[i]);
        return result;
    }

    static std::vector<int> spikeTimes (const juce::AudioBuffer<float>& audio)
    {
        std::vector<int> times;
        for (const auto& s : spikes (audio))
            times.push_back (s.first);
        return times;
    }

    HostProcessor host;
    std::unique_ptr<DrumMachine> drums;
};
} // namespace drumtest
