// Drum MIDI files quantised onto the step grid: any bytes give a pattern within bounds or a reason.
#include "FuzzSupport.h"

#include "drums/GrooveMidi.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto read = groovemidi::read (juce::MemoryBlock (data, size));
    if (read.pattern.has_value() == read.error.isNotEmpty())
        std::abort();
    if (read.pattern)
    {
        if (read.pattern->bars < 1 || read.pattern->bars > DrumMachine::maxBars)
            std::abort();
        for (const auto cell : read.pattern->cells)
            if ((cell & 0xff) > 127 || (cell >> 8) > 4 || ((cell & 0xff) == 0) != (cell == 0))
                std::abort();
        // What was read, written on the straight grid (where nothing is ambiguous), reads back to
        // the same cells.
        groovemidi::WriteOptions straight;
        straight.writeSwing = false;
        const auto again = groovemidi::read (groovemidi::write (*read.pattern, straight));
        if (! again.pattern || again.pattern->cells != read.pattern->cells)
            std::abort();
    }
    return 0;
}
