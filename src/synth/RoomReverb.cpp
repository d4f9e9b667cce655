/*
 * Implements the stereo room. prepare() scales the 44.1 kHz tunings to the rate, sizes each Lines
 * block and points its rows into one shared storage vector, which reset() zeroes. For each block,
 * processStereo() picks one of three paths: sleep() while both wet gains sit at zero, run<true>
 * when no smoother is ramping, so targets are used directly, and run<false> while any one ramps.
 * Each sample feeds the scaled mono input into eight damped feedback combs per side. The two comb
 * sums then pass through four all-pass stages and are mixed with the dry input, with a crossfeed
 * gain for width.
 */
#include "synth/RoomReverb.h"

#include <cstring>

namespace
{
// Delay lengths at 44.1 kHz; the right side's are longer by the stereo spread.
constexpr int combTunings[] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
constexpr int allPassTunings[] = { 556, 441, 341, 225 };
constexpr int stereoSpread = 23;

using Floats = RoomReverb::Floats;

// memcpy fills the vector without relying on the source array's alignment or type.
inline Floats load4 (const float* p) noexcept
{
    Floats v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}
} // namespace

template <int lanes> void RoomReverb::Lines<lanes>::write (const float* values) noexcept
{
    // The second copy lands span rows later, inside the 2 × span rows, so a read at time + span -
    // length never has to wrap.
    float* row = rows + (size_t) time * lanes;
    std::memcpy (row, values, sizeof (float) * lanes);
    std::memcpy (row + (size_t) span * lanes, values, sizeof (float) * lanes);
}

RoomReverb::RoomReverb()
{
    // prepare() snaps every smoother to its target, so a new reverb starts at the defaults instead
    // of ramping from zero.
    setParameters ({});
    prepare (44100.0);
}

void RoomReverb::prepare (double sampleRate)
{
    const int rate = (int) sampleRate;
    // Example at 48 kHz: the first left comb is 48000 × 1116 / 44100 = 1214 samples (integer
    // division), and its right twin is 48000 × 1139 / 44100 = 1239.
    const auto lengthOf = [rate] (int tuning, int side)
    { return std::max (1, (rate * (tuning + side * stereoSpread)) / 44100); };

    // Spans first, then the storage, then the rows' places in it.
    size_t total = 0;
    for (int side = 0; side < 2; ++side)
    {
        auto& lines = combs[(size_t) side].lines;
        lines.span = 0;
        for (int j = 0; j < numCombs; ++j)
            lines.span = std::max (lines.span, lengthOf (combTunings[j], side));
        for (int j = 0; j < numCombs; ++j)
            lines.readOffset[(size_t) j] = lines.span - lengthOf (combTunings[j], side);
        total += (size_t) lines.span * 2 * numCombs;
    }
    for (int k = 0; k < numAllPasses; ++k)
    {
        auto& lines = allPasses[(size_t) k];
        lines.span = std::max (lengthOf (allPassTunings[k], 0), lengthOf (allPassTunings[k], 1));
        for (int side = 0; side < 2; ++side)
            lines.readOffset[(size_t) side] = lines.span - lengthOf (allPassTunings[k], side);
        total += (size_t) lines.span * 2 * 2;
    }
    // The row pointers are set only after this assign, since assign may move the vector's data.
    storage.assign (total, 0.0f);

    float* next = storage.data();
    for (auto& bank : combs)
    {
        bank.lines.rows = next;
        next += (size_t) bank.lines.span * 2 * numCombs;
    }
    for (auto& lines : allPasses)
    {
        lines.rows = next;
        next += (size_t) lines.span * 2 * 2;
    }

    // A 10 ms ramp; reset() also jumps each smoother's current value to its target.
    for (auto* smoothed : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        smoothed->reset (sampleRate, 0.01);
    reset();
}

void RoomReverb::reset() noexcept
{
    std::fill (storage.begin(), storage.end(), 0.0f);
    for (auto& bank : combs)
    {
        bank.lines.time = 0;
        bank.lastLow = Floats{};
        bank.lastHigh = Floats{};
    }
    for (auto& lines : allPasses)
        lines.time = 0;
}

void RoomReverb::setParameters (const Parameters& p) noexcept
{
    // Example with the defaults: wet = 0.99, so width 1 gives wet1 = 0.99 and wet2 = 0 (no
    // crossfeed); dry = 0.8, damping = 0.2 and feedback = 0.5 × 0.28 + 0.7 = 0.84.
    const float wet = p.wetLevel * 3.0f;
    dryGain.setTargetValue (p.dryLevel * 2.0f);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + p.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - p.width));
    damping.setTargetValue (p.damping * 0.4f);
    feedback.setTargetValue (p.roomSize * 0.28f + 0.7f);
}

void RoomReverb::processStereo (float* left, float* right, int numSamples) noexcept
{
    // The room sleeps only when both wet gains have reached a zero target; while either still
    // ramps, the room keeps running so the fade stays audible.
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
        // Damping and feedback keep stepping so they are in place when the room wakes.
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
    // In the settled path these targets hold for the whole block.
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

        // The combs: each output is what it stored its length ago; it stores the input plus its
        // damped output fed back. The outputs are summed in comb order.
        float out[2];
        for (size_t side = 0; side < 2; ++side)
        {
            auto& bank = combs[side];
            const float* row = bank.lines.readRow();
            float o[numCombs];
            for (int j = 0; j < numCombs; ++j)
                o[j] = row[(size_t) bank.lines.readOffset[(size_t) j] * numCombs + (size_t) j];

            float sum = 0.0f;
            for (float v : o)
                sum += v;
            out[side] = sum;

            Floats low = load4 (o), high = load4 (o + 4);
            // Each comb's one-pole lowpass: with damp 0.2, it takes 80% of the new output and
            // keeps 20% of its last state.
            bank.lastLow = (low * (1.0f - damp)) + (bank.lastLow * damp);
            bank.lastHigh = (high * (1.0f - damp)) + (bank.lastHigh * damp);
            JUCE_UNDENORMALISE (bank.lastLow);
            JUCE_UNDENORMALISE (bank.lastHigh);
            // The value stored next; a feedback below 1 (0.98 at roomSize 1) keeps the loop
            // decaying.
            low = input + (bank.lastLow * roomFeedback);
            high = input + (bank.lastHigh * roomFeedback);
            JUCE_UNDENORMALISE (low);
            JUCE_UNDENORMALISE (high);

            float stored[numCombs];
            std::memcpy (stored, &low, sizeof (low));
            std::memcpy (stored + 4, &high, sizeof (high));
            bank.lines.write (stored);
            bank.lines.advance();
        }

        // The all-passes in series, left and right in two lanes.
        Floats v{ out[0], out[1], 0.0f, 0.0f };
        for (auto& lines : allPasses)
        {
            const float* row = lines.readRow();
            const Floats buffered{ row[(size_t) lines.readOffset[0] * 2],
                                   row[(size_t) lines.readOffset[1] * 2 + 1], 0.0f, 0.0f };
            // Each stage stores its input plus half its buffered sample and outputs the buffered
            // sample minus its input; lanes 2 and 3 stay zero.
            Floats stored = v + (buffered * 0.5f);
            JUCE_UNDENORMALISE (stored);
            const float pair[2] = { stored[0], stored[1] };
            lines.write (pair);
            lines.advance();
            v = buffered - v;
        }

        if constexpr (! settled)
        {
            dry = dryGain.getNextValue();
            wet1 = wetGain1.getNextValue();
            wet2 = wetGain2.getNextValue();
        }
        // wet1 scales each side's own signal and wet2 the other side's, so a lower width mixes the
        // sides together.
        left[i] = v[0] * wet1 + v[1] * wet2 + left[i] * dry;
        right[i] = v[1] * wet1 + v[0] * wet2 + right[i] * dry;
    }
}
