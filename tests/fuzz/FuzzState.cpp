// Restoring a saved state from a host project, then playing a block with it.
#include "FuzzSupport.h"

#include "plugin/PluginState.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& p = fuzz::processor();
    pluginstate::restore (p, data, (int) std::min (size, (size_t) 1 << 30));
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    fuzz::renderBlock (p, midi);
    return 0;
}
