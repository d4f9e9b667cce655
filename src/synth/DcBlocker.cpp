#include "synth/DcBlocker.h"

#include <cmath>

void DcBlocker::prepare (double sampleRate) noexcept
{
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const double gd = std::tan (3.14159265358979323846 * cutoffHz / rate);
    const double k = std::sqrt (2.0); // Butterworth: Q = 1/sqrt(2)
    g = (float) gd;
    gk = (float) (gd + k);
    h = (float) (1.0 / (1.0 + gd * (gd + k)));
    reset();
}

void DcBlocker::process (float* left, float* right, int numSamples) noexcept
{
    float a = l1, b = l2, c = r1, d = r2;
    for (int i = 0; i < numSamples; ++i)
    {
        const float highL = (left[i] - gk * a - b) * h;
        const float highR = (right[i] - gk * c - d) * h;
        const float bandL = g * highL + a;
        const float bandR = g * highR + c;
        a = g * highL + bandL;
        c = g * highR + bandR;
        b += 2.0f * g * bandL;
        d += 2.0f * g * bandR;
        left[i] = highL;
        right[i] = highR;
    }
    l1 = a;
    l2 = b;
    r1 = c;
    r2 = d;
}
