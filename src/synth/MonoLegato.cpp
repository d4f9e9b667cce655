#include "synth/MonoLegato.h"

#include <algorithm>

void MonoLegato::prepare (int maxHeldNotes)
{
    held.reserve ((size_t) maxHeldNotes);
}

void MonoLegato::reset()
{
    held.clear();
    soundingNote = -1;
}

void MonoLegato::handle (const juce::MidiMessage& msg, int position, midievents::Writer& out)
{
    if (msg.isNoteOn())
    {
        const int note = msg.getNoteNumber();
        held.erase (std::remove (held.begin(), held.end(), note), held.end());
        held.push_back (note);

        if (soundingNote < 0)
        {
            out.add (msg, position);
            soundingNote = note;
            soundingChannel = msg.getChannel();
        }
        else
        {
            out.add (juce::MidiMessage::controllerEvent (soundingChannel, glideController, note), position);
        }
        return;
    }

    if (msg.isNoteOff())
    {
        const int note = msg.getNoteNumber();
        const bool wasLast = ! held.empty() && held.back() == note;
        held.erase (std::remove (held.begin(), held.end(), note), held.end());

        if (held.empty())
        {
            if (soundingNote >= 0)
                out.add (juce::MidiMessage::noteOff (soundingChannel, soundingNote, (juce::uint8) 0),
                         position);
            soundingNote = -1;
        }
        else if (wasLast)
        {
            out.add (juce::MidiMessage::controllerEvent (soundingChannel, glideController, held.back()),
                     position);
        }
        return;
    }

    if (msg.isController() && (msg.getControllerNumber() == 123 || msg.getControllerNumber() == 120))
    {
        held.clear();
        soundingNote = -1;
    }

    out.add (msg, position);
}
