// The synth's chorus against the framework chorus it replaced, sample for sample.
#include "synth/StereoChorus.h"
#include "support/AudioAnalysis.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

namespace
{
// ChorusPair holds the framework chorus and StereoChorus side by side so every setting and every
// block reaches both in the same order; any difference in their internal state then shows up as a
// mismatched output sample.
struct ChorusPair
{
    ChorusPair (double rate, int maxBlock) { prepare (rate, maxBlock); }

    // Both get the same rate. The framework chorus also takes two channels and maxBlock as its
    // largest block, so no block passed to process may be longer than maxBlock; the test's largest
    // block, 512, equals it.
    void prepare (double rate, int maxBlock)
    {
        theirs.prepare ({ rate, (juce::uint32) maxBlock, 2 });
        ours.prepare (rate);
    }

    // A generic lambda lets one body call the same-named setters on the two unrelated types. The
    // framework chorus is always called first, then ours, with identical arguments.
    template <typename Fn> void both (Fn&& fn)
    {
        fn (theirs);
        fn (ours);
    }

    /** Runs both on the same noise (with silences); true when every output bit matches. */
    bool process (juce::Random& random, int numSamples, float level)
    {
        // Two channels of uniform noise in -level..level are built once, then copied into b. Each
        // chorus therefore processes identical input in place, and the random draws are shared
        // rather than made per chorus.
        juce::AudioBuffer<float> a (2, numSamples);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                a.setSample (c, i, level * (random.nextFloat() * 2.0f - 1.0f));
        juce::AudioBuffer<float> b (a);

        juce::dsp::AudioBlock<float> block (a);
        theirs.process (juce::dsp::ProcessContextReplacing<float> (block));
        ours.process (b.getWritePointer (0), b.getWritePointer (1), numSamples);

        return analysis::sameSamples (a, b);
    }

    juce::dsp::Chorus<float> theirs;
    StereoChorus ours;
};
} // namespace

TEST (StereoChorus, IsTheFrameworkChorusFromStartUpThroughSweeps)
{
    // Block sizes cycle with block % 4, so single samples, an odd length, 64 and the prepared
    // maximum all occur.
    constexpr int blockSizes[] = { 1, 31, 64, 512 };
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        ChorusPair pair (rate, 512);
        // A fixed seed makes the noise and every randomised setting repeat from run to run.
        juce::Random random (5);

        // The synth's settings, made right after preparing: the start-up ramps included.
        pair.both (
            [] (auto& c)
            {
                c.setRate (0.8f);
                c.setDepth (0.35f);
                c.setCentreDelay (8.0f);
                c.setFeedback (0.0f);
            });
        for (int block = 0; block < 300; ++block)
        {
            if (block == 150)
                pair.prepare (rate, 512); // a host preparing again mid-session

            if (block % 4 == 0)
            {
                // The mix changes every fourth block, within 0..0.5, so mix changes keep arriving
                // throughout the run.
                const float mix = random.nextFloat() * 0.5f;
                pair.both ([mix] (auto& c) { c.setMix (mix); });
            }
            if (block % 50 == 25)
            {
                // Every control the chorus has, including the ones the synth holds fixed.
                const float hz = 0.1f + 5.0f * random.nextFloat(), depth = random.nextFloat();
                // Centre delay ranges from 1 to 31 and feedback from -0.9 to 0.9; these changes
                // fall on blocks 25, 75, 125 and so on.
                const float centre = 1.0f + 30.0f * random.nextFloat(),
                            feedback = random.nextFloat() * 1.8f - 0.9f;
                pair.both (
                    [=] (auto& c)
                    {
                        c.setRate (hz);
                        c.setDepth (depth);
                        c.setCentreDelay (centre);
                        c.setFeedback (feedback);
                    });
            }
            // Blocks with block % 9 below 2 (0, 1, 9, 10, ...) are silent, so the output on zero
            // input must also match.
            const float level = block % 9 < 2 ? 0.0f : random.nextFloat();
            ASSERT_TRUE (pair.process (random, blockSizes[block % 4], level))
                << "block " << block << " at " << rate << " Hz";
        }
    }
}
