// The renderer's MIDI file reader: parsing, track merging and note pairing.
#include "FuzzSupport.h"
#include "MidiSource.h"
#include "RenderOptions.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    try
    {
        const auto source = parseMidiFile (juce::MemoryBlock (data, size), juce::File ("/fuzz.mid"));
        if (! std::isfinite (source.lengthBeats) || source.lengthBeats < 0.0)
            std::abort();
    }
    catch (const RenderError&)
    {
    }
    return 0;
}
