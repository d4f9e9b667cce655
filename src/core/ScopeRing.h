#pragma once

#include <array>
#include <atomic>
#include <cstddef>

/** The last output samples for the editor's visualiser. The audio thread writes; readers may
    see a torn sample now and then, which a scope does not mind. */
struct ScopeRing
{
    static constexpr int size = 2048;

    void push (const float* samples, int numSamples) noexcept
    {
        int index = writeIndex.load (std::memory_order_relaxed);
        for (int i = 0; i < numSamples; ++i)
        {
            data[(size_t) index] = samples[i];
            index = (index + 1) % size;
        }
        writeIndex.store (index, std::memory_order_release);
    }

    std::array<float, size> data{};
    std::atomic<int> writeIndex{ 0 };
};
