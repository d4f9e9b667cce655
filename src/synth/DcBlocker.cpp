#include "synth/DcBlocker.h"

#include <cmath>

void DcBlocker::prepare (double sampleRate) noexcept
{
    // Bilinear-transformed Butterworth high-pass (Q = 1/sqrt(2)).
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const double k = std::tan (3.14159265358979323846 * cutoffHz / rate);
    const double root2 = std::sqrt (2.0);
    const double norm = 1.0 / (1.0 + root2 * k + k * k);
    b0 = norm;
    b1 = -2.0 * norm;
    b2 = norm;
    a1 = 2.0 * (k * k - 1.0) * norm;
    a2 = (1.0 - root2 * k + k * k) * norm;
    reset();
}

void DcBlocker::process (float* left, float* right, int numSamples) noexcept
{
    double sl1 = l1, sl2 = l2, sr1 = r1, sr2 = r2;
    for (int i = 0; i < numSamples; ++i)
    {
        const double xl = left[i], xr = right[i];
        const double yl = b0 * xl + sl1;
        const double yr = b0 * xr + sr1;
        sl1 = b1 * xl - a1 * yl + sl2;
        sr1 = b1 * xr - a1 * yr + sr2;
        sl2 = b2 * xl - a2 * yl;
        sr2 = b2 * xr - a2 * yr;
        left[i] = (float) yl;
        right[i] = (float) yr;
    }
    l1 = sl1;
    l2 = sl2;
    r1 = sr1;
    r2 = sr2;
}
