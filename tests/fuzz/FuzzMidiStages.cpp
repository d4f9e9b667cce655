// Every MIDI stage of the audio callback fed raw bytes as a host could send them, malformed or
// not: drum routing, arpeggiator, mono legato and the voices. The first bytes pick the setup.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;

    auto& p = fuzz::processor();
    auto set = [&p] (const char* id, float normalised)
    {
        if (auto* param = p.parameters.getParameter (id))
            param->setValueNotifyingHost (normalised);
    };
    set ("arpMode", (float) (data[0] % 7) / 6.0f);
    set ("mono", (float) (data[1] & 1));
    set ("drumMidiMode", (float) (data[1] >> 1 & 3) / 2.0f);
    set ("arpRate", (float) (data[2] % 6) / 5.0f);
    const int numSamples = 1 + data[3] % 512;

    // Events as [position, length, bytes...], stored as given: the buffer holds whatever a host
    // put there, data bytes of 128 and more included.
    juce::MidiBuffer midi;
    for (size_t i = 4; i + 2 <= size;)
    {
        const int position = data[i] * 2;
        const int length = 1 + data[i + 1] % 4;
        i += 2;
        if (i + (size_t) length > size)
            break;
        midi.addEvent (data + i, length, position % numSamples);
        i += (size_t) length;
    }

    fuzz::renderBlock (p, midi, numSamples);
    return 0;
}
