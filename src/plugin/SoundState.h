#pragma once

#include "drums/DrumMachine.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

/** A synth sound alone, as the A/B slots keep it: the synth parameters and the identity. */
struct SynthSlot
{
    std::vector<std::pair<juce::String, float>> values; ///< parameter ID and plain value
    juce::String name, category;
    int presetIndex = -1;

    bool operator== (const SynthSlot& other) const
    {
        return values == other.values && name == other.name && category == other.category &&
               presetIndex == other.presetIndex;
    }
};

/** One instance's sound and groove as undo and redo restore them: every parameter (synth, pads,
    swing), the current sound's identity, the drum kit with the pads' samples (shared, so a step
    costs no copy of audio), the pattern, and the A/B slot in use with the other slot's sound. */
struct SoundState
{
    std::vector<float>
        values; ///< every parameter's plain value as the engine reads it, in the processor's order
    juce::String name, category;
    int presetIndex = -1;
    int kitIndex = 0;
    juce::String kitName;
    std::array<DrumMachine::SamplePtr, DrumMachine::numPads> samples;
    std::vector<std::uint16_t> cells; ///< the whole pattern, DrumMachine::cellIndex order
    int bars = 2;
    int activeSlot = 0;
    std::optional<SynthSlot> otherSlot; ///< the slot not in use (the one in use is playing)

    bool operator== (const SoundState& other) const
    {
        return values == other.values && name == other.name && category == other.category &&
               presetIndex == other.presetIndex && kitIndex == other.kitIndex && kitName == other.kitName &&
               samples == other.samples && cells == other.cells && bars == other.bars &&
               activeSlot == other.activeSlot && otherSlot == other.otherSlot;
    }
    bool operator!= (const SoundState& other) const { return ! operator== (other); }

    /** What states weigh together: each state's own data, and once each sample they keep alive
        beyond those of the first (current) state, which the pads hold anyway. */
    static size_t bytesOf (const std::vector<const SoundState*>& states)
    {
        size_t total = 0;
        std::set<const DrumMachine::Sample*> samples;
        if (! states.empty())
            for (const auto& sample : states.front()->samples)
                samples.insert (sample.get());
        for (const auto* s : states)
        {
            total += s->bytes();
            for (const auto& sample : s->samples)
                if (sample != nullptr && samples.insert (sample.get()).second)
                    total += sizeof (DrumMachine::Sample) +
                             (size_t) (sample->buffer.getNumChannels() * sample->buffer.getNumSamples()) *
                                 sizeof (float);
        }
        return total;
    }

    /** What one state weighs in memory, samples excluded (they are shared with the drum machine). */
    size_t bytes() const
    {
        return sizeof (SoundState) + values.size() * sizeof (float) + cells.size() * sizeof (std::uint16_t) +
               (size_t) (name.getNumBytesAsUTF8() + category.getNumBytesAsUTF8() +
                         kitName.getNumBytesAsUTF8()) +
               (otherSlot ? otherSlot->values.size() * (sizeof (float) + 16) : 0);
    }
};
