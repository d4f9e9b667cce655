// The pattern out as a Standard MIDI File and back: played through the pads it sounds exactly as
// the sequencer plays it, and read back it gives the same cells.
#include "support/ProcessorHarness.h"

#include "drums/GrooveMidi.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Groove
{
    const char* name;
    int bars;
    float swing;
    int kit;
    std::vector<std::tuple<int, int, int, int>> hits; // pad, step, velocity, rolls
};

const std::vector<Groove>& grooves()
{
    static const std::vector<Groove> table{
        { "straight",
          1,
          0.0f,
          2,
          { { 0, 0, 100, 1 }, { 0, 8, 100, 1 }, { 2, 4, 120, 1 }, { 3, 2, 70, 1 }, { 3, 6, 70, 1 } } },
        { "swung",
          2,
          0.25f,
          1,
          { { 0, 0, 110, 1 }, { 3, 1, 90, 1 }, { 3, 3, 60, 1 }, { 2, 21, 120, 1 }, { 5, 31, 127, 1 } } },
        { "full swing", 1, 1.0f, 0, { { 3, 1, 100, 1 }, { 3, 3, 100, 1 }, { 0, 15, 100, 1 } } },
        { "rolls",
          2,
          0.0f,
          2,
          { { 3, 2, 100, 2 }, { 3, 5, 100, 3 }, { 3, 11, 100, 4 }, { 1, 20, 50, 3 }, { 0, 0, 127, 1 } } },
        { "swung rolls", 1, 0.5f, 1, { { 3, 1, 100, 3 }, { 3, 7, 100, 4 }, { 2, 4, 85, 2 } } },
        { "eight bars",
          8,
          0.0f,
          0,
          { { 0, 0, 100, 1 }, { 1, 64, 100, 1 }, { 2, 127, 100, 2 }, { 15, 100, 40, 1 } } },
        // One pad on neighbouring steps, swung; a roll on the last step that runs into the loop's start.
        { "swung neighbours",
          1,
          0.25f,
          2,
          { { 3, 2, 100, 1 }, { 3, 3, 100, 1 }, { 3, 4, 100, 2 }, { 3, 5, 90, 1 } } },
        { "full swing neighbours",
          1,
          1.0f,
          1,
          { { 3, 1, 100, 1 }, { 3, 2, 100, 1 }, { 3, 3, 100, 3 }, { 3, 4, 100, 1 } } },
        { "last-step roll wraps", 1, 0.5f, 2, { { 3, 15, 100, 4 }, { 0, 0, 120, 1 }, { 3, 0, 50, 1 } } },
    };
    return table;
}

/** Where two patterns differ, for failure messages. */
std::string differences (const groovemidi::Pattern& a, const groovemidi::Pattern& b)
{
    juce::String text;
    if (a.bars != b.bars || a.swing != b.swing)
        text << "bars " << a.bars << "/" << b.bars << " swing " << a.swing << "/" << b.swing << "; ";
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
        for (int step = 0; step < DrumMachine::maxSteps; ++step)
            if (const auto i = (size_t) DrumMachine::cellIndex (pad, step); a.cells[i] != b.cells[i])
                text << "pad " << pad << " step " << step << ": " << (a.cells[i] & 0xff) << "x"
                     << (a.cells[i] >> 8) << " / " << (b.cells[i] & 0xff) << "x" << (b.cells[i] >> 8) << "; ";
    return text.toStdString();
}

groovemidi::Pattern patternOf (const Groove& g)
{
    groovemidi::Pattern p;
    p.bars = g.bars;
    p.swing = g.swing;
    for (const auto& [pad, step, velocity, rolls] : g.hits)
        p.cells[(size_t) DrumMachine::cellIndex (pad, step)] = DrumMachine::makeCell (velocity, rolls);
    return p;
}

/** The sequencer playing the pattern once through, with the host's transport running. */
juce::AudioBuffer<float> playSequenced (const Groove& g, double bpm, int block, int length)
{
    ProcessorHarness h (48000.0, block, 2);
    h.processor.drums.loadKit (g.kit);
    h.set ("drumSwing", g.swing);
    const auto p = patternOf (g);
    h.processor.drums.setBars (p.bars);
    for (int track = 0; track < DrumMachine::numPads; ++track)
        for (int step = 0; step < DrumMachine::maxSteps; ++step)
            h.processor.drums.setCell (track, step, p.cells[(size_t) DrumMachine::cellIndex (track, step)]);
    h.playHead.bpm = bpm;
    h.playHead.playing = true;
    return h.render (length);
}

/** The exported file's notes played into the pads (Drums mode), each at its sample. */
juce::AudioBuffer<float> playFile (const Groove& g, const juce::MemoryBlock& file, double bpm, int block,
                                   int length)
{
    ProcessorHarness h (48000.0, block, 2);
    h.processor.drums.loadKit (g.kit);
    h.set ("drumMidiMode", 2.0f);

    juce::MidiFile midi;
    juce::MemoryInputStream in (file, false);
    EXPECT_TRUE (midi.readFrom (in));
    const double ticks = midi.getTimeFormat();
    const double beatsPerSample = bpm / 60.0 / h.sampleRate;
    juce::MidiBuffer events;
    for (const auto* e : *midi.getTrack (0))
    {
        if (! e->message.isNoteOnOrOff())
            continue;
        // The sequencer's own rounding: a time that falls on a sample belongs to that sample.
        const auto sample = (int) std::floor (e->message.getTimeStamp() / ticks / beatsPerSample + 1.0e-6);
        if (sample < length)
            events.addEvent (e->message, sample);
    }
    return h.render (length, events);
}
} // namespace

TEST (GrooveMidi, TheFilePlaysSampleForSampleLikeTheSequencerAndReadsBackToTheSameCells)
{
    for (const auto& g : grooves())
    {
        for (const double bpm : { 120.0, 97.0 })
        {
            for (const int block : { 512, 441 })
            {
                SCOPED_TRACE (juce::String (g.name) + " at " + juce::String (bpm) + " BPM, blocks of " +
                              juce::String (block));
                groovemidi::WriteOptions options;
                options.bpm = bpm;
                const auto file = groovemidi::write (patternOf (g), options);
                // One pass of the pattern, up to the sample where the next pass starts.
                const int length = (int) std::floor (g.bars * 4.0 * 60.0 / bpm * 48000.0);
                const auto sequenced = playSequenced (g, bpm, block, length);
                const auto played = playFile (g, file, bpm, block, length);
                ASSERT_GT (sequenced.getMagnitude (0, 0, length), 0.05f);

                int firstDifference = -1;
                for (int i = 0; i < length && firstDifference < 0; ++i)
                    for (int c = 0; c < 2; ++c)
                        if (sequenced.getSample (c, i) != played.getSample (c, i))
                            firstDifference = i;
                EXPECT_EQ (firstDifference, -1);
            }
        }

        // Read back: the same cells, bars and swing; written straight, the same cells unswung.
        const auto read = groovemidi::read (groovemidi::write (patternOf (g)));
        ASSERT_TRUE (read.pattern.has_value()) << read.error;
        EXPECT_TRUE (*read.pattern == patternOf (g))
            << g.name << ": " << differences (*read.pattern, patternOf (g));
        groovemidi::WriteOptions straight;
        straight.writeSwing = false;
        const auto unswung = groovemidi::read (groovemidi::write (patternOf (g), straight));
        ASSERT_TRUE (unswung.pattern.has_value()) << unswung.error;
        auto expected = patternOf (g);
        expected.swing = 0.0f;
        EXPECT_TRUE (*unswung.pattern == expected)
            << g.name << ": " << differences (*unswung.pattern, expected);
    }
}

namespace
{
/** A type 1 file at 480 ticks per quarter with these (tick, note, velocity) note-ons on channel
    `channel`, each 10 ticks long, and an end of track at `endTick`. */
juce::MemoryBlock fileOf (const std::vector<std::tuple<int, int, int>>& notes, int endTick, int channel = 10)
{
    juce::MidiMessageSequence track;
    for (const auto& [tick, note, velocity] : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity), tick);
        track.addEvent (juce::MidiMessage::noteOff (channel, note), tick + 10);
    }
    track.addEvent (juce::MidiMessage::endOfTrack(), endTick);
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);
    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}
} // namespace

TEST (GrooveMidi, PlayedFilesAreQuantisedAndHostileOnesRefused)
{
    // Played a little off the grid, on another channel, with notes the pads do not have.
    const auto played = groovemidi::read (fileOf ({ { 5, 36, 90 },       // kick, just late: step 1
                                                    { 470, 38, 110 },    // snare, just early: step 5
                                                    { 190, 42, 70 },     // hat, 0.6 step late: step 3
                                                    { 1000, 60, 100 },   // not a pad: ignored
                                                    { 1440, 51, 127 } }, // pad 16 on step 13
                                                  1920, 1));
    ASSERT_TRUE (played.pattern.has_value()) << played.error;
    const auto& p = *played.pattern;
    EXPECT_EQ (p.bars, 1);
    EXPECT_EQ (p.cells[(size_t) DrumMachine::cellIndex (0, 0)], DrumMachine::makeCell (90, 1));
    EXPECT_EQ (p.cells[(size_t) DrumMachine::cellIndex (2, 4)], DrumMachine::makeCell (110, 1));
    EXPECT_EQ (p.cells[(size_t) DrumMachine::cellIndex (6, 2)], DrumMachine::makeCell (70, 1));
    EXPECT_EQ (p.cells[(size_t) DrumMachine::cellIndex (15, 12)], DrumMachine::makeCell (127, 1));
    int set = 0;
    for (auto c : p.cells)
        set += c != 0 ? 1 : 0;
    EXPECT_EQ (set, 4);

    // The end of track gives the bars; ten thousand hits in one step are one roll of four.
    std::vector<std::tuple<int, int, int>> flood;
    for (int i = 0; i < 10000; ++i)
        flood.emplace_back (i % 100, 37, 60 + i % 50);
    const auto flooded = groovemidi::read (fileOf (flood, 480 * 4 * 3));
    ASSERT_TRUE (flooded.pattern.has_value()) << flooded.error;
    EXPECT_EQ (flooded.pattern->bars, 3);
    EXPECT_EQ (flooded.pattern->cells[(size_t) DrumMachine::cellIndex (1, 0)], DrumMachine::makeCell (60, 4));

    juce::MidiFile smpte;
    smpte.setSmpteTimeFormat (25, 40);
    juce::MidiMessageSequence oneNote;
    oneNote.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 0);
    smpte.addTrack (oneNote);
    juce::MemoryOutputStream smpteBytes;
    smpte.writeTo (smpteBytes, 1);

    const auto valid = fileOf ({ { 0, 36, 100 } }, 1920);
    struct Refused
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* reason;
    };
    const Refused refused[] = {
        { "empty", {}, "is not a Standard MIDI File" },
        { "text", juce::MemoryBlock ("1 Kick: x...", 12), "is not a Standard MIDI File" },
        { "truncated", juce::MemoryBlock (valid.getData(), 20), "" },
        { "no pad notes", fileOf ({ { 0, 60, 100 }, { 480, 35, 100 } }, 1920), "holds no drum notes" },
        { "beyond 8 bars", fileOf ({ { 0, 36, 100 }, { 480 * 32, 36, 100 } }, 480 * 40),
          "longer than 8 bars" },
        { "SMPTE", smpteBytes.getMemoryBlock(), "SMPTE" },
    };
    for (const auto& r : refused)
    {
        const auto read = groovemidi::read (r.bytes);
        EXPECT_FALSE (read.pattern.has_value()) << r.what;
        EXPECT_TRUE (read.error.contains (r.reason)) << r.what << ": " << read.error;
    }
}

namespace
{
/** The file with its i-th note (note-on, and its note-off with it) moved by offsets[i % size]
    ticks, kept within the track, as an editor nudging notes leaves it; every other event stays. */
juce::MemoryBlock nudged (const juce::MemoryBlock& file, const std::vector<int>& offsets)
{
    juce::MidiFile midi;
    juce::MemoryInputStream in (file, false);
    EXPECT_TRUE (midi.readFrom (in));
    const auto& source = *midi.getTrack (0);
    double end = 0.0;
    for (const auto* e : source)
        end = std::max (end, e->message.getTimeStamp());

    juce::MidiMessageSequence notes, others;
    size_t index = 0;
    for (const auto* e : source)
    {
        const auto& m = e->message;
        if (m.isNoteOff())
            continue;
        if (! m.isNoteOn())
        {
            others.addEvent (m);
            continue;
        }
        const double tick =
            juce::jlimit (0.0, end - 1.0, m.getTimeStamp() + offsets[index++ % offsets.size()]);
        notes.addEvent (m, tick - m.getTimeStamp());
        notes.addEvent (juce::MidiMessage::noteOff (m.getChannel(), m.getNoteNumber()),
                        std::min (tick + 10.0, end));
    }
    // The notes first, so the end of track stays after a note-off at the very end.
    notes.addSequence (others, 0.0);

    juce::MidiFile out;
    out.setTicksPerQuarterNote (midi.getTimeFormat());
    out.addTrack (notes);
    juce::MemoryOutputStream bytes;
    out.writeTo (bytes, 0);
    return bytes.getMemoryBlock();
}

/** What the groove fuzz target holds of every read: a pattern or a reason, cells within bounds,
    and the pattern written on the straight grid reads back to the same cells. */
void expectSoundRead (const groovemidi::Read& read)
{
    ASSERT_NE (read.pattern.has_value(), read.error.isNotEmpty()) << read.error;
    if (! read.pattern)
        return;
    EXPECT_GE (read.pattern->bars, 1);
    EXPECT_LE (read.pattern->bars, DrumMachine::maxBars);
    for (const auto cell : read.pattern->cells)
        ASSERT_TRUE ((cell & 0xff) <= 127 && (cell >> 8) <= 4 && ((cell & 0xff) == 0) == (cell == 0)) << cell;
    groovemidi::WriteOptions straight;
    straight.writeSwing = false;
    const auto again = groovemidi::read (groovemidi::write (*read.pattern, straight));
    ASSERT_TRUE (again.pattern.has_value()) << again.error;
    EXPECT_TRUE (again.pattern->cells == read.pattern->cells);
}
} // namespace

TEST (GrooveMidi, SwungFilesWithNotesNudgedInAnEditorReadBackToTheSameCellsAndSwing)
{
    // A whole selection moved, notes moved one by one either way, and some moved further (within
    // the grid tolerance, and beyond it where nothing else of the pad is near).
    const std::pair<const char*, std::vector<int>> nudges[] = {
        { "all +5", { 5 } },
        { "all -5", { -5 } },
        { "one by one", { 5, -5, -5, 5, 0, 5 } },
    };
    for (const auto& g : grooves())
    {
        if (g.swing == 0.0f)
            continue; // written without the swing tag: read as any played file
        for (const auto& [what, offsets] : nudges)
        {
            SCOPED_TRACE (juce::String (g.name) + ", " + what);
            const auto read = groovemidi::read (nudged (groovemidi::write (patternOf (g)), offsets));
            ASSERT_TRUE (read.pattern.has_value()) << read.error;
            EXPECT_TRUE (*read.pattern == patternOf (g)) << differences (*read.pattern, patternOf (g));
            ASSERT_TRUE (read.swing.has_value());
            EXPECT_EQ (*read.swing, g.swing);
            expectSoundRead (read);
        }
    }

    const Groove spread{ "spread",
                         2,
                         0.6f,
                         0,
                         { { 0, 0, 100, 1 },
                           { 0, 4, 90, 1 },
                           { 0, 8, 100, 1 },
                           { 0, 12, 90, 1 },
                           { 2, 3, 110, 1 },
                           { 2, 11, 110, 1 },
                           { 2, 19, 100, 1 },
                           { 5, 7, 80, 2 },
                           { 5, 21, 120, 3 },
                           { 9, 29, 64, 1 } } };
    // Notes in time order (pad@step): 0@0, 2@3, 0@4, 5@7 and its repeat, 0@8, 2@11, 0@12, 2@19, 5@21
    // and its two repeats, 9@29.
    const std::vector<int> further{ 0, 20, -25, 40, -45, 15, 45, -40, 25, -20, 5, -5, 30 };
    const auto read = groovemidi::read (nudged (groovemidi::write (patternOf (spread)), further));
    ASSERT_TRUE (read.pattern.has_value()) << read.error;
    EXPECT_TRUE (*read.pattern == patternOf (spread)) << differences (*read.pattern, patternOf (spread));
    expectSoundRead (read);
}

TEST (GrooveMidi, AnySwungGrooveWithNudgedNotesGivesItsHitsAndReadsSoundly)
{
    // Random grooves at any swing, every note moved by up to 40 ticks: never an empty pattern.
    juce::Random random (20240611);
    for (int round = 0; round < 300; ++round)
    {
        groovemidi::Pattern p;
        p.bars = 1 + random.nextInt (4);
        p.swing = (float) (500 + random.nextInt (9501)) / 10000.0f; // as the file stores it
        const int hits = 1 + random.nextInt (24);
        for (int i = 0; i < hits; ++i)
            p.cells[(size_t) DrumMachine::cellIndex (random.nextInt (DrumMachine::numPads),
                                                     random.nextInt (p.bars * DrumMachine::stepsPerBar))] =
                DrumMachine::makeCell (1 + random.nextInt (127), 1 + random.nextInt (4));
        std::vector<int> offsets;
        for (int i = 0; i < 17; ++i)
            offsets.push_back (random.nextInt (81) - 40);

        SCOPED_TRACE ("round " + juce::String (round) + ": swing " + juce::String (p.swing));
        const auto read = groovemidi::read (nudged (groovemidi::write (p), offsets));
        ASSERT_TRUE (read.pattern.has_value()) << read.error;
        EXPECT_TRUE (read.swing.has_value());
        EXPECT_EQ (read.pattern->swing, p.swing);
        int set = 0;
        for (const auto cell : read.pattern->cells)
            set += cell != 0 ? 1 : 0;
        EXPECT_GT (set, 0);
        expectSoundRead (read);
    }
}
