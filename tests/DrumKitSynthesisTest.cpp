#include "drums/DrumKits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
float finishTargetForRow (int kit, int row)
{
    switch (row)
    {
    case 3:
    case 4:
    case 14:
        return 0.8f; // hats, cowbell
    case 9:
    case 10:
        return 0.7f; // cymbals
    case 11:
    case 12:
        return 0.75f; // shaker, tambourine
    default:
        juce::ignoreUnused (kit);
        return 0.9f; // kicks, snares, claps, rims, toms, snaps
    }
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    return a.getNumChannels() == b.getNumChannels() && a.getNumSamples() == b.getNumSamples() &&
           std::memcmp (a.getReadPointer (0), b.getReadPointer (0),
                        sizeof (float) * (size_t) a.getNumSamples()) == 0;
}

/** Frequency of the strongest partial in a window, by scanning a Goertzel detector over a range. */
double strongestFrequency (const float* data, int numSamples, double lowHz, double highHz, double stepHz)
{
    double bestHz = lowHz, bestPower = -1.0;
    for (double f = lowHz; f <= highHz; f += stepHz)
    {
        const auto w = juce::MathConstants<double>::twoPi * f / drumkits::sampleRate;
        const auto coeff = 2.0 * std::cos (w);
        double s1 = 0.0, s2 = 0.0;
        for (int i = 0; i < numSamples; ++i)
        {
            const auto s0 = (double) data[i] + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const auto power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        if (power > bestPower)
        {
            bestPower = power;
            bestHz = f;
        }
    }
    return bestHz;
}
} // namespace

TEST (DrumKitSynthesis, EverySoundIsRepeatableNormalisedAndFadedOut)
{
    for (int kit = 0; kit < drumkits::numKits; ++kit)
    {
        for (int sound = 0; sound < drumkits::numSounds; ++sound)
        {
            SCOPED_TRACE (drumkits::kitNames()[kit] + " / " + drumkits::soundName (kit, sound));
            const auto a = drumkits::render (kit, sound);
            const auto b = drumkits::render (kit, sound);

            ASSERT_EQ (a.getNumChannels(), 1);
            ASSERT_GT (a.getNumSamples(), 96);
            EXPECT_TRUE (identical (a, b));

            const auto n = a.getNumSamples();
            EXPECT_NEAR (a.getMagnitude (0, n), finishTargetForRow (kit, sound), 1.0e-6f);

            // Inside the closing ramp, sample n - k can be at most k/96 of the peak.
            const auto* data = a.getReadPointer (0);
            for (int k = 1; k <= 96; k *= 2)
                EXPECT_LE (std::abs (data[n - k]),
                           finishTargetForRow (kit, sound) * (float) k / 96.0f + 1.0e-6f);
            EXPECT_TRUE (std::isfinite (a.getRMSLevel (0, 0, n)));
        }
    }
}

TEST (DrumKitSynthesis, FinishNormalisesAndRampsTheLastSamples)
{
    juce::AudioBuffer<float> buffer (1, 200);
    for (int i = 0; i < 200; ++i)
        buffer.setSample (0, i, i == 10 ? -2.0f : 0.5f);

    drumkits::Gen::finish (buffer, 0.9f);

    EXPECT_FLOAT_EQ (buffer.getSample (0, 10), -0.9f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 103), 0.225f);                 // before the ramp
    EXPECT_FLOAT_EQ (buffer.getSample (0, 104), 0.225f);                 // ramp starts at 1
    EXPECT_FLOAT_EQ (buffer.getSample (0, 199), 0.225f / 96.0f);         // ends at 1/96
    EXPECT_FLOAT_EQ (buffer.getSample (0, 152), 0.225f * 48.0f / 96.0f); // half way down

    // A silent buffer stays silent, and a buffer shorter than the ramp is faded over its whole length.
    juce::AudioBuffer<float> silent (1, 50);
    silent.clear();
    drumkits::Gen::finish (silent, 0.9f);
    EXPECT_EQ (silent.getMagnitude (0, 50), 0.0f);

    juce::AudioBuffer<float> shortOne (1, 4);
    for (int i = 0; i < 4; ++i)
        shortOne.setSample (0, i, 1.0f);
    drumkits::Gen::finish (shortOne, 0.8f);
    EXPECT_FLOAT_EQ (shortOne.getSample (0, 0), 0.8f);
    EXPECT_FLOAT_EQ (shortOne.getSample (0, 3), 0.2f);
}

TEST (DrumKitSynthesis, LengthsFollowTheArguments)
{
    struct Case
    {
        int kit, sound, samples;
    };
    const Case cases[] = {
        { 2, 0, 105600 }, // 808 Kick, 2.2 s
        { 0, 6, 86400 },  // Floor Tom, 4 x 0.45 s
        { 0, 9, 144000 }, // Crash, 3 s
        { 1, 1, 28800 },  // snare
        { 2, 2, 33600 },  // clap
        { 0, 5, 12000 },  // rim
        { 2, 14, 38400 }, // cowbell
        { 2, 15, 19200 }, // Punch Kick, 0.4 s
        { 1, 15, 23040 }, // Woodblock tom, 4 x 0.12 s
        { 0, 11, 14400 }, // shaker
        { 0, 12, 28800 }, // tambourine
        { 0, 13, 14400 }, // snap
    };
    for (const auto& c : cases)
        EXPECT_EQ (drumkits::render (c.kit, c.sound).getNumSamples(), c.samples)
            << drumkits::soundName (c.kit, c.sound);
}

TEST (DrumKitSynthesis, OutOfRangeKitsAndSoundsMapLikeTheTable)
{
    EXPECT_EQ (drumkits::soundName (5, 0), "Kick");
    EXPECT_EQ (drumkits::soundName (-1, 13), "Finger Snap");
    EXPECT_EQ (drumkits::soundName (2, 20), "Punch Kick");
    EXPECT_EQ (drumkits::soundName (1, -3), "Woodblock");
    EXPECT_TRUE (identical (drumkits::render (7, 3), drumkits::render (0, 3)));
    EXPECT_TRUE (identical (drumkits::render (2, 20), drumkits::render (2, 15)));
    EXPECT_TRUE (identical (drumkits::render (0, -1), drumkits::render (0, 15)));
    EXPECT_EQ (drumkits::kitNames(), juce::StringArray ({ "Acoustic Kit", "Pop Kit", "Trap Kit" }));
}

TEST (DrumKitSynthesis, PitchedSoundsSettleOnTheirFrequencies)
{
    // The 808 kick glides down to 46 Hz; its tail (after 0.5 s) sits there.
    const auto kick = drumkits::render (2, 0);
    EXPECT_NEAR (strongestFrequency (kick.getReadPointer (0, 24000), 48000, 30, 80, 0.5), 46.0, 1.0);

    // Floor tom: 95 Hz once the 40 ms pitch drop is over.
    const auto tom = drumkits::render (0, 6);
    EXPECT_NEAR (strongestFrequency (tom.getReadPointer (0, 9600), 24000, 60, 200, 0.5), 95.0, 1.5);

    // Rim tone at 1800 Hz.
    const auto rim = drumkits::render (0, 5);
    EXPECT_NEAR (strongestFrequency (rim.getReadPointer (0), 4800, 1000, 3000, 5), 1800.0, 15.0);
}

TEST (DrumKitSynthesis, DifferentSeedsGiveDifferentNoise)
{
    // The tom's seed argument picks its noise.
    const auto a = drumkits::tom (5, 200, 0.2, 0.4);
    const auto b = drumkits::tom (12, 200, 0.2, 0.4);
    EXPECT_FALSE (identical (a, b));
}
