/*
 * Handles the short messages process passes while mono is on. Note-ons and note-offs update a
 * held-key list, newest at the back, and become either a real note-on, a glide to the newest key,
 * or the final note-off. soundingNote and soundingChannel track the one voice the synthesiser
 * plays. With MPE, per-channel bend, pressure and slide are stored and forwarded on the sounding
 * channel for the newest key only.
 */
#include "synth/MonoLegato.h"

#include <algorithm>

void MonoLegato::prepare (int maxHeldNotes)
{
    // Each note number appears at most once in held, so reserving 128 keeps push_back from
    // allocating.
    held.reserve ((size_t) maxHeldNotes);
}

void MonoLegato::reset()
{
    held.clear();
    soundingNote = -1;
}

void MonoLegato::setMpe (bool on) noexcept
{
    // Switching clears every channel back to centre bend, zero pressure and slide 64.
    if (on != mpe)
        expression.fill ({});
    mpe = on;
}

bool MonoLegato::handleExpression (const juce::MidiMessage& msg, int position, midievents::Writer& out)
{
    const int channel = msg.getChannel();
    const bool slide = msg.isControllerOfType (74);
    if (channel <= 1 || ! (msg.isPitchWheel() || msg.isChannelPressure() || slide))
        return false; // the master channel's messages reach every note as they are

    auto& e = expression[(size_t) channel - 1];
    if (msg.isPitchWheel())
        e.bend = msg.getPitchWheelValue();
    else if (msg.isChannelPressure())
        e.pressure = msg.getChannelPressureValue();
    else
        e.slide = msg.getControllerValue();

    if (soundingNote < 0)
        out.add (msg, position); // ahead of a note: the synthesiser keeps it for the note
    else if (! held.empty() && held.back().channel == channel)
        sendExpressionOf (channel, position, out);
    return true;
}

void MonoLegato::sendExpressionOf (int channel, int position, midievents::Writer& out)
{
    const auto& e = expression[(size_t) channel - 1];
    out.add (juce::MidiMessage::pitchWheel (soundingChannel, e.bend), position);
    out.add (juce::MidiMessage::channelPressureChange (soundingChannel, e.pressure), position);
    out.add (juce::MidiMessage::controllerEvent (soundingChannel, 74, e.slide), position);
}

void MonoLegato::glideTo (int note, int position, midievents::Writer& out)
{
    // Built from raw bytes: the framework's controller factory would mask the number to 7 bits.
    out.add (juce::MidiMessage (0xb0 | (soundingChannel - 1), midievents::glideController, note), position);
}

void MonoLegato::handle (const juce::MidiMessage& msg, int position, midievents::Writer& out)
{
    if (mpe && handleExpression (msg, position, out))
        return;

    // isNote(n) returns a predicate matching held keys of note n.
    const auto isNote = [] (int note) { return [note] (const HeldKey& k) { return k.note == note; }; };

    if (msg.isNoteOn())
    {
        const int note = msg.getNoteNumber();
        // A repeated note-on moves the key to the back rather than duplicating it.
        held.erase (std::remove_if (held.begin(), held.end(), isNote (note)), held.end());
        held.push_back ({ note, msg.getChannel() });

        if (soundingNote < 0)
        {
            out.add (msg, position);
            soundingNote = note;
            soundingChannel = msg.getChannel();
        }
        else
        {
            // The key's stored expression goes out before the glide, so the voice takes on that
            // key's bend as it moves.
            if (mpe && msg.getChannel() > 1)
                sendExpressionOf (msg.getChannel(), position, out);
            glideTo (note, position, out);
        }
        return;
    }

    if (msg.isNoteOff())
    {
        const int note = msg.getNoteNumber();
        // Only releasing the newest key changes pitch: holding 60, 64, 67 and releasing 64 just
        // removes it, while releasing 67 glides to 64.
        const bool wasLast = ! held.empty() && held.back().note == note;
        held.erase (std::remove_if (held.begin(), held.end(), isNote (note)), held.end());

        if (held.empty())
        {
            if (soundingNote >= 0)
                out.add (juce::MidiMessage::noteOff (soundingChannel, soundingNote, (juce::uint8) 0),
                         position);
            soundingNote = -1;
        }
        else if (wasLast)
        {
            if (mpe && held.back().channel > 1)
                sendExpressionOf (held.back().channel, position, out);
            glideTo (held.back().note, position, out);
        }
        return;
    }

    out.add (msg, position);

    if (msg.isAllNotesOff() || msg.isAllSoundOff())
    {
        // Every held key is forgotten, whatever the message's channel, so the sounding voice must
        // end too: the synthesiser hears the message on the voice's channel as well.
        if (soundingNote >= 0 && msg.getChannel() != soundingChannel)
            out.add (juce::MidiMessage::controllerEvent (soundingChannel, msg.getControllerNumber(),
                                                         msg.getControllerValue()),
                     position);
        held.clear();
        soundingNote = -1;
    }
}
