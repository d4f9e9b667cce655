#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** The synth's stereo room: eight parallel damped combs into four series all-passes per side, the
    right side's delays a little longer. Sample for sample the framework's juce::Reverb with
    freeze off (same tunings, smoothing, gains and denormal guard), which earlier versions ran and
    whose sound saved presets rely on; it steps its delay lines without a division per sample.

    When the wet level is zero and settled, nothing of the room reaches the output: the room
    sleeps (its delay lines cleared, its work skipped) and wakes silent when the level rises. */
class RoomReverb
{
public:
    /** The framework's parameters and defaults (a new reverb ramps from these). */
    struct Parameters
    {
        float roomSize = 0.5f;
        float damping = 0.5f;
        float wetLevel = 0.33f;
        float dryLevel = 0.4f;
        float width = 1.0f;
    };

    RoomReverb();

    /** Sizes the delay lines for a rate (allocates) and clears them. */
    void prepare (double sampleRate);
    void reset() noexcept;

    void setParameters (const Parameters& newParameters) noexcept;
    void processStereo (float* left, float* right, int numSamples) noexcept;

    bool isAsleep() const noexcept { return asleep; }

private:
    struct Line
    {
        float* buffer = nullptr;
        int size = 0, index = 0;
        float last = 0.0f; // the comb's damping filter
    };

    template <bool settled> void run (float* left, float* right, int numSamples) noexcept;
    void sleep (float* left, float* right, int numSamples) noexcept;

    static constexpr int numCombs = 8, numAllPasses = 4;

    std::vector<float> storage;
    std::array<std::array<Line, numCombs>, 2> combs;
    std::array<std::array<Line, numAllPasses>, 2> allPasses;

    static constexpr float inputGain = 0.015f;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
    bool asleep = false;
};
