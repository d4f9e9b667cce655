// A user kit's kit.xml, loaded by name as the kit menu and saved states load it.
#include "FuzzSupport.h"

#include "core/UserFolder.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& p = fuzz::processor();
    const auto kit = userfolder::kits().getChildFile ("Fuzz");
    kit.createDirectory();
    kit.getChildFile ("kit.xml").replaceWithData (data, size);

    // A sample the kit may name, so the loading path past the XML is reached too.
    static const bool sampleWritten = []
    {
        juce::MemoryOutputStream wav;
        juce::WavAudioFormat format;
        juce::AudioBuffer<float> click (1, 64);
        click.clear();
        click.setSample (0, 0, 0.5f);
        auto file = userfolder::kits().getChildFile ("Fuzz/01 - Kick.wav");
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (file.createOutputStream().release(), 48000.0, 1, 16, {}, 0));
        return writer != nullptr && writer->writeFromAudioSampleBuffer (click, 0, 64);
    }();
    juce::ignoreUnused (sampleWritten);

    p.drums.loadUserKit ("Fuzz");
    juce::MidiBuffer midi;
    fuzz::renderBlock (p, midi);
    return 0;
}
