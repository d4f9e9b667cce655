#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

/** The notes to play, timed in beats (quarter notes). */
struct MidiSource
{
    juce::MidiMessageSequence events; // timestamps in beats
    double lengthBeats = 0.0;
    std::optional<double> fileTempo; // the file's first tempo, when it has one
};

/** Reads a Standard MIDI File (type 0 or 1), merging its tracks. Throws RenderError. */
MidiSource loadMidiFile (const juce::File& file);

/** The same for a file's bytes already read; `file` only names it in messages. */
MidiSource parseMidiFile (const juce::MemoryBlock& data, const juce::File& file);

/** A short built-in phrase: bass notes, chords and a melody over four bars. */
MidiSource demoPhrase();
