#pragma once

#include "synth/SynthVoice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

/** The framework's synthesiser with its voice lock reachable, so per-block parameters can be
    handed to the voices under the same lock that rendering takes.

    It also keeps its own list of the voices, filled as they are added: the framework's
    getVoice() takes the voice lock on every call, and the audio thread must not take a lock per
    voice per block. Voices are added through addSynthVoice() before playing starts and never
    removed (removeVoice() and clearVoices() would leave this list dangling). */
class PolySynth : public juce::Synthesiser
{
public:
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    /** Adds a voice, which the synthesiser owns from now on. Not for the audio thread. */
    SynthVoice* addSynthVoice (std::unique_ptr<SynthVoice> voice)
    {
        auto* added = static_cast<SynthVoice*> (addVoice (voice.release()));
        synthVoices.push_back (added);
        return added;
    }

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
    std::vector<SynthVoice*> synthVoices;
};
