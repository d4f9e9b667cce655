#include "synth/Effects.h"

#include <cmath>

namespace
{
constexpr float chorusRate = 0.8f;
constexpr float chorusDepth = 0.35f;
constexpr float chorusCentreDelayMs = 8.0f;

RoomReverb::Parameters reverbParameters (float amount)
{
    RoomReverb::Parameters p;
    p.roomSize = 0.55f + 0.4f * amount;
    p.damping = 0.45f;
    p.wetLevel = 0.45f * amount;
    p.dryLevel = 1.0f - 0.3f * amount;
    p.width = 1.0f;
    return p;
}
} // namespace

float Effects::volumeGain (float volumeDb)
{
    return volumeDb <= -100.0f ? 0.0f : std::pow (10.0f, volumeDb / 20.0f);
}

double Effects::reverbDecaySeconds (float reverbAmount) noexcept
{
    const auto p = reverbParameters (juce::jlimit (0.0f, 1.0f, reverbAmount));
    if (! (p.wetLevel > 0.0f))
        return 0.0;

    // The room: eight parallel combs whose feedback is 0.7 + 0.28 x room size; the
    // longest comb (1617 samples plus 23 of stereo spread at 44.1 kHz, scaled with the rate)
    // decays slowest. Its damping filter passes low frequencies at full gain, so the low end
    // loses -20 log10 (feedback) dB per trip round that comb.
    const double feedback = 0.7 + 0.28 * (double) p.roomSize;
    const double longestComb = (1617.0 + 23.0) / 44100.0;
    return 3.0 * longestComb / -std::log10 (feedback);
}

void Effects::prepare (double sampleRate, float volumeDb)
{
    chorus.prepare (sampleRate);
    chorus.setRate (chorusRate);
    chorus.setDepth (chorusDepth);
    chorus.setCentreDelay (chorusCentreDelayMs);
    chorus.setFeedback (0.0f);

    reverb.prepare (sampleRate);

    const float gain = volumeGain (volumeDb);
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
            // Rate, depth, centre and feedback are fixed since prepare(); only the mix follows the knob.
            chorus.setMix (chorusAmount * 0.5f);
            chorus.process (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
        }

        reverb.setParameters (reverbParameters (reverbAmount));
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

    for (int i = 0; i < numSamples; ++i)
    {
        const float g = volume.getNextValue();
        for (int c = 0; c < numChannels; ++c)
            buffer.getWritePointer (c)[i] *= g;
    }
}
