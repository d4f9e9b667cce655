#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The framework's synthesiser with its voice lock reachable, so per-block parameters can be
    handed to the voices under the same lock that rendering takes. */
class PolySynth : public juce::Synthesiser
{
public:
    const juce::CriticalSection& getLock() const noexcept { return lock; }

protected:
    /** All-sound-off (controller 120) silences at once; the framework would let the voices
        release, which is what all-notes-off (123) is for. */
    void handleMidiEvent (const juce::MidiMessage& m) override
    {
        if (m.isAllSoundOff())
            allNotesOff (m.getChannel(), false);
        else
            juce::Synthesiser::handleMidiEvent (m);
    }
};
