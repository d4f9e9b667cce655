#pragma once

/** A second-order Butterworth high-pass far below hearing, for one voice's stereo signal. Drive on
    resonant, asymmetric waveforms leaves a DC offset and sub-sonic drift that would eat headroom
    and thump through the effects. At 5 Hz the response is down 0.02 dB at 20 Hz and 28 dB at 1 Hz.

    Transposed direct form in double precision: with its poles this close to DC a float biquad
    would drown in its own rounding noise, and the double form carries a short dependency chain
    (two multiply-adds a sample), which keeps it cheap on every voice. */
class DcBlocker
{
public:
    static constexpr double cutoffHz = 5.0;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept { l1 = l2 = r1 = r2 = 0.0; }

    /** Filters a stereo pair of runs in place. */
    void process (float* left, float* right, int numSamples) noexcept;

private:
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double l1 = 0.0, l2 = 0.0, r1 = 0.0, r2 = 0.0;
};
