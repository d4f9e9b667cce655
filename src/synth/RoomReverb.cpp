#include "synth/RoomReverb.h"

namespace
{
// Delay lengths at 44.1 kHz; the right side's are longer by the stereo spread.
constexpr int combTunings[] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
constexpr int allPassTunings[] = { 556, 441, 341, 225 };
constexpr int stereoSpread = 23;

inline float readAndAdvance (float*& slot, float* buffer, int size, int& index) noexcept
{
    slot = buffer + index;
    if (++index == size)
        index = 0;
    return *slot;
}
} // namespace

RoomReverb::RoomReverb()
{
    setParameters ({});
    prepare (44100.0);
}

void RoomReverb::prepare (double sampleRate)
{
    const int rate = (int) sampleRate;
    size_t total = 0;
    const auto lengthOf = [rate] (int tuning, int side)
    { return (rate * (tuning + side * stereoSpread)) / 44100; };
    for (int side = 0; side < 2; ++side)
    {
        for (int tuning : combTunings)
            total += (size_t) std::max (1, lengthOf (tuning, side));
        for (int tuning : allPassTunings)
            total += (size_t) std::max (1, lengthOf (tuning, side));
    }
    storage.assign (total, 0.0f);

    float* next = storage.data();
    for (int side = 0; side < 2; ++side)
    {
        for (int i = 0; i < numCombs; ++i)
        {
            auto& line = combs[(size_t) side][(size_t) i];
            line.size = std::max (1, lengthOf (combTunings[i], side));
            line.buffer = next;
            next += line.size;
        }
        for (int i = 0; i < numAllPasses; ++i)
        {
            auto& line = allPasses[(size_t) side][(size_t) i];
            line.size = std::max (1, lengthOf (allPassTunings[i], side));
            line.buffer = next;
            next += line.size;
        }
    }

    for (auto* smoothed : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        smoothed->reset (sampleRate, 0.01);
    reset();
}

void RoomReverb::reset() noexcept
{
    std::fill (storage.begin(), storage.end(), 0.0f);
    for (auto& side : combs)
        for (auto& line : side)
            line.index = 0, line.last = 0.0f;
    for (auto& side : allPasses)
        for (auto& line : side)
            line.index = 0;
}

void RoomReverb::setParameters (const Parameters& p) noexcept
{
    const float wet = p.wetLevel * 3.0f;
    dryGain.setTargetValue (p.dryLevel * 2.0f);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + p.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - p.width));
    damping.setTargetValue (p.damping * 0.4f);
    feedback.setTargetValue (p.roomSize * 0.28f + 0.7f);
}

void RoomReverb::processStereo (float* left, float* right, int numSamples) noexcept
{
    const bool silentRoom = ! wetGain1.isSmoothing() && ! wetGain2.isSmoothing() &&
                            wetGain1.getTargetValue() == 0.0f && wetGain2.getTargetValue() == 0.0f;
    if (silentRoom != asleep)
    {
        // Falling asleep drops the tail the zero wet level already hides; waking starts silent.
        if (silentRoom)
            reset();
        asleep = silentRoom;
    }

    if (asleep)
        sleep (left, right, numSamples);
    else if (damping.isSmoothing() || feedback.isSmoothing() || dryGain.isSmoothing() ||
             wetGain1.isSmoothing() || wetGain2.isSmoothing())
        run<false> (left, right, numSamples);
    else
        run<true> (left, right, numSamples);
}

void RoomReverb::sleep (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        damping.getNextValue();
        feedback.getNextValue();
        const float dry = dryGain.getNextValue();
        // The silent room's zero output, added as the running room would add it.
        left[i] = 0.0f + left[i] * dry;
        right[i] = 0.0f + right[i] * dry;
    }
}

template <bool settled> void RoomReverb::run (float* left, float* right, int numSamples) noexcept
{
    float damp = damping.getTargetValue(), roomFeedback = feedback.getTargetValue();
    float dry = dryGain.getTargetValue(), wet1 = wetGain1.getTargetValue(), wet2 = wetGain2.getTargetValue();

    for (int i = 0; i < numSamples; ++i)
    {
        const float input = (left[i] + right[i]) * inputGain;
        if constexpr (! settled)
        {
            damp = damping.getNextValue();
            roomFeedback = feedback.getNextValue();
        }

        float out[2] = { 0.0f, 0.0f };
        for (size_t side = 0; side < 2; ++side)
        {
            for (auto& comb : combs[side])
            {
                float* slot;
                const float output = readAndAdvance (slot, comb.buffer, comb.size, comb.index);
                comb.last = (output * (1.0f - damp)) + (comb.last * damp);
                JUCE_UNDENORMALISE (comb.last);
                float stored = input + (comb.last * roomFeedback);
                JUCE_UNDENORMALISE (stored);
                *slot = stored;
                out[side] += output;
            }
        }
        for (size_t side = 0; side < 2; ++side)
        {
            for (auto& allPass : allPasses[side])
            {
                float* slot;
                const float buffered = readAndAdvance (slot, allPass.buffer, allPass.size, allPass.index);
                float stored = out[side] + (buffered * 0.5f);
                JUCE_UNDENORMALISE (stored);
                *slot = stored;
                out[side] = buffered - out[side];
            }
        }

        if constexpr (! settled)
        {
            dry = dryGain.getNextValue();
            wet1 = wetGain1.getNextValue();
            wet2 = wetGain2.getNextValue();
        }
        left[i] = out[0] * wet1 + out[1] * wet2 + left[i] * dry;
        right[i] = out[1] * wet1 + out[0] * wet2 + right[i] * dry;
    }
}
