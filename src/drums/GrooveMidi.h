#pragma once

#include "drums/DrumMachine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <optional>

/** The drum pattern as a Standard MIDI File, and drum MIDI files back onto the step grid.

    The file is type 0: one track holding its name, the tempo, a 4/4 time signature and the pads'
    notes on channel 10, at 960 ticks per quarter note. Pad p plays note 36 + p (C1 is pad 1), the
    notes a keyboard plays the pads with. Every hit the sequencer plays is a note of its own, at
    the sequencer's time: a roll's repeats follow the first hit at a quarter of a step divided by
    the roll count, with 0.8 of its velocity (rounded to a MIDI velocity); swing delays the odd
    steps by the sequencer's amount, rounded to the nearest tick. Notes last 30 ticks (shorter
    where a long roll packs them closer), and the track ends exactly at the pattern's length, so
    it loops cleanly. */
namespace groovemidi
{
constexpr int ticksPerQuarter = 960;
constexpr int firstNote = 36;
constexpr int channel = 10;

/** What the sequencer plays: the cells, the bar count and the swing (0..1, as `drumSwing`). */
struct Pattern
{
    std::array<std::uint16_t, DrumMachine::numPads * DrumMachine::maxSteps> cells{};
    int bars = 2;
    float swing = 0.0f;

    bool operator== (const Pattern& other) const
    {
        return cells == other.cells && bars == other.bars && swing == other.swing;
    }
};

/** The drum machine's pattern now, with the given swing. */
Pattern capture (const DrumMachine&, float swing);

struct WriteOptions
{
    double bpm = 120.0;     // written as the tempo (kept within 20..400)
    bool writeSwing = true; // false: every step on the straight grid
    juce::String trackName = "Velmora groove";
};

/** The pattern's steps within its bars as a Standard MIDI File. */
juce::MemoryBlock write (const Pattern&, const WriteOptions& = {});

struct Read
{
    std::optional<Pattern> pattern;
    std::optional<float> swing; // the swing a file written here names; any other file's is 0
    juce::String error;         // why the file was refused, when it was
};

/** Quantises a drum MIDI file onto the 16-step grid. Pads' notes (36..51, any channel) are taken;
    every other event is ignored. Each hit goes to its nearest sixteenth (a hit exactly halfway
    goes to the earlier step, as full swing writes it); further hits of the same pad within a
    quarter beat of a step's first hit make it a roll (at most 4), and the first hit's velocity
    is the step's. A file written here keeps its swing: its steps are read back as written (rolls
    included, notes nudged a little off their place too), and its other hits are quantised as
    above on the grid swung as written. The bars are the file's length (its end of track, at
    least up to its last hit), whole bars of 4/4, 1 to 8. Refused: not a MIDI file, time in SMPTE
    frames, no pad notes, hits beyond 8 bars. */
Read read (const juce::MemoryBlock& file);
} // namespace groovemidi
