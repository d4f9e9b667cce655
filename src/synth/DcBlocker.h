#pragma once

/** A second-order Butterworth high-pass far below hearing, for one voice's stereo signal. Drive on
    resonant, asymmetric waveforms leaves a DC offset and sub-sonic drift that would eat headroom
    and thump through the effects. At 5 Hz the response is down 0.02 dB at 20 Hz and 28 dB at 1 Hz.

    A trapezoidal state-variable filter, which stays accurate with its poles this close to DC. */
class DcBlocker
{
public:
    static constexpr double cutoffHz = 5.0;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept { l1 = l2 = r1 = r2 = 0.0f; }

    /** Filters a stereo pair of runs in place. */
    void process (float* left, float* right, int numSamples) noexcept;

private:
    float g = 0.0f, gk = 0.0f, h = 0.0f;
    float l1 = 0.0f, l2 = 0.0f, r1 = 0.0f, r2 = 0.0f;
};
