#include "synth/DcBlocker.h"

#include <cmath>

void DcBlocker::prepare (double sampleRate) noexcept
{
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const double g = std::tan (3.14159265358979323846 * cutoffHz / rate);
    const double k = std::sqrt (2.0); // Butterworth: Q = 1/sqrt(2)
    const double h = 1.0 / (1.0 + g * (g + k));

    // The trapezoidal state-variable filter:
    //   high = h (x - (g + k) s1 - s2),  band = g high + s1,  low = g band + s2,
    //   s1' = 2 band - s1,  s2' = 2 low - s2,
    // expanded in x, s1 and s2.
    hx = h;
    ha = (-h * (g + k));
    hb = -h;
    ax = (2.0 * g * h);
    aa = (1.0 - 2.0 * g * h * (g + k));
    ab = (-2.0 * g * h);
    bx = (2.0 * g * g * h);
    ba = (2.0 * g - 2.0 * g * g * h * (g + k));
    bb = (1.0 - 2.0 * g * g * h);
    reset();
}

void DcBlocker::process (float* left, float* right, int numSamples) noexcept
{
    double a = l1, b = l2, c = r1, d = r2;
    for (int i = 0; i < numSamples; ++i)
    {
        const double xl = (double) left[i], xr = (double) right[i];
        left[i] = (float) (hx * xl + ha * a + hb * b);
        right[i] = (float) (hx * xr + ha * c + hb * d);
        const double na = ax * xl + aa * a + ab * b;
        const double nb = bx * xl + ba * a + bb * b;
        const double nc = ax * xr + aa * c + ab * d;
        const double nd = bx * xr + ba * c + bb * d;
        a = na;
        b = nb;
        c = nc;
        d = nd;
    }
    l1 = a;
    l2 = b;
    r1 = c;
    r2 = d;
}
