#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/** The synth's effect chain: chorus, reverb and the smoothed output volume. */
class Effects
{
public:
    void prepare (double sampleRate, int maxBlockSize, float volumeDb);

    /** Chorus and reverb run only on two or more channels; the volume applies to all. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples, float chorusAmount, float reverbAmount,
                  float volumeDb);

    static float volumeGain (float volumeDb);

    /** Seconds the reverb takes to die away by 60 dB at a `reverb` amount (0 when it is dry). */
    static double reverbDecaySeconds (float reverbAmount) noexcept;

private:
    juce::dsp::Chorus<float> chorus;
    int chorusBlockSize = 1; // the chorus keeps per-sample scratch of this size
    juce::Reverb reverb;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> volume;
};
