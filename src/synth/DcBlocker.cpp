#include "synth/DcBlocker.h"

#include <cmath>

void DcBlocker::prepare (double sampleRate) noexcept
{
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    pole = (float) std::exp (-2.0 * 3.14159265358979323846 * cutoffHz / rate);
    reset();
}

void DcBlocker::process (float* left, float* right, int numSamples) noexcept
{
    float xl = inL, xr = inR, yl = outL, yr = outR;
    for (int i = 0; i < numSamples; ++i)
    {
        const float l = left[i], r = right[i];
        yl = l - xl + pole * yl;
        yr = r - xr + pole * yr;
        xl = l;
        xr = r;
        left[i] = yl;
        right[i] = yr;
    }
    inL = xl;
    inR = xr;
    outL = yl;
    outR = yr;
}
