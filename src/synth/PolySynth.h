#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** The framework's synthesiser with its voice lock reachable, so per-block parameters can be
    handed to the voices under the same lock that rendering takes.

    It also remembers the modulation wheel of each channel: the framework hands controllers only
    to the voices sounding at that moment, so a voice would otherwise start its next note with
    whatever wheel position it last heard. */
class PolySynth : public juce::Synthesiser
{
public:
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    /** The modulation wheel (controller 1, 0..127) last received on a channel 1..16. */
    int getModWheel (int midiChannel) const noexcept
    {
        return modWheels[(size_t) juce::jlimit (1, 16, midiChannel) - 1];
    }

    void noteOn (int midiChannel, int midiNoteNumber, float velocity) override
    {
        juce::Synthesiser::noteOn (midiChannel, midiNoteNumber, velocity);

        // The new note's voice hears the channel's wheel before it renders; the channel's other
        // voices already hold that value, so telling them again changes nothing.
        const juce::ScopedLock sl (lock);
        const int wheel = getModWheel (midiChannel);
        for (auto* voice : voices)
            if (voice->isPlayingChannel (midiChannel))
                voice->controllerMoved (modWheelController, wheel);
    }

    void handleController (int midiChannel, int controllerNumber, int controllerValue) override
    {
        if (controllerNumber == modWheelController || controllerNumber == resetAllControllers)
        {
            const int wheel =
                controllerNumber == modWheelController ? juce::jlimit (0, 127, controllerValue) : 0;
            if (midiChannel >= 1 && midiChannel <= 16)
                modWheels[(size_t) midiChannel - 1] = wheel;
            else
                modWheels.fill (wheel);

            if (controllerNumber == resetAllControllers)
            {
                const juce::ScopedLock sl (lock);
                for (auto* voice : voices)
                    if (midiChannel <= 0 || voice->isPlayingChannel (midiChannel))
                        voice->controllerMoved (modWheelController, 0);
            }
        }

        juce::Synthesiser::handleController (midiChannel, controllerNumber, controllerValue);
    }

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

private:
    static constexpr int modWheelController = 1;
    static constexpr int resetAllControllers = 121;

    std::array<int, 16> modWheels{};
};
