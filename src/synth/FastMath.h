#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Branch-free approximations that vectorise inside simple loops. Their error stays near float
// precision: below 1e-7 absolute for sine and tanh, below 2e-7 relative for exp2.
//
// They have internal linkage: the voice kernels include them in units built for different
// instruction sets, and a wide unit's copy must never stand in for another's at link time.

namespace fastmath
{
namespace
{
constexpr float twoPi = 6.28318530717958647692f;

/** 2^n for an integer n in the normal float range, built from the exponent bits. */
inline float pow2Int (int n)
{
    const std::int32_t bits = (n + 127) << 23;
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

/** Nearest integer (ties away from zero) for |x| < 2^31, in a form that vectorises. */
inline int roundToInt (float x)
{
    return (int) (x + (x < 0.0f ? -0.5f : 0.5f));
}

/** 2^f − 1 for f in [−0.5, 0.5] (Taylor series of e^(f ln 2) to the 8th power). */
inline float exp2m1Reduced (float f)
{
    constexpr float c1 = 0.693147180559945f, c2 = 0.240226506959101f, c3 = 0.0555041086648216f,
                    c4 = 0.00961812910762848f, c5 = 0.00133335581464284f, c6 = 0.000154035303933816f,
                    c7 = 1.52527338040598e-05f, c8 = 1.32154867901443e-06f;
    return f * (c1 + f * (c2 + f * (c3 + f * (c4 + f * (c5 + f * (c6 + f * (c7 + f * c8)))))));
}

/** 2^x for x in about [−120, 120]. */
inline float exp2 (float x)
{
    const int n = roundToInt (x);
    return (exp2m1Reduced (x - (float) n) + 1.0f) * pow2Int (n);
}

/** sin(2π t) for t in [0, 1). */
inline float sin2pi (float t)
{
    float x = t - 0.5f; // sin(2πt) = −sin(2πx), x in [−0.5, 0.5)
    x = x > 0.25f ? 0.5f - x : x;
    x = x < -0.25f ? -0.5f - x : x;
    const float y = twoPi * x; // |y| <= π/2
    const float y2 = y * y;
    const float s =
        y * (1.0f + y2 * (-1.0f / 6.0f +
                          y2 * (1.0f / 120.0f + y2 * (-1.0f / 5040.0f + y2 * (1.0f / 362880.0f +
                                                                              y2 * (-1.0f / 39916800.0f))))));
    return -s;
}

/** tanh(x), accurate near zero as well as in the tails. */
inline float tanh (float x)
{
    // The builtin, not std::fabs: an unoptimised build would emit the library's inline function
    // as a shared symbol from each kernel unit.
    const float ax = __builtin_fabsf (x) < 9.0f ? __builtin_fabsf (x) : 9.0f;
    const float e = 2.0f * 1.44269504088896f * ax; // 2x in base 2
    const int n = roundToInt (e);
    const float scale = pow2Int (n);
    const float em1 =
        exp2m1Reduced (e - (float) n) * scale + (scale - 1.0f); // e^(2x) − 1 without cancellation
    const float t = em1 / (em1 + 2.0f);
    return x < 0.0f ? -t : t;
}
} // namespace
} // namespace fastmath
