#pragma once

#include "MidiSource.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

struct RenderSettings
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    int channels = 2;
    double tempo = 120.0;
    bool hostPlaying = true;
    double seconds = 0.0;
    bool progress = false;
};

/** Runs the processor as a host would: prepareToPlay, then processBlock block by block with a
    play head, feeding the MIDI at its sample positions. Each block goes to `sink` as it is
    rendered (first n samples of the buffer), so memory stays bounded whatever the length. */
void renderAudio (juce::AudioProcessor& processor, const MidiSource& midi, const RenderSettings& settings,
                  const std::function<void (const juce::AudioBuffer<float>&, int)>& sink);

/** A 32-bit float WAV written through a hidden temporary file beside the target: nothing appears
    at the target until commit, and a failure leaves no partial output. Throws RenderError. */
class WavOutput
{
public:
    WavOutput (const juce::File& target, double sampleRate, int channels);
    ~WavOutput();

    void write (const juce::AudioBuffer<float>& audio, int numSamples);

    /** Flushes and moves the file into place; checks again that the target may be replaced. */
    void commit();

private:
    juce::File target;
    std::unique_ptr<juce::TemporaryFile> temp;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};
