#pragma once

#include <cstddef>

/** Counts the mutexes the current thread locks (or tries to) while an instance is alive: every
    juce::CriticalSection, std::mutex and pthread mutex goes through pthread_mutex_lock, which the
    test binary wraps to feed it. Spin locks are atomics and are not seen. One instance at a time
    per thread. */
class LockCounter
{
public:
    LockCounter();
    ~LockCounter();

    /** False in sanitizer builds, whose runtimes wrap the same functions: nothing is counted. */
    static bool isAvailable() noexcept;

    /** Calls to lock or try-lock a mutex, reentrant ones included. */
    std::size_t count() const noexcept;

    /** How many different mutexes those calls touched (up to 16 are told apart). */
    std::size_t distinctMutexes() const noexcept;

    LockCounter (const LockCounter&) = delete;
    LockCounter& operator= (const LockCounter&) = delete;

private:
    bool wasCounting;
};
