#include "support/LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>

// Sanitizer runtimes wrap the pthread functions themselves; a second wrapper is left out there.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMORA_LOCK_INTERPOSER 0
#endif
#endif
#if ! defined(VELMORA_LOCK_INTERPOSER)
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_LOCK_INTERPOSER 0
#else
#define VELMORA_LOCK_INTERPOSER 1
#endif
#endif

namespace
{
constexpr bool interposed = VELMORA_LOCK_INTERPOSER != 0;
constexpr std::size_t maxMutexes = 16;

thread_local bool counting = false;
thread_local std::size_t locks = 0;
thread_local std::array<const void*, maxMutexes> seen{};
thread_local std::size_t numSeen = 0;

void note (const void* mutex) noexcept
{
    if (! counting)
        return;

    ++locks;
    const auto end = seen.begin() + (std::ptrdiff_t) numSeen;
    if (std::find (seen.begin(), end, mutex) == end && numSeen < maxMutexes)
        seen[numSeen++] = mutex;
}

using MutexFunction = int (*) (pthread_mutex_t*);

/** The C library's own function, looked up once (dlsym takes no pthread mutex). */
MutexFunction real (std::atomic<MutexFunction>& cache, const char* name) noexcept
{
    auto f = cache.load (std::memory_order_acquire);
    if (f == nullptr)
    {
        f = reinterpret_cast<MutexFunction> (dlsym (RTLD_NEXT, name));
        cache.store (f, std::memory_order_release);
    }
    return f;
}

std::atomic<MutexFunction> realLock{ nullptr }, realTryLock{ nullptr };
} // namespace

LockCounter::LockCounter() : wasCounting (counting)
{
    locks = 0;
    numSeen = 0;
    counting = true;
}

LockCounter::~LockCounter()
{
    counting = wasCounting;
}

std::size_t LockCounter::count() const noexcept
{
    return locks;
}

std::size_t LockCounter::distinctMutexes() const noexcept
{
    return numSeen;
}

bool LockCounter::isAvailable() noexcept
{
    return interposed;
}

#if VELMORA_LOCK_INTERPOSER
// The test binary defines these, so every call inside it (JUCE and our code are linked in
// statically) comes here first.
extern "C" __attribute__ ((visibility ("default"))) int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    note (mutex);
    return real (realLock, "pthread_mutex_lock") (mutex);
}

extern "C" __attribute__ ((visibility ("default"))) int
pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    note (mutex);
    return real (realTryLock, "pthread_mutex_trylock") (mutex);
}
#endif
