#pragma once

/** A second-order Butterworth high-pass far below hearing, for one voice's stereo signal. Drive on
    resonant, asymmetric waveforms leaves a DC offset and sub-sonic drift that would eat headroom
    and thump through the effects. At 5 Hz the response is down 0.02 dB at 20 Hz and 28 dB at 1 Hz.

    A trapezoidal state-variable filter in double precision: with the poles this close to DC its
    coefficients differ from 1 by less than a float can resolve. */
class DcBlocker
{
public:
    static constexpr double cutoffHz = 5.0;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept { l1 = l2 = r1 = r2 = 0.0; }

    /** Filters a stereo pair of runs in place. */
    void process (float* left, float* right, int numSamples) noexcept;

private:
    // The filter's update written as a weighted sum of the old states and the input, so each new
    // state is one multiply-add layer away from the old ones: a short chain from sample to sample.
    double hx = 1.0, ha = 0.0, hb = 0.0; // high = hx x + ha s1 + hb s2
    double ax = 0.0, aa = 1.0, ab = 0.0; // s1' = ax x + aa s1 + ab s2
    double bx = 0.0, ba = 0.0, bb = 1.0; // s2' = bx x + ba s1 + bb s2
    double l1 = 0.0, l2 = 0.0, r1 = 0.0, r2 = 0.0;
};
