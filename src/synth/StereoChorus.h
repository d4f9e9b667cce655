#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** The synth's chorus: one sine LFO sweeping a linearly interpolated delay on each side, mixed with
    the dry signal. Sample for sample the framework's juce::dsp::Chorus (same controls, start-up
    ramps, smoothing and interpolation), which earlier versions ran and whose sound saved presets
    rely on; it keeps one ring position for both sides, steps it without a division per sample
    and needs no scratch sized to the host's block. */
class StereoChorus
{
public:
    StereoChorus();

    /** Allocates the delay lines for a rate and starts over, as the framework's prepare() does. */
    void prepare (double sampleRate);
    void reset() noexcept;

    void setRate (float hz) noexcept;
    void setDepth (float newDepth) noexcept;
    void setCentreDelay (float ms) noexcept;
    void setFeedback (float newFeedback) noexcept;
    void setMix (float newMix) noexcept;

    void process (float* left, float* right, int numSamples) noexcept;

private:
    void update() noexcept;
    void processChunk (float* left, float* right, int numSamples) noexcept;

    static constexpr float maxDepth = 1.0f, maxCentreDelayMs = 100.0f, lfoVolume = 0.5f,
                           maxModulationMs = 20.0f;

    double sampleRate = 44100.0;
    float rate = 1.0f, depth = 0.25f, feedback = 0.0f, mix = 0.5f, centreDelay = 7.0f;

    float lfoPhase = 0.0f, lfoRate = 48000.0f; // the LFO keeps its rate in single precision
    juce::SmoothedValue<float> lfoFrequency{ 440.0f };
    juce::SmoothedValue<float> lfoDepth;
    std::array<juce::SmoothedValue<float>, 2> feedbackGain;
    juce::SmoothedValue<float> dryGain, wetGain;

    std::array<std::vector<float>, 2> lines;
    int lineSize = 4, position = 0;
    std::array<float, 2> lastOutput{};
};
