#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** The synth's stereo room: eight parallel damped combs into four series all-passes per side, the
    right side's delays a little longer. Sample for sample the framework's juce::Reverb with
    freeze off (same tunings, smoothing, gains and denormal guard), which earlier versions ran and
    whose sound saved presets rely on. Each side's eight combs share one interleaved delay line
    and are worked four at a time; the all-passes work left and right together. Every lane does
    the scalar arithmetic, so nothing is rounded differently.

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

    typedef float Floats __attribute__ ((vector_size (16)));

private:
    /** Delay lines of different lengths in the lanes of one buffer: rows of `lanes` samples, each
        row written at `time` and again `span` rows later, so that every lane reads its delayed
        sample at row time + span - length without wrapping. */
    template <int lanes> struct Lines
    {
        float* rows = nullptr; // 2 x span rows
        int span = 0, time = 0;
        std::array<int, lanes> readOffset{}; // span - length of each lane

        const float* readRow() const noexcept { return rows + (size_t) time * lanes; }
        void write (const float* values) noexcept;
        void advance() noexcept { time = time + 1 == span ? 0 : time + 1; }
    };

    struct CombBank
    {
        Lines<8> lines;
        Floats lastLow{}, lastHigh{}; // the combs' damping filters
    };

    template <bool settled> void run (float* left, float* right, int numSamples) noexcept;
    void sleep (float* left, float* right, int numSamples) noexcept;

    static constexpr int numCombs = 8, numAllPasses = 4;

    std::vector<float> storage;
    std::array<CombBank, 2> combs;                // left, right
    std::array<Lines<2>, numAllPasses> allPasses; // the left and right all-pass of each stage

    static constexpr float inputGain = 0.015f;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
    bool asleep = false;
};
