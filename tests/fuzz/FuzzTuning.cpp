// Scala tuning files: a scale, optionally followed by a line "%%kbm" and a keyboard mapping, read
// as "Load tuning..." reads them and then played.
#include "FuzzSupport.h"

#include "synth/Tuning.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& p = fuzz::processor();
    const auto text = tuning::decodeText (juce::MemoryBlock (data, size));
    if (! text.value)
        return 0;

    const auto scale = text.value->upToFirstOccurrenceOf ("%%kbm\n", false, false);
    const auto map = text.value->fromFirstOccurrenceOf ("%%kbm\n", false, false);
    const auto table = tuning::tableFromTexts (scale, map);
    if (table.value)
    {
        for (int key = 0; key < tuning::numKeys; ++key)
            if (table.value->mapped[(size_t) key] &&
                ! (std::isfinite (table.value->pitch[(size_t) key]) &&
                   table.value->pitch[(size_t) key] >= 0.0 && table.value->pitch[(size_t) key] <= 17.0))
                __builtin_trap(); // a sounding key must have a playable pitch
        if (table.value->keysPerPeriod < 1)
            __builtin_trap();
    }
    else if (table.error.isEmpty())
    {
        __builtin_trap(); // a refusal always says why
    }

    // The instrument takes it or keeps its tuning, and plays either way.
    const auto error = p.setTuning (scale, map);
    if (error.isEmpty() != table.value.has_value())
        __builtin_trap();
    juce::MidiBuffer midi;
    for (int key : { 0, 21, 60, 69, 127 })
        midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
    fuzz::renderBlock (p, midi);
    midi.clear();
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    fuzz::renderBlock (p, midi);
    return 0;
}
