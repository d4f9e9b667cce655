#pragma once

#include "synth/MidiEvents.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** Turns overlapping notes into glides of one sounding voice while the synth is monophonic:
    a new note while one sounds becomes a glide message (midievents::glideController) carrying
    the new note number, and a release falls back to the last key still held. All-notes-off and
    all-sound-off end the sounding note whatever their channel, as they forget every held key.

    With MPE on, the newest held key's expression drives the one voice: its channel's pitch bend,
    pressure and slide are moved onto the sounding note's channel (sent once when it becomes the
    newest key, then as they change), and those of older keys are dropped. */
class MonoLegato
{
public:
    /** Reserves room so that process never allocates. */
    void prepare (int maxHeldNotes = 128);
    void reset();

    /** MPE on or off; switching forgets every channel's expression. */
    void setMpe (bool on) noexcept;

    /** Filters in into out (cleared first). When mono is off, events pass unchanged; malformed
        ones (data bytes of 128 or more) are dropped either way. When the switch changes,
        releaseAll is called before any event is examined. */
    template <typename ReleaseAll>
    void process (const juce::MidiBuffer& in, juce::MidiBuffer& out, bool monoOn, ReleaseAll&& releaseAll)
    {
        midievents::Writer writer (out);
        if (monoOn != active)
        {
            releaseAll();
            held.clear();
            soundingNote = -1;
            active = monoOn;
        }

        for (const auto metadata : in)
        {
            if (! midievents::isWellFormed (metadata))
                continue;

            // Long messages (SysEx) pass as raw bytes: a MidiMessage for them would allocate.
            if (! active || metadata.numBytes > 3)
                writer.add (metadata, metadata.samplePosition);
            else
                handle (metadata.getMessage(), metadata.samplePosition, writer);
        }
    }

    int getSoundingNote() const noexcept { return soundingNote; }

private:
    struct HeldKey
    {
        int note = 0;
        int channel = 1;
    };

    struct ChannelExpression
    {
        int bend = 8192;
        int pressure = 0;
        int slide = 64;
    };

    void handle (const juce::MidiMessage& msg, int position, midievents::Writer& out);
    bool handleExpression (const juce::MidiMessage& msg, int position, midievents::Writer& out);
    void sendExpressionOf (int channel, int position, midievents::Writer& out);
    void glideTo (int note, int position, midievents::Writer& out);

    std::vector<HeldKey> held;
    std::array<ChannelExpression, 16> expression{};
    bool mpe = false;
    int soundingNote = -1;
    // The synthesiser hands note-offs and controllers only to voices playing on their channel,
    // so glides, the final note-off and a note-ending message go to the channel the sounding note
    // started on.
    int soundingChannel = 1;
    bool active = false;
};
