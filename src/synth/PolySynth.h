#pragma once

#include "synth/SynthVoice.h"
#include "synth/Tuning.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>
#include <vector>

/** The framework's synthesiser with its voice lock reachable, so per-block parameters can be
    handed to the voices under the same lock that rendering takes.

    It also keeps its own list of the voices, filled as they are added: the framework's
    getVoice() takes the voice lock on every call, and the audio thread must not take a lock per
    voice per block. Voices are added through addSynthVoice() before playing starts and never
    removed (removeVoice() and clearVoices() would leave this list dangling).

    And it remembers the modulation wheel of each channel: the framework hands controllers only
    to the voices sounding at that moment, so a voice would otherwise start its next note with
    whatever wheel position it last heard. */
class PolySynth : public juce::Synthesiser
{
public:
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    /** Adds a voice, which the synthesiser owns from now on. Not for the audio thread. */
    SynthVoice* addSynthVoice (std::unique_ptr<SynthVoice> voice)
    {
        auto* added = static_cast<SynthVoice*> (addVoice (voice.release()));
        added->setKeyTable (&keyTable);
        synthVoices.push_back (added);
        return added;
    }

    /** Retunes the keys: notes already sounding keep their pitch, new ones take the table's.
        Audio thread, between blocks (the voices read the table while rendering). */
    void setKeyTable (const tuning::KeyTable& table) noexcept { keyTable = table; }
    const tuning::KeyTable& getKeyTable() const noexcept { return keyTable; }

    /** Switches MPE (lower zone: channel 1 is the master channel, 2..16 carry a note each) on or
        off. Switching resets the bend ranges and every remembered expression. Audio thread. */
    void setMpe (bool on) noexcept;
    bool isMpe() const noexcept { return mpe; }

    static constexpr int masterChannel = 1;
    static constexpr float defaultMemberBendRange = 48.0f, defaultMasterBendRange = 2.0f;

    /** Every voice added by addSynthVoice(), in order; reading it takes no lock. */
    const std::vector<SynthVoice*>& getSynthVoices() const noexcept { return synthVoices; }

    /** Copies the block's parameters into every voice under the voice lock (one lock, reentrant,
        so a caller that holds it already takes nothing new). */
    void setVoiceParams (const VoiceParams& params) noexcept
    {
        const juce::ScopedLock sl (lock);
        for (auto* voice : synthVoices)
            voice->setParams (params);
    }

    /** The modulation wheel (controller 1, 0..127) last received on a channel 1..16. */
    int getModWheel (int midiChannel) const noexcept
    {
        return modWheels[(size_t) juce::jlimit (1, 16, midiChannel) - 1];
    }

    void noteOn (int midiChannel, int midiNoteNumber, float velocity) override
    {
        // Keys the tuning leaves unmapped are silent.
        if (! keyTable.mapped[(size_t) (midiNoteNumber & 127)])
            return;

        juce::Synthesiser::noteOn (midiChannel, midiNoteNumber, velocity);

        // The new note's voice hears the channel's wheel before it renders; the channel's other
        // voices already hold that value, so telling them again changes nothing. This runs while
        // the synthesiser holds its lock, so the voice array is read directly (getVoice would lock again).
        const int wheel = getModWheel (midiChannel);
        for (auto* voice : voices)
            if (voice->isPlayingChannel (midiChannel))
                voice->controllerMoved (modWheelController, wheel);

        if (mpe)
            startExpression (midiChannel);
    }

    void handlePitchWheel (int midiChannel, int wheelValue) override;
    void handleChannelPressure (int midiChannel, int channelPressureValue) override;

    void handleController (int midiChannel, int controllerNumber, int controllerValue) override
    {
        if (mpe && handleMpeController (midiChannel, controllerNumber, controllerValue))
            return;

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
                // Called while the synthesiser holds its lock.
                for (auto* voice : voices)
                    if (midiChannel <= 0 || voice->isPlayingChannel (midiChannel))
                        voice->controllerMoved (modWheelController, 0);
            }
        }

        juce::Synthesiser::handleController (midiChannel, controllerNumber, controllerValue);
    }

protected:
    /** All-notes-off (controller 123) lets a channel's voices release; all-sound-off (120)
        silences them at once (the framework would let them release as well). With MPE on, the
        master channel's messages reach the notes of every channel of the zone. */
    void handleMidiEvent (const juce::MidiMessage& m) override
    {
        if (m.isAllNotesOff() || m.isAllSoundOff())
            allNotesOff (mpe && m.getChannel() == masterChannel ? 0 : m.getChannel(), m.isAllNotesOff());
        else
            juce::Synthesiser::handleMidiEvent (m);
    }

private:
    bool handleMpeController (int midiChannel, int controllerNumber, int controllerValue);
    void startExpression (int midiChannel);
    void sendExpression (int midiChannel);
    void resetExpression();

    std::vector<SynthVoice*> synthVoices;
    tuning::KeyTable keyTable = tuning::KeyTable::standard();

    // MPE: what each channel last sent (index 0 is the master channel, whose values every note
    // shares), and the bend ranges the controller configured.
    bool mpe = false;
    std::array<SynthVoice::Expression, 16> channelExpression{};
    float memberBendRange = defaultMemberBendRange, masterBendRange = defaultMasterBendRange;
    int masterWheel = 8192;
    juce::MidiRPNDetector rpnDetector;

    static constexpr int modWheelController = 1;
    static constexpr int resetAllControllers = 121;

    std::array<int, 16> modWheels{};
};
