#pragma once

#include "MidiSource.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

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
    play head, feeding the MIDI at its sample positions. */
juce::AudioBuffer<float> renderAudio (juce::AudioProcessor& processor, const MidiSource& midi,
                                      const RenderSettings& settings);

/** Writes a 32-bit float WAV through a temporary file, so a failure leaves no partial output.
    Throws RenderError. */
void writeWav (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& target);
