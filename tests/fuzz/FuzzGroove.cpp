// The renderer's groove text, applied to the drum pattern.
#include "FuzzSupport.h"
#include "Setup.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& p = fuzz::processor();
    try
    {
        applyGrooveText (p.drums, juce::MemoryBlock (data, size), juce::File ("/fuzz.txt"));
    }
    catch (const RenderError&)
    {
    }
    if (p.drums.getBars() < 1 || p.drums.getBars() > DrumMachine::maxBars)
        std::abort();
    return 0;
}
