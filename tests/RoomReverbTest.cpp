// The synth's room against the framework reverb it replaced, sample for sample.
#include "synth/RoomReverb.h"
#include "support/AudioAnalysis.h"

#include <gtest/gtest.h>

namespace
{
struct Pair
{
    explicit Pair (double rate)
    {
        theirs.setSampleRate (rate);
        theirs.reset();
        ours.prepare (rate);
    }

    void setParameters (float room, float damping, float wet, float dry, float width)
    {
        juce::Reverb::Parameters p;
        p.roomSize = room;
        p.damping = damping;
        p.wetLevel = wet;
        p.dryLevel = dry;
        p.width = width;
        theirs.setParameters (p);
        ours.setParameters ({ room, damping, wet, dry, width });
    }

    /** Runs both on the same input; the outputs are left in a and b. */
    void process (juce::Random& random, int numSamples, float level)
    {
        a.setSize (2, numSamples, false, false, true);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                a.setSample (c, i, level * (random.nextFloat() * 2.0f - 1.0f));
        b.makeCopyOf (a, true);
        theirs.processStereo (a.getWritePointer (0), a.getWritePointer (1), numSamples);
        ours.processStereo (b.getWritePointer (0), b.getWritePointer (1), numSamples);
    }

    bool identical() const { return analysis::sameSamples (a, b); }

    bool equalValues() const
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (! (a.getSample (c, i) == b.getSample (c, i)))
                    return false;
        return true;
    }

    juce::Reverb theirs;
    RoomReverb ours;
    juce::AudioBuffer<float> a, b;
};

constexpr int blockSizes[] = { 1, 17, 64, 512, 1003 };
} // namespace

TEST (RoomReverb, IsTheFrameworkReverbOverParameterSweeps)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        Pair pair (rate);
        juce::Random random (7);
        for (int block = 0; block < 400; ++block)
        {
            // New settings every few blocks (some mid-ramp), the wet level never at zero; bursts
            // and silences, so tails ring out and denormal-sized values pass through.
            if (block % 3 == 0)
                pair.setParameters (random.nextFloat(), random.nextFloat(), 0.01f + random.nextFloat(),
                                    random.nextFloat(), random.nextFloat());
            const float level = block % 7 < 3 ? 0.0f : random.nextFloat();
            pair.process (random, blockSizes[block % 5], level);
            ASSERT_TRUE (pair.identical()) << "block " << block << " at " << rate << " Hz";
        }
    }
}

TEST (RoomReverb, SleepsAtZeroWetAndWakesAsAClearedFrameworkReverb)
{
    Pair pair (48000.0);
    juce::Random random (11);
    pair.setParameters (0.8f, 0.45f, 0.4f, 0.9f, 1.0f);
    for (int block = 0; block < 20; ++block)
        pair.process (random, 512, 0.5f);
    ASSERT_TRUE (pair.identical());

    // The wet level ramps to zero; once it has settled the room sleeps, and its output (the dry
    // signal) equals the framework's, whose room still runs behind its zero wet gain. (Equal as
    // values: where the dry sample is -0 the framework's zero room terms decide the zero's sign.)
    pair.setParameters (0.55f, 0.45f, 0.0f, 1.0f, 1.0f);
    for (int block = 0; block < 40; ++block)
    {
        pair.process (random, blockSizes[block % 5], 0.5f);
        EXPECT_TRUE (pair.equalValues()) << "block " << block;
    }
    EXPECT_TRUE (pair.ours.isAsleep());

    // Waking: the room starts from silence, exactly as the framework's would from a reset.
    pair.theirs.reset();
    pair.setParameters (0.7f, 0.3f, 0.5f, 0.8f, 0.6f);
    for (int block = 0; block < 60; ++block)
    {
        pair.process (random, blockSizes[block % 5], block < 30 ? 0.5f : 0.0f);
        ASSERT_TRUE (pair.identical()) << "block " << block;
    }
    EXPECT_FALSE (pair.ours.isAsleep());
}
