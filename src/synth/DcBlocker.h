#pragma once

/** A first-order high-pass far below hearing, for one voice's stereo signal. Drive on resonant,
    asymmetric waveforms leaves a DC offset and sub-sonic drift that would eat headroom and thump
    through the effects. At 2 Hz the response is down 0.04 dB at 20 Hz.

    First order on purpose: each sample depends on the previous one through a single multiply-add,
    so the filter costs a fraction of a second-order section on every voice. */
class DcBlocker
{
public:
    static constexpr double cutoffHz = 2.0;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept { inL = inR = outL = outR = 0.0f; }

    /** Filters a stereo pair of runs in place. */
    void process (float* left, float* right, int numSamples) noexcept;

private:
    float pole = 0.0f;
    float inL = 0.0f, inR = 0.0f, outL = 0.0f, outR = 0.0f;
};
