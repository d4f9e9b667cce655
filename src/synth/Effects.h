#pragma once

#include "synth/RoomReverb.h"
#include "synth/StereoChorus.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The synth's effect chain: chorus, reverb and the smoothed output volume. */
class Effects
{
public:
    void prepare (double sampleRate, float volumeDb);

    /** Chorus and reverb run only on two or more channels; the volume applies to all. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples, float chorusAmount, float reverbAmount,
                  float volumeDb);

    static float volumeGain (float volumeDb);

    /** Seconds the reverb takes to die away by 60 dB at a `reverb` amount (0 when it is dry). */
    static double reverbDecaySeconds (float reverbAmount) noexcept;

private:
    StereoChorus chorus;
    RoomReverb reverb;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> volume;
};
