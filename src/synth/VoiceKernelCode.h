#pragma once

// The body of a voice kernel. Each kernel translation unit includes this once, compiled for its
// own instruction set, so everything here has internal linkage: no function built for a wide
// instruction set may stand in for another unit's copy at link time.

#include "synth/FastMath.h"
#include "synth/VoiceKernel.h"

namespace
{
using voicekernel::runLength;

constexpr float minIncrement = 0.000001f;
constexpr float maxIncrement = 0.49f;

inline float clampIncrement (float x)
{
    return x < minIncrement ? minIncrement : (x > maxIncrement ? maxIncrement : x);
}

// Polynomial band-limiting correction around the wrap of a phase t with increment dt (given
// as its inverse): 2x − x² − 1 with x = t/dt just after the wrap, (x + 1)² with x = (t − 1)/dt
// just before it, 0 elsewhere.
inline float blep (float t, float invDt)
{
    const float x1 = t * invDt;  // t < dt  ⇔  x1 < 1
    const float x2 = x1 - invDt; // t > 1 − dt  ⇔  x2 > −1
    const float early = x1 * (2.0f - x1) - 1.0f;
    const float late = (x2 + 1.0f) * (x2 + 1.0f);
    return x1 < 1.0f ? early : (x2 > -1.0f ? late : 0.0f);
}

// Fractional part of a phase; t is never negative here, so truncation is the floor.
inline float wrapUnit (float t)
{
    return t - (float) (int) t;
}

inline float squareWave (float t, float invDt)
{
    const float naive = t < 0.5f ? 1.0f : -1.0f;
    return naive + blep (t, invDt) - blep (wrapUnit (t + 0.5f), invDt);
}

struct SineShape
{
    float operator() (float t, float) const { return fastmath::sin2pi (t); }
};

struct SawShape
{
    float operator() (float t, float invDt) const { return 2.0f * t - 1.0f - blep (t, invDt); }
};

struct SquareShape
{
    float operator() (float t, float invDt) const { return squareWave (t, invDt); }
};

// One copy over a run whose increments stay inside their limits: every phase follows from the
// start phase and the running sum of the base increments, so the loop carries no dependency.
template <typename Shape>
float addLinearCopy (Shape shape, float t0, float ratio, const voicekernel::PitchRun& pitch, float gainL,
                     float gainR, float* __restrict sumL, float* __restrict sumR)
{
    // The loop always covers a whole run: a constant trip count vectorises without prologue or
    // epilogue, and the samples past the end of a short run are simply not used.
    const float* __restrict invBase = pitch.invBase;
    const float* __restrict offset = pitch.offset;
    const float invRatio = 1.0f / ratio;
    for (int i = 0; i < runLength; ++i)
    {
        const float t = wrapUnit (t0 + ratio * offset[i]);
        const float v = shape (t, invRatio * invBase[i]);
        sumL[i] += v * gainL;
        sumR[i] += v * gainR;
    }
    const int last = pitch.length - 1;
    return wrapUnit (t0 + ratio * (offset[last] + pitch.base[last]));
}

void addOscillator (voicekernel::Copies& c, int wave, int numCopies, const voicekernel::PitchRun& pitch,
                    float* __restrict sumL, float* __restrict sumR)
{
    const int length = pitch.length;
    const float* __restrict base = pitch.base;
    const float* __restrict invBase = pitch.invBase;
    const float* __restrict phaseOffset = pitch.offset;

    alignas (64) float t[runLength];
    alignas (64) float dt[runLength];
    alignas (64) float invDt[runLength];
    alignas (64) float value[runLength];

    for (int j = 0; j < numCopies; ++j)
    {
        const float ratio = c.ratio[j];
        const float t0 = c.phase[j];
        const float gL = c.gainL[j];
        const float gR = c.gainR[j];
        const bool linear = ratio * pitch.maxBase <= maxIncrement && ratio * pitch.minBase >= minIncrement;

        if (linear && wave != 3)
        {
            if (wave == 0)
                c.phase[j] = addLinearCopy (SineShape{}, t0, ratio, pitch, gL, gR, sumL, sumR);
            else if (wave == 1)
                c.phase[j] = addLinearCopy (SawShape{}, t0, ratio, pitch, gL, gR, sumL, sumR);
            else
                c.phase[j] = addLinearCopy (SquareShape{}, t0, ratio, pitch, gL, gR, sumL, sumR);
            continue;
        }

        if (linear)
        {
            const float invRatio = 1.0f / ratio;
            for (int i = 0; i < length; ++i)
            {
                dt[i] = ratio * base[i];
                invDt[i] = invRatio * invBase[i];
                t[i] = wrapUnit (t0 + ratio * phaseOffset[i]);
            }
            c.phase[j] = wrapUnit (t0 + ratio * (phaseOffset[length - 1] + base[length - 1]));
        }
        else
        {
            // Increments at their limits: step the phase sample by sample.
            float phase = t0;
            for (int i = 0; i < length; ++i)
            {
                dt[i] = clampIncrement (ratio * base[i]);
                invDt[i] = 1.0f / dt[i];
                t[i] = phase;
                phase += dt[i];
                if (phase >= 1.0f)
                    phase -= 1.0f;
            }
            c.phase[j] = phase;
        }

        switch (wave)
        {
        case 0:
            for (int i = 0; i < length; ++i)
                value[i] = SineShape{}(t[i], invDt[i]);
            break;
        case 1:
            for (int i = 0; i < length; ++i)
                value[i] = SawShape{}(t[i], invDt[i]);
            break;
        case 2:
            for (int i = 0; i < length; ++i)
                value[i] = SquareShape{}(t[i], invDt[i]);
            break;
        default:
        {
            // Triangle: the band-limited square, leakily integrated.
            for (int i = 0; i < length; ++i)
                value[i] = squareWave (t[i], invDt[i]);
            float v = c.triangle[j];
            for (int i = 0; i < length; ++i)
            {
                v = 4.0f * dt[i] * value[i] + (1.0f - 0.5f * dt[i]) * v;
                value[i] = v;
            }
            c.triangle[j] = v;
            break;
        }
        }

        for (int i = 0; i < length; ++i)
        {
            sumL[i] += value[i] * gL;
            sumR[i] += value[i] * gR;
        }
    }
}

// Left and right ride in the lanes of one vector through the filter and the DC blocker: each lane
// does exactly the scalar arithmetic, for both channels in one instruction. (The upper two float
// lanes carry zeros.)
typedef float Floats __attribute__ ((vector_size (16)));
typedef double Doubles __attribute__ ((vector_size (16)));

inline Floats pairOf (float left, float right)
{
    return Floats{ left, right, 0.0f, 0.0f };
}

inline Doubles widen (Floats x)
{
    return Doubles{ (double) x[0], (double) x[1] };
}

// The state-variable filter's update, expanded so that each new state is a weighted sum of the
// old ones: the same filter with a shorter dependency chain from sample to sample.
//   low = a2 s1 + (1 − a3) s2 + a3 x
//   s1' = (2 a1 − 1) s1 − 2 a2 s2 + 2 a2 x
//   s2' = 2 a2 s1 + (1 − 2 a3) s2 + 2 a3 x
struct FilterStep
{
    explicit FilterStep (const voicekernel::Filter& f)
        : a2 (splat (f.a2)), a3 (splat (f.a3)), c2 (splat (1.0f - f.a3)), k11 (splat (2.0f * f.a1 - 1.0f)),
          k12 (splat (-2.0f * f.a2)), k21 (splat (2.0f * f.a2)), k22 (splat (1.0f - 2.0f * f.a3)),
          b1 (splat (2.0f * f.a2)), b2 (splat (2.0f * f.a3))
    {
    }

    static Floats splat (float v) { return Floats{ v, v, v, v }; }

    // Filters x with state (s1, s2) and returns the low-pass output.
    Floats operator() (Floats x, Floats& s1, Floats& s2) const
    {
        const Floats low = a2 * s1 + c2 * s2 + a3 * x;
        const Floats n1 = k11 * s1 + k12 * s2 + b1 * x;
        const Floats n2 = k21 * s1 + k22 * s2 + b2 * x;
        s1 = n1;
        s2 = n2;
        return low;
    }

    Floats a2, a3, c2, k11, k12, k21, k22, b1, b2;
};

struct DcStep
{
    explicit DcStep (const voicekernel::DcFilter& dc)
        : b0 (splat (dc.b0)), b1 (splat (dc.b1)), b2 (splat (dc.b2)), a1 (splat (dc.a1)), a2 (splat (dc.a2))
    {
    }

    static Doubles splat (double v) { return Doubles{ v, v }; }

    Doubles operator() (Doubles x, Doubles& z1, Doubles& z2) const
    {
        const Doubles y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    Doubles b0, b1, b2, a1, a2;
};

void shape (voicekernel::Filter& filter, voicekernel::Drive drive, voicekernel::DcFilter& dc,
            float* __restrict left, float* __restrict right, int length)
{
    const FilterStep svf (filter);
    const DcStep blocker (dc);
    Floats s1 = pairOf (filter.s1[0], filter.s1[1]), s2 = pairOf (filter.s2[0], filter.s2[1]);
    Doubles z1{ dc.l1, dc.r1 }, z2{ dc.l2, dc.r2 };

    if (drive.gain > 0.0f)
    {
        for (int i = 0; i < length; ++i)
        {
            const Floats y = svf (pairOf (left[i], right[i]), s1, s2);
            left[i] = y[0];
            right[i] = y[1];
        }

        const float h = drive.gain, makeUp = drive.makeUp;
        for (int i = 0; i < runLength; ++i)
        {
            left[i] = fastmath::tanh (h * left[i]) * makeUp;
            right[i] = fastmath::tanh (h * right[i]) * makeUp;
        }

        for (int i = 0; i < length; ++i)
        {
            const Doubles y = blocker (Doubles{ (double) left[i], (double) right[i] }, z1, z2);
            left[i] = (float) y[0];
            right[i] = (float) y[1];
        }
    }
    else
    {
        // Filter and DC blocker in one pass: their dependency chains overlap.
        for (int i = 0; i < length; ++i)
        {
            const Doubles y = blocker (widen (svf (pairOf (left[i], right[i]), s1, s2)), z1, z2);
            left[i] = (float) y[0];
            right[i] = (float) y[1];
        }
    }

    filter.s1[0] = s1[0];
    filter.s1[1] = s1[1];
    filter.s2[0] = s2[0];
    filter.s2[1] = s2[1];
    dc.l1 = z1[0];
    dc.r1 = z1[1];
    dc.l2 = z2[0];
    dc.r2 = z2[1];
}
} // namespace
