#pragma once

#include <array>
#include <atomic>

/** Hands a value from one writer thread to one reader thread without locks, waits or allocation:
    three slots, one each for the writer and the reader and one in between that they swap with.
    The reader always gets the newest complete value; values written in between are skipped.

    One writer at a time (callers serialise writes) and one reader (the audio thread). */
template <typename T> class TripleBuffer
{
public:
    /** Writer: publishes a copy of value. */
    void write (const T& value)
    {
        slots[(size_t) back] = value;
        back = middle.exchange (back | fresh, std::memory_order_acq_rel) & indexMask;
    }

    /** Reader: the newest value when one was published since the last call, otherwise nullptr.
        The value stays valid until the next call. */
    const T* readNew() noexcept
    {
        if ((middle.load (std::memory_order_acquire) & fresh) == 0)
            return nullptr;
        front = middle.exchange (front, std::memory_order_acq_rel) & indexMask;
        return &slots[(size_t) front];
    }

private:
    static constexpr int fresh = 4, indexMask = 3;

    std::array<T, 3> slots{};
    int back = 0, front = 1;
    std::atomic<int> middle{ 2 };
};
