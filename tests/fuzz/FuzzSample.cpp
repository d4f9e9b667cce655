// A pad sample file of any of the formats the drum machine reads; the first byte picks the
// extension, so every format's checks and decoder are reached.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    static const char* const extensions[] = { ".wav", ".aiff", ".mp3", ".flac", ".ogg" };
    auto& p = fuzz::processor();
    const auto file = fuzz::writeInput (juce::String ("sample") + extensions[data[0] % 5], data + 1, size - 1);

    if (p.drums.loadSample (0, file))
    {
        const auto sample = p.drums.getPadSample (0);
        const auto& b = sample->buffer;
        if (b.getNumChannels() < 1 || b.getNumChannels() > 2 || b.getNumSamples() > 20 * 192000)
            std::abort();
        for (int c = 0; c < b.getNumChannels(); ++c)
            for (int i = 0; i < b.getNumSamples(); ++i)
                if (! std::isfinite (b.getSample (c, i)))
                    std::abort();
        p.drums.triggerPad (0, 1.0f);
        juce::MidiBuffer midi;
        fuzz::renderBlock (p, midi);
    }
    file.deleteFile();
    return 0;
}
