/*
 * Runs the synth's output through a stereo chorus and a reverb, then a smoothed volume gain.
 * `prepare` fixes the chorus settings and its largest block, clears the reverb and starts the gain
 * at its target without a ramp, so it must run before `process`. The chorus and reverb run only on
 * buffers of two or more channels; the volume applies to every channel.
 */
#include "plugin/Effects.h"

#include <cmath>

namespace
{
constexpr float chorusRate = 0.8f;
constexpr float chorusDepth = 0.35f;
constexpr float chorusCentreDelayMs = 8.0f;
} // namespace

float Effects::volumeGain (float volumeDb)
{
    // Anything at or below -100 dB is silence; otherwise decibels become linear gain, so -6 dB
    // gives 10^(-0.3), about 0.501.
    return volumeDb <= -100.0f ? 0.0f : std::pow (10.0f, volumeDb / 20.0f);
}

void Effects::prepare (double sampleRate, int maxBlockSize, float volumeDb)
{
    // Kept at least 1 because the chunk loop in `process` steps by this size and would never
    // advance at 0.
    chorusBlockSize = juce::jmax (1, maxBlockSize);
    chorus.prepare ({ sampleRate, (juce::uint32) chorusBlockSize, 2 });
    chorus.setRate (chorusRate);
    chorus.setDepth (chorusDepth);
    chorus.setCentreDelay (chorusCentreDelayMs);
    chorus.setFeedback (0.0f);

    reverb.setSampleRate (sampleRate);
    reverb.reset();

    const float gain = volumeGain (volumeDb);
    // Gain changes ramp over 20 ms, so at 48000 Hz the ramp is 960 samples.
    volume.reset ((int) std::floor (0.02 * sampleRate));
    volume.setCurrentAndTargetValue (gain);
}

void Effects::process (juce::AudioBuffer<float>& buffer, int numSamples, float chorusAmount,
                       float reverbAmount, float volumeDb)
{
    const int numChannels = buffer.getNumChannels();

    if (numChannels >= 2)
    {
        if (chorusAmount > 0.001f)
        {
            chorus.setRate (chorusRate);
            chorus.setDepth (chorusDepth);
            chorus.setCentreDelay (chorusCentreDelayMs);
            chorus.setFeedback (0.0f);
            chorus.setMix (chorusAmount * 0.5f);

            // A host may send more samples than it announced; the chorus's scratch buffers hold
            // only the announced block, so longer blocks go through in pieces.
            juce::dsp::AudioBlock<float> whole (buffer.getArrayOfWritePointers(), 2, (size_t) numSamples);
            for (int start = 0; start < numSamples; start += chorusBlockSize)
            {
                auto piece = whole.getSubBlock ((size_t) start,
                                                (size_t) juce::jmin (chorusBlockSize, numSamples - start));
                chorus.process (juce::dsp::ProcessContextReplacing<float> (piece));
            }
        }

        juce::Reverb::Parameters p;
        // A reverb amount of 0 gives room 0.55, wet 0 and dry 1. An amount of 1 gives room 0.95,
        // wet 0.45 and dry 0.7.
        p.roomSize = 0.55f + 0.4f * reverbAmount;
        p.damping = 0.45f;
        p.wetLevel = 0.45f * reverbAmount;
        p.dryLevel = 1.0f - 0.3f * reverbAmount;
        p.width = 1.0f;
        p.freezeMode = 0.0f;
        reverb.setParameters (p);
        reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
    }

    const float gain = volumeGain (volumeDb);
    if (gain != volume.getTargetValue())
        volume.setTargetValue (gain);

    if (! volume.isSmoothing())
    {
        buffer.applyGain (0, numSamples, volume.getCurrentValue());
        return;
    }

    // While ramping, each sample's gain is drawn once and applied to every channel, so the
    // channels stay level with each other.
    for (int i = 0; i < numSamples; ++i)
    {
        const float g = volume.getNextValue();
        for (int c = 0; c < numChannels; ++c)
            buffer.getWritePointer (c)[i] *= g;
    }
}
