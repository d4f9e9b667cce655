/*
 * Picks which compiled voice kernel runs on this machine. CPU features are detected once, on the
 * first call to features(), and kept in a function-local static; every call, cached or not, bumps
 * the counter that featureQueries reports. defaultPath keeps choosePath's first answer: the
 * environment override when parsePath accepts it and isSupported confirms it, else the widest
 * supported path. kernelFor maps a path to its kernel, falling back to the portable one.
 */
#include "synth/VoiceKernel.h"

#include "synth/kernels/KernelTables.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace voicekernel
{
namespace
{
// Atomic, so calls from several threads are all counted without a data race.
std::atomic<std::uint32_t> queries{ 0 };

struct Features
{
    bool avx2 = false, avx512 = false;
};

Features detectFeatures() noexcept
{
    // In builds without the wide kernels nothing is set, so isSupported rejects both wide paths
    // and only portable remains.
    Features f;
#if VELMORA_WIDE_KERNELS
    // The compiler's CPU query also checks that the operating system saves the wide registers.
    __builtin_cpu_init();
    f.avx2 = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    // avx512 is claimed only together with avx2, so the widest-first choice below never picks a
    // path whose base features are absent.
    f.avx512 = f.avx2 && __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl") &&
               __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512bw");
#endif
    return f;
}

const Features& features() noexcept
{
    // Counted before the static, so the first, detecting call is counted too.
    ++queries;
    static const Features f = detectFeatures();
    return f;
}

Path choosePath() noexcept
{
    // An empty value counts as unset; e.g. "avx512" on an AVX2-only CPU fails isSupported, prints
    // the warning and falls through to avx2.
    if (const char* forced = std::getenv ("VELMORA_VOICE_KERNEL"); forced != nullptr && *forced != 0)
    {
        Path path;
        if (parsePath (forced, path) && isSupported (path))
            return path;
        std::fprintf (stderr,
                      "VELMORA_VOICE_KERNEL=%s is not a voice kernel this CPU runs; using the widest one\n",
                      forced);
    }
    const auto& f = features();
    return f.avx512 ? Path::avx512 : (f.avx2 ? Path::avx2 : Path::portable);
}
} // namespace

const char* pathName (Path path) noexcept
{
    switch (path)
    {
    case Path::avx2:
        return "avx2";
    case Path::avx512:
        return "avx512";
    case Path::portable:
        break;
    }
    return "portable";
}

bool parsePath (const char* text, Path& path) noexcept
{
    for (auto candidate : { Path::portable, Path::avx2, Path::avx512 })
    {
        // A null text matches no name, so the result is false and path is left untouched.
        if (text != nullptr && std::strcmp (text, pathName (candidate)) == 0)
        {
            path = candidate;
            return true;
        }
    }
    return false;
}

bool isSupported (Path path) noexcept
{
    switch (path)
    {
    case Path::avx2:
        return features().avx2;
    case Path::avx512:
        return features().avx512;
    case Path::portable:
        break;
    }
    return true;
}

Path defaultPath() noexcept
{
    // Fixed for the process after the first call; later changes to the environment are not seen.
    static const Path chosen = choosePath();
    return chosen;
}

const Kernel& kernelFor (Path path) noexcept
{
#if VELMORA_WIDE_KERNELS
    // Support is checked again, so an explicit path the CPU lacks drops to portable rather than to
    // the next narrower path.
    if (path == Path::avx512 && isSupported (path))
        return avx512Kernel;
    if (path == Path::avx2 && isSupported (path))
        return avx2Kernel;
#else
    (void) path;
#endif
    return portableKernel;
}

std::uint32_t featureQueries() noexcept
{
    return queries.load();
}
} // namespace voicekernel
