#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The built-in drum sounds. Every sound is synthesized from a few arguments into one mono buffer at
    48 kHz; noise comes from fixed seeds, so a sound is bit-identical every time it is made. */
namespace drumkits
{
/** Rate of every generated buffer. */
constexpr double sampleRate = 48000.0;

constexpr int numKits = 3;
constexpr int numSounds = 16;

/** "Acoustic Kit", "Pop Kit", "Trap Kit". */
const juce::StringArray& kitNames();

/** The kit a kit number plays: 1 is Pop, 2 is Trap, anything else is Acoustic. */
int kitForNumber (int kit);

/** The table row a sound number plays: 0..14 as is, anything else row 15. */
int rowForSound (int sound);

/** Display name of a sound, using the same kit and row mapping as render(). */
juce::String soundName (int kit, int sound);

/** Renders sound `sound` of kit `kit` (mapped as kitForNumber() and rowForSound() say). */
juce::AudioBuffer<float> render (int kit, int sound);

//==============================================================================
/** Shared finishing steps of every generator. */
struct Gen
{
    /** Normalises a non-silent buffer to a peak of `target`, then fades its last min(length, 96)
        samples linearly from 1 down to 1/n so every sound ends at silence. */
    static void finish (juce::AudioBuffer<float>& buffer, float target);
};

juce::AudioBuffer<float> kick (double startHz, double endHz, double pitchDecay, double ampDecay,
                               double clickLevel, double drive, double lengthSeconds);
juce::AudioBuffer<float> snare (double toneHz, double toneDecay, double noiseDecay, double noiseMix,
                                double noiseHighPassHz);
juce::AudioBuffer<float> clap (double burstSpacingMs, double tailDecay, double bandPassHz);
juce::AudioBuffer<float> hat (double decay, double highPassHz, double metalMix, double lengthSeconds);
juce::AudioBuffer<float> rim (double toneHz, double decay);
juce::AudioBuffer<float> tom (int seed, double hz, double decay, double pitchAmount);
juce::AudioBuffer<float> cymbal (double decay, double highPassHz, double bellLevel, double lengthSeconds);
juce::AudioBuffer<float> shaker (double decay, double bandPassHz);
juce::AudioBuffer<float> tambourine (double decay);
juce::AudioBuffer<float> snap (double decay, double bandPassHz);
juce::AudioBuffer<float> cowbell (double frequency1, double frequency2, double decay);
} // namespace drumkits
