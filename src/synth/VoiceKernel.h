#pragma once

#include <cstdint>

/** The voice's per-sample work (oscillators with their unison copies, the filter, drive and DC
    blocker), compiled once per instruction set and chosen at run time.

    The same source is built as a portable path and, on x86-64, as AVX2+FMA and AVX-512 paths in
    their own translation units, without floating-point contraction: every path computes the same
    operations in the same order and gives the same samples, only more of them per instruction.
    The choice is made when a voice is built (never on the audio thread); VELMORA_VOICE_KERNEL
    ("portable", "avx2" or "avx512") forces a path the CPU supports. */
namespace voicekernel
{
constexpr int runLength = 16; // samples per run: the filter coefficients are updated between runs
constexpr int maxUnison = 7;

/** One oscillator's unison copies. */
struct Copies
{
    alignas (32) float phase[maxUnison];
    alignas (32) float triangle[maxUnison];
    alignas (32) float ratio[maxUnison];
    alignas (32) float gainL[maxUnison];
    alignas (32) float gainR[maxUnison];
};

/** The pitch of a run: the base phase increment per sample (cycles), its inverse, and the
    increments summed from the run's start. Entries past `length` repeat the last sample's pitch. */
struct PitchRun
{
    alignas (64) float base[runLength];
    alignas (64) float invBase[runLength];
    alignas (64) float offset[runLength];
    float minBase = 0.0f, maxBase = 0.0f; // over the run's first `length` samples
    int length = 0;
};

/** The state-variable low-pass filter's coefficients and its left and right state. */
struct Filter
{
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float s1[2] = {}, s2[2] = {};
};

/** A second-order high-pass in transposed direct form, in double precision. */
struct DcFilter
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double l1 = 0.0, l2 = 0.0, r1 = 0.0, r2 = 0.0;
};

/** Drive: tanh (gain x) x makeUp; off when gain is 0. */
struct Drive
{
    float gain = 0.0f, makeUp = 1.0f;
};

struct Kernel
{
    const char* name;

    /** Adds one oscillator's copies of a waveform (0 sine, 1 saw, 2 square, 3 triangle) over a
        whole run to sumL/sumR (runLength entries each) and advances their phases. */
    void (*addOscillator) (Copies& copies, int wave, int numCopies, const PitchRun& pitch, float* sumL,
                           float* sumR);

    /** Filters, drives and DC-blocks a run in place; all of runLength entries may be written. */
    void (*shape) (Filter& filter, Drive drive, DcFilter& dc, float* left, float* right, int length);
};

enum class Path
{
    portable,
    avx2,
    avx512
};

const char* pathName (Path path) noexcept;

/** Reads "portable", "avx2" or "avx512"; false for anything else. */
bool parsePath (const char* text, Path& path) noexcept;

/** Whether this CPU (and its operating system) runs a path; the answer is worked out once. */
bool isSupported (Path path) noexcept;

/** The path voices use unless told otherwise: VELMORA_VOICE_KERNEL when it names a supported
    path, else the widest the CPU supports. Worked out once, on the first call. */
Path defaultPath() noexcept;

/** The kernel of a path; a path the CPU lacks (or this build has not) gives the portable one. */
const Kernel& kernelFor (Path path) noexcept;

/** How many times the CPU's features have been asked for (they are detected on the first). The
    audio thread never asks: voices hold their kernel. */
std::uint32_t featureQueries() noexcept;
} // namespace voicekernel
