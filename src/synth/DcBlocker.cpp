/*
 * Computes the high-pass biquad coefficients from the cutoff and sample rate, using 44.1 kHz when
 * the rate is not positive, then clears both channels' history.
 */
#include "synth/DcBlocker.h"

#include <cmath>

void DcBlocker::prepare (double sampleRate) noexcept
{
    // Bilinear-transformed Butterworth high-pass (Q = 1/sqrt(2)).
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const double k = std::tan (3.14159265358979323846 * cutoffHz / rate);
    const double root2 = std::sqrt (2.0);
    const double norm = 1.0 / (1.0 + root2 * k + k * k);
    state.b0 = norm;
    state.b1 = -2.0 * norm;
    state.b2 = norm;
    state.a1 = 2.0 * (k * k - 1.0) * norm;
    state.a2 = (1.0 - root2 * k + k * k) * norm;
    reset();
}
