// The arpeggiator's note stream, checked to the sample: run directly over scripted key events with
// any block size and a host that plays, stops, loops or jumps, plus end-to-end renders through the
// processor where the note onsets are found in the audio.

#include "synth/Arpeggiator.h"
#include "plugin/PluginProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace
{
using Settings = Arpeggiator::Settings;

constexpr double sampleRate = 48000.0;
// A quarter note is 24000 samples and an eighth 12000 at the same tempo and rate.
constexpr int sixteenth = 6000; // samples per 1/16 at 120 BPM and 48 kHz

// Rate indices as Settings takes them; the tests pass the unnamed indices (2, 4, 5) as plain
// numbers.
enum Rate
{
    quarter = 0,
    eighth = 1,
    sixteenthRate = 3
};

// Velocity is stored as 0 for note-offs, so equality ignores the release velocity.
struct Note
{
    juce::int64 sample;
    bool on;
    int note;
    int velocity;

    bool operator== (const Note& o) const
    {
        return sample == o.sample && on == o.on && note == o.note && velocity == o.velocity;
    }
};

// Lets gtest print a Note readably when an expectation fails.
std::ostream& operator<< (std::ostream& os, const Note& n)
{
    return os << (n.on ? "on " : "off ") << n.note << " v" << n.velocity << " @" << n.sample;
}

/** One input event at an absolute sample. */
struct Key
{
    juce::int64 sample;
    juce::MidiMessage msg;
};

// A note-on on channel 1 at an absolute sample.
Key press (juce::int64 sample, int note, int velocity = 100)
{
    return { sample, juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity) };
}

Key release (juce::int64 sample, int note)
{
    return { sample, juce::MidiMessage::noteOff (1, note) };
}

/** Runs an arpeggiator block by block; everything it sends is collected with absolute positions. */
struct ArpRun
{
    // 120 BPM makes a sixteenth 6000 samples at the test sample rate.
    double bpm = 120.0;
    bool hostPlaying = true;
    int blockSize = 64;
    juce::int64 length = 48000;
    // The seed fed to the arpeggiator, so random order repeats between runs.
    juce::int64 seed = 7;
    Settings settings;
    // Host beat at the start of a block; by default a steady transport from beat 0.
    std::function<double (juce::int64 blockStart)> hostBeat;
    // Settings for a block, when they change during the run.
    std::function<Settings (juce::int64 blockStart)> settingsAt;

    std::vector<Note> notes;
    std::vector<Key> other; // everything passed on that is not a note

    // Each call builds, seeds and prepares a fresh Arpeggiator, but appends to the member lists,
    // so a second call on the same ArpRun adds to what the first found. Keys must be sorted by
    // sample, because `next` only moves forward.
    std::vector<Note> run (const std::vector<Key>& keys)
    {
        Arpeggiator arp;
        arp.setSeed (seed);
        arp.prepare (sampleRate);

        juce::MidiBuffer in, out;
        size_t next = 0;
        for (juce::int64 start = 0; start < length; start += blockSize)
        {
            // The last block is shorter when length is not a multiple of the block size: 96010
            // samples in 512-sample blocks end with a 266-sample block.
            const int n = (int) std::min<juce::int64> (blockSize, length - start);
            in.clear();
            for (; next < keys.size() && keys[next].sample < start + n; ++next)
                in.addEvent (keys[next].msg, (int) (keys[next].sample - start));

            // A stopped host passes no beat at all, so the arpeggiator runs on its own clock.
            std::optional<double> beat;
            if (hostPlaying)
                beat = hostBeat ? hostBeat (start) : (double) start * bpm / 60.0 / sampleRate;

            // When settingsAt is set it overrides `settings`, one value per block.
            arp.process (in, out, n, settingsAt ? settingsAt (start) : settings, bpm, beat);

            for (const auto m : out)
            {
                const auto msg = m.getMessage();
                if (msg.isNoteOnOrOff())
                    notes.push_back ({ start + m.samplePosition, msg.isNoteOn(), msg.getNoteNumber(),
                                       msg.isNoteOn() ? (int) msg.getVelocity() : 0 });
                else
                    other.push_back ({ start + m.samplePosition, msg });
            }
        }
        return notes;
    }
};

// The fields in aggregate order; by default sixteenth steps, one octave, half gate, no swing and
// pattern 0.
Settings arpSettings (int mode, int rate = sixteenthRate, int octaves = 1, float gate = 0.5f,
                      float swing = 0.0f, int pattern = 0)
{
    return { mode, rate, octaves, gate, swing, pattern };
}

std::vector<Note> onsOnly (const std::vector<Note>& notes)
{
    std::vector<Note> result;
    for (const auto& n : notes)
        if (n.on)
            result.push_back (n);
    return result;
}

std::vector<int> noteNumbers (const std::vector<Note>& notes)
{
    std::vector<int> result;
    for (const auto& n : notes)
        result.push_back (n.note);
    return result;
}

// C major from middle C, all three keys at the same sample.
std::vector<Key> chordC4 (juce::int64 at = 0)
{
    return { press (at, 60), press (at, 64), press (at, 67) };
}
} // namespace

//==============================================================================
TEST (ArpeggiatorOrder, ModesPlayTheirOrderOnTheSixteenthGrid)
{
    struct Case
    {
        const char* name;
        int mode;
        int octaves;
        std::vector<Key> keys;
        std::vector<int> expected; // note numbers of the first note-ons, in order
    };

    const std::vector<Case> cases{
        { "Up", Arpeggiator::up, 2, chordC4(), { 60, 64, 67, 72, 76, 79, 60, 64, 67, 72, 76, 79, 60 } },
        { "Down", Arpeggiator::down, 2, chordC4(), { 79, 76, 72, 67, 64, 60, 79, 76, 72, 67, 64, 60, 79 } },
        { "Up-Down", Arpeggiator::upDown, 2, chordC4(), { 60, 64, 67, 72, 76, 79, 76, 72, 67, 64, 60,
                                                          64, 67, 72, 76, 79, 76, 72, 67, 64, 60 } },
        { "Up-Down single note", Arpeggiator::upDown, 1, { press (0, 62) }, { 62, 62, 62, 62, 62 } },
        { "Up, keys pressed in any order",
          Arpeggiator::up,
          1,
          { press (0, 67), press (0, 60), press (0, 64) },
          { 60, 64, 67, 60, 64, 67 } },
        { "Chord over 3 octaves",
          Arpeggiator::chord,
          3,
          chordC4(),
          { 60, 64, 67, 72, 76, 79, 84, 88, 91, 60, 64, 67, 72, 76, 79 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ArpRun run;
        run.settings = arpSettings (c.mode, sixteenthRate, c.octaves);
        // 21 steps cover the longest expected list, the 21 notes of Up-Down.
        run.length = 21 * sixteenth;
        const auto ons = onsOnly (run.run (c.keys));

        // Only the head is compared; the run may play further steps after it.
        ASSERT_GE (ons.size(), c.expected.size());
        const std::vector<Note> head (ons.begin(), ons.begin() + (long) c.expected.size());
        EXPECT_EQ (noteNumbers (head), c.expected);

        // Chords fire together, everything lands on the step's first sample.
        const int perStep = c.mode == Arpeggiator::chord ? 3 : 1;
        // Chord notes share a step: with three per step, ons[4] belongs to step 4/3 = 1 and must
        // sit at 6000.
        for (size_t i = 0; i < ons.size(); ++i)
            EXPECT_EQ (ons[i].sample, (juce::int64) (i / (size_t) perStep) * sixteenth) << ons[i];
    }
}

TEST (ArpeggiatorOrder, RandomModeIsRepeatableForASeedAndPlaysOnlyHeldNotes)
{
    // Random order over two octaves of the C major chord for 64 sixteenths.
    auto render = [] (juce::int64 seed)
    {
        ArpRun run;
        run.seed = seed;
        run.settings = arpSettings (Arpeggiator::randomOrder, sixteenthRate, 2);
        run.length = 64 * sixteenth;
        return noteNumbers (onsOnly (run.run (chordC4())));
    };

    const auto a = render (1), b = render (1), c = render (2);
    EXPECT_EQ (a, b);
    EXPECT_NE (a, c);
    // One note-on per step: 64 steps in 64 * 6000 samples.
    ASSERT_EQ (a.size(), 64u);

    std::map<int, int> counts;
    for (auto note : a)
        ++counts[note];
    EXPECT_EQ (counts.size(), 6u); // all six notes of two octaves turn up in 64 draws
    for (const auto& [note, count] : counts)
        EXPECT_TRUE (note == 60 || note == 64 || note == 67 || note == 72 || note == 76 || note == 79)
            << note;
}

TEST (ArpeggiatorSequence, OffbeatAccentsAndTheOctaveOfTheSecondPass)
{
    ArpRun run;
    // Over two octaves the pattern plays once per octave: the expected onsets of steps 16 to 31
    // repeat those of 0 to 15, each 12 semitones higher.
    run.settings = arpSettings (Arpeggiator::sequence, sixteenthRate, 2, 0.5f, 0.0f, 4 /* Offbeat */);
    run.length = 32 * sixteenth;
    const auto ons = onsOnly (run.run ({ press (0, 60, 100) }));

    // Velocity 100 accented: 100 * 1.25 = 125; plain: 100 * 0.8 = 80.
    const std::vector<Note> expected{
        { 2 * sixteenth, true, 60, 125 },  { 6 * sixteenth, true, 60, 125 },
        { 10 * sixteenth, true, 60, 125 }, { 14 * sixteenth, true, 60, 125 },
        { 15 * sixteenth, true, 72, 80 },  { 18 * sixteenth, true, 72, 125 },
        { 22 * sixteenth, true, 72, 125 }, { 26 * sixteenth, true, 72, 125 },
        { 30 * sixteenth, true, 72, 125 }, { 31 * sixteenth, true, 84, 80 },
    };
    // The whole list is compared, so any extra onset in the 32 steps fails.
    EXPECT_EQ (ons, expected);
}

TEST (ArpeggiatorSequence, PatternTableAsStored)
{
    // Rest count and accent mask per pattern, and a full row for one of them.
    const int rests[] = { 0, 0, 0, 10, 11, 5, 1, 5 };
    const int masks[] = { 0x1111, 0x5555, 0x0101, 0x0849, 0x4444, 0x1209, 0x0101, 0x1111 };
    for (int p = 0; p < Arpeggiator::numPatterns; ++p)
    {
        // Slots 0 to 15 of a row are the steps; slot 16 holds the accent mask.
        int restCount = 0;
        for (int s = 0; s < 16; ++s)
            restCount += Arpeggiator::patterns[p][s] == Arpeggiator::rest ? 1 : 0;
        EXPECT_EQ (restCount, rests[p]) << p;
        EXPECT_EQ (Arpeggiator::patterns[p][16], masks[p]) << p;
    }

    // The expected steps of pattern 5, where -100 marks its five rest slots (count 5 in `rests`).
    const int broken[] = { 0, 7, -100, 12, 3, -100, 10, 7, 0, -100, 5, -100, 7, 12, -100, 3 };
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (Arpeggiator::patterns[5][s], broken[s]) << s;

    // A chord follows the pattern with all its notes: "Octave Jump" alternates +0 / +12.
    ArpRun run;
    // Pattern 1, two steps, two keys: step 0 plays 60 and 63, step 1 plays both an octave up.
    run.settings = arpSettings (Arpeggiator::sequence, sixteenthRate, 1, 0.5f, 0.0f, 1);
    run.length = 2 * sixteenth;
    EXPECT_EQ (noteNumbers (onsOnly (run.run ({ press (0, 60), press (0, 63) }))),
               (std::vector<int>{ 60, 63, 72, 75 }));
}

//==============================================================================
TEST (ArpeggiatorTiming, SwingDelaysOddStepsByHalfAStep)
{
    ArpRun run;
    // Full swing moves each odd step half a step late: step 1 at 9000, step 3 at 21000.
    run.settings = arpSettings (Arpeggiator::up, sixteenthRate, 1, 0.5f, 1.0f);
    run.length = 8 * sixteenth;
    const auto ons = onsOnly (run.run ({ press (0, 60) }));

    // A held key in Up mode plays on every one of the 8 steps.
    ASSERT_EQ (ons.size(), 8u);
    for (size_t k = 0; k < ons.size(); ++k)
        EXPECT_EQ (ons[k].sample, (juce::int64) k * sixteenth + (k % 2 == 1 ? sixteenth / 2 : 0)) << k;
}

TEST (ArpeggiatorTiming, GateLengthsAndNoteOffsAcrossBlocks)
{
    struct Case
    {
        int rate;
        float gate;
        int blockSize;
        juce::int64 expectedLength;
    };

    // Lengths are the step length times the gate: a quarter (24000) at 0.5 gives 12000, a
    // sixteenth (6000) at 0.05 gives 300 and an eighth (12000) at 0.6 gives 7200. Block sizes from
    // 1 to 4096 make note-offs land inside, at the edges of and many blocks after their note-ons.
    const Case cases[] = {
        { quarter, 1.0f, 512, 24000 },     // a full beat: the note-off waits over many blocks
        { quarter, 0.5f, 4096, 12000 },    //
        { sixteenthRate, 0.05f, 64, 300 }, // shortest gate
        { eighth, 0.6f, 1, 7200 },         //
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message()
                      << "rate " << c.rate << " gate " << c.gate << " block " << c.blockSize);
        ArpRun run;
        run.blockSize = c.blockSize;
        run.settings = arpSettings (Arpeggiator::up, c.rate, 1, c.gate);
        // Four beats and 10 samples, so even quarter steps close at least three notes.
        run.length = 4 * 24000 + 10;
        // Two keys alternate, so no step starts a note that is still sounding, and each note-off
        // pairs with the note-on before it.
        const auto notes = run.run ({ press (0, 60), press (0, 64) });

        // Every note-on is closed by the matching note-off exactly one gate later.
        std::map<int, juce::int64> sounding;
        int closed = 0;
        for (const auto& n : notes)
        {
            if (n.on)
            {
                // A note must not be turned on again while it still sounds.
                EXPECT_EQ (sounding.count (n.note), 0u) << n;
                sounding[n.note] = n.sample;
            }
            else
            {
                ASSERT_EQ (sounding.count (n.note), 1u) << n;
                EXPECT_EQ (n.sample - sounding[n.note], c.expectedLength) << n;
                sounding.erase (n.note);
                ++closed;
            }
        }
        // At least three note-offs; the last note may still be sounding when the run ends.
        EXPECT_GE (closed, 3);
    }
}

TEST (ArpeggiatorTiming, RetriggeredNoteEndsWhereTheNewOneStarts)
{
    // One key, gate 1 with swing: step 1 lands at 9000 and would end at 15000, after step 2
    // (12000) starts the same note again; and every quarter note at gate 1 ends where the next
    // begins. Either way the old note ends at the new one's sample, before it.
    struct Case
    {
        int rate;
        float swing;
        juce::int64 retriggerAt;
    };

    for (const auto& c : { Case{ sixteenthRate, 1.0f, 12000 }, Case{ quarter, 0.0f, 24000 } })
    {
        // Block size 30000 runs the whole render in one block.
        for (int blockSize : { 1, 500, 4096, 30000 })
        {
            SCOPED_TRACE (testing::Message() << "rate " << c.rate << " block " << blockSize);
            ArpRun run;
            run.blockSize = blockSize;
            run.settings = arpSettings (Arpeggiator::up, c.rate, 1, 1.0f, c.swing);
            run.length = 30000;
            const auto notes = run.run ({ press (0, 60, 127) });

            std::vector<Note> at;
            for (const auto& n : notes)
                if (n.sample == c.retriggerAt)
                    at.push_back (n);
            // At the retrigger sample the old note's off comes before the new note-on.
            const std::vector<Note> expected{ { c.retriggerAt, false, 60, 0 },
                                              { c.retriggerAt, true, 60, 127 } };
            EXPECT_EQ (at, expected);

            int ons = 0, offs = 0;
            for (const auto& n : notes)
                (n.on ? ons : offs)++;
            EXPECT_EQ (offs, ons - 1); // only the last note still sounds at the end
        }
    }
}

TEST (ArpeggiatorTiming, HostStoppedFirstNoteOnTheKeysOwnSample)
{
    for (int blockSize : { 1, 64, 500, 4096 })
    {
        for (juce::int64 keyAt :
             { (juce::int64) 0, (juce::int64) 1234, (juce::int64) 4095, (juce::int64) 20001 })
        {
            SCOPED_TRACE (testing::Message() << "block " << blockSize << " key at " << keyAt);
            ArpRun run;
            run.hostPlaying = false;
            run.blockSize = blockSize;
            run.bpm = 400.0; // 1/32 steps of 900 samples: several fall inside one long block
            // Rate index 5; the expected step of 900 samples at 400 BPM is checked below.
            run.settings = arpSettings (Arpeggiator::up, 5, 1);
            // The run ends 5000 samples after the key, which holds steps 0 to 4500: six onsets.
            run.length = keyAt + 5000;
            const auto ons = onsOnly (run.run ({ press (keyAt, 60), press (keyAt, 64) }));

            ASSERT_EQ (ons.size(), 6u);
            for (size_t k = 0; k < ons.size(); ++k)
            {
                EXPECT_EQ (ons[k].sample, keyAt + (juce::int64) k * 900);
                // Up over one octave with two keys alternates between 60 and 64.
                EXPECT_EQ (ons[k].note, k % 2 == 0 ? 60 : 64);
            }
        }
    }
}

TEST (ArpeggiatorTiming, HostPlayingKeyWaitsForTheNextGridLine)
{
    // The host's grid rules: a key at 1000 plays first at 6000, a key exactly on a line plays there.
    for (juce::int64 keyAt : { (juce::int64) 1000, (juce::int64) 12000 })
    {
        ArpRun run;
        run.settings = arpSettings (Arpeggiator::up);
        run.length = 30000;
        const auto ons = onsOnly (run.run ({ press (keyAt, 60) }));
        ASSERT_FALSE (ons.empty());
        // A key at 1000 waits for the next sixteenth at 6000; a key on 12000 plays there.
        EXPECT_EQ (ons.front().sample, keyAt == 1000 ? 6000 : 12000);
    }
}

TEST (ArpeggiatorTiming, HostThatLoopsOrJumpsIsFollowed)
{
    // 96000 samples = 4 beats. Loop: beats 0..2 then back to 0 at sample 48000 (a block boundary
    // of 500-sample blocks). Jump: at sample 48000 the host leaps to beat 10.1.
    struct Case
    {
        const char* name;
        std::function<double (juce::int64)> beat;
        std::vector<juce::int64> expected;
    };

    // 24000 samples per beat at 120 BPM.
    auto steady = [] (juce::int64 s) { return (double) s / 24000.0; };
    std::vector<juce::int64> loop, jump;
    for (juce::int64 s = 0; s < 48000; s += sixteenth)
        loop.push_back (s), jump.push_back (s);
    for (juce::int64 s = 48000; s < 96000; s += sixteenth)
        loop.push_back (s);
    // After the jump, beat 10.25 is 0.15 beat = 3600 samples after 48000.
    for (juce::int64 s = 48000 + 3600; s < 96000; s += sixteenth)
        jump.push_back (s);

    const std::vector<Case> cases{
        { "loop", [steady] (juce::int64 s) { return steady (s < 48000 ? s : s - 48000); }, loop },
        { "jump", [steady] (juce::int64 s) { return s < 48000 ? steady (s) : 10.1 + steady (s - 48000); },
          jump },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ArpRun run;
        run.blockSize = 500;
        run.hostBeat = c.beat;
        run.settings = arpSettings (Arpeggiator::up, sixteenthRate, 1);
        run.length = 96000;
        const auto ons = onsOnly (run.run (chordC4()));

        std::vector<juce::int64> samples;
        for (const auto& n : ons)
            samples.push_back (n.sample);
        EXPECT_EQ (samples, c.expected);

        // The order carries on through the jump: the step counter is not the host position.
        const int order[] = { 60, 64, 67 };
        for (size_t k = 0; k < ons.size(); ++k)
            EXPECT_EQ (ons[k].note, order[k % 3]);
    }
}

TEST (ArpeggiatorTiming, StreamIsTheSameForEveryBlockSize)
{
    struct Case
    {
        const char* name;
        Settings settings;
        double bpm;
        bool hostPlaying;
    };

    // Odd tempos, rates, gates and swings, with host and free clock, so step and gate edges fall
    // at many offsets within blocks.
    const std::vector<Case> cases{
        { "Up-Down, swing, odd tempo, host playing", arpSettings (Arpeggiator::upDown, 4, 3, 0.83f, 0.37f),
          133.0, true },
        { "Random, host stopped", arpSettings (Arpeggiator::randomOrder, 5, 4, 1.0f, 0.6f), 171.3, false },
        { "Sequence Broken, host stopped", arpSettings (Arpeggiator::sequence, 3, 2, 0.9f, 1.0f, 5), 97.0,
          false },
        { "Chord 1/8T, host playing", arpSettings (Arpeggiator::chord, 2, 2, 1.0f, 0.2f), 400.0, true },
    };

    // Keys pressed and released at odd samples, overlapping, with gaps of silence in between.
    const std::vector<Key> keys{ press (777, 60, 90),  press (5000, 67, 40),  press (5000, 71, 127),
                                 release (23456, 60),  release (31001, 67),   release (31001, 71),
                                 press (40003, 55, 3), press (41111, 62, 70), release (70000, 55),
                                 release (88888, 62),  press (90001, 48, 100) };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<Note> reference;
        for (int blockSize : { 1, 64, 500, 4096 })
        {
            ArpRun run;
            run.blockSize = blockSize;
            run.bpm = c.bpm;
            run.hostPlaying = c.hostPlaying;
            run.settings = c.settings;
            run.length = 120000;
            const auto notes = run.run (keys);
            if (reference.empty())
            {
                // The first run, with 1-sample blocks, is the reference the other block sizes must
                // match, note-offs included.
                reference = notes;
                ASSERT_GT (reference.size(), 20u);

                // No note starts before the first key or while no key is held.
                for (const auto& n : onsOnly (notes))
                    EXPECT_TRUE ((n.sample >= 777 && n.sample < 31001) ||
                                 (n.sample >= 40003 && n.sample < 88888) || n.sample >= 90001)
                        << n;
            }
            else
            {
                EXPECT_EQ (notes, reference) << "block size " << blockSize;
            }
        }
    }
}

//==============================================================================
TEST (ArpeggiatorVelocity, MidiVelocityRule)
{
    // Velocities below 6 map to 6 and those above 127 to 127; 100/127 maps back to exactly 100.
    const std::pair<float, int> cases[] = { { 0.03f, 6 },  { 0.0f, 6 },
                                            { 0.049f, 6 }, { 100.0f / 127.0f, 100 },
                                            { 1.0f, 127 }, { 1.3f, 127 } };
    for (const auto& [v, expected] : cases)
        EXPECT_EQ (Arpeggiator::midiVelocity (v), expected) << v;

    // Through the stream: a key of velocity 4 (0.031) plays at 6, a soft accented step too.
    ArpRun run;
    run.settings = arpSettings (Arpeggiator::up);
    run.length = sixteenth;
    // A key of velocity 4 is about 0.031, which plays at 6.
    EXPECT_EQ (onsOnly (run.run ({ press (0, 60, 4) })).front().velocity, 6);

    ArpRun accented;
    // Pattern 0 accents its first step: 120 * 1.25 = 150, clamped to 127; the second step is
    // plain, 120 * 0.8 = 96.
    accented.settings = arpSettings (Arpeggiator::sequence, sixteenthRate, 1, 0.5f, 0.0f, 0);
    accented.length = 2 * sixteenth;
    const auto ons = onsOnly (accented.run ({ press (0, 60, 120) }));
    ASSERT_EQ (ons.size(), 2u);
    EXPECT_EQ (ons[0].velocity, 127); // 150 clamped
    EXPECT_EQ (ons[1].velocity, 96);
}

//==============================================================================
TEST (ArpeggiatorEvents, OffReleasesPendingNotesAtOnceAndPassesMidiThrough)
{
    ArpRun run;
    // 1000-sample blocks make the setting change at exactly 10000 and 20000.
    run.blockSize = 1000;
    run.length = 30000;
    // Up until sample 10000, then Off, then Up again from 20000.
    run.settingsAt = [] (juce::int64 start)
    {
        return arpSettings (start < 10000 || start >= 20000 ? Arpeggiator::up : Arpeggiator::off, quarter, 1,
                            1.0f);
    };
    // Key 60 is never released; key 72 is pressed and released while the arpeggiator is off.
    const auto notes = run.run ({ press (0, 60), press (15000, 72), release (16000, 72) });

    const std::vector<Note> expected{
        { 0, true, 60, 100 },     // the arpeggiator's note, 24000 samples long
        { 10000, false, 60, 0 },  // cut at once when switched off
        { 15000, true, 72, 100 }, // while off, keys go straight through
        { 16000, false, 72, 0 },  //
    };
    // After switching back on, key 60 is still down but forgotten: nothing plays.
    EXPECT_EQ (notes, expected);
}

TEST (ArpeggiatorEvents, KeyPressedWhileOffIsReleasedAfterSwitchingOn)
{
    ArpRun run;
    // With the default 64-sample blocks, the block starting at 4992 is still off, so the switch
    // comes at 5056, after the key at 100.
    run.length = 20000;
    run.settingsAt = [] (juce::int64 start)
    { return arpSettings (start < 5000 ? Arpeggiator::off : Arpeggiator::up); };
    // The key passes straight through while off; after the switch the arpeggiator plays nothing
    // for it but still passes its release, so the note ends.
    const auto notes = run.run ({ press (100, 50), release (12000, 50) });

    const std::vector<Note> expected{ { 100, true, 50, 100 }, { 12000, false, 50, 0 } };
    EXPECT_EQ (notes, expected);
}

TEST (ArpeggiatorEvents, AllNotesOffEmptiesTheHeldKeysAndOtherMessagesPass)
{
    ArpRun run;
    run.settings = arpSettings (Arpeggiator::up);
    run.length = 5 * sixteenth;
    const std::vector<Key> keys{ press (0, 60),
                                 { 100, juce::MidiMessage::pitchWheel (1, 9000) },
                                 { 2 * sixteenth + 10, juce::MidiMessage::allNotesOff (1) },
                                 { 2 * sixteenth + 20, juce::MidiMessage::controllerEvent (1, 1, 64) } };
    const auto ons = onsOnly (run.run (keys));

    // Step 2 at 12000 comes 10 samples before All Notes Off empties the held list.
    EXPECT_EQ (ons.size(), 3u); // steps 0, 1 and 2 (at 12000), then nothing is held
    // Pitch wheel, All Notes Off and the controller each reach the output at their own samples.
    ASSERT_EQ (run.other.size(), 3u);
    EXPECT_EQ (run.other[0].sample, 100);
    EXPECT_TRUE (run.other[0].msg.isPitchWheel());
    EXPECT_TRUE (run.other[1].msg.isAllNotesOff());
    EXPECT_EQ (run.other[1].sample, 2 * sixteenth + 10);
    EXPECT_TRUE (run.other[2].msg.isController());
}

TEST (ArpeggiatorEvents, RepeatedNoteOnsAreBounded)
{
    // Note-ons without note-offs (a faulty controller) cannot grow the held list without bound,
    // and the note-offs of those keys release every copy.
    Arpeggiator arp;
    arp.prepare (sampleRate);
    juce::MidiBuffer in, out;
    // 1000 note-ons of only three keys (60 to 62) with no note-offs, in one 4096-sample block.
    for (int i = 0; i < 1000; ++i)
        in.addEvent (juce::MidiMessage::noteOn (1, 60 + i % 3, (juce::uint8) 100), i);
    arp.process (in, out, 4096, arpSettings (Arpeggiator::chord, 5, 4), 120.0, 0.0);
    EXPECT_EQ (arp.getNumHeldNotes(), Arpeggiator::maxHeldNotes);

    in.clear();
    for (int note : { 60, 61, 62 })
        in.addEvent (juce::MidiMessage::noteOff (1, note), 0);
    // The beat continues from where the previous 4096-sample block ended.
    arp.process (in, out, 4096, arpSettings (Arpeggiator::chord, 5, 4), 120.0, 4096.0 / 24000.0);
    EXPECT_EQ (arp.getNumHeldNotes(), 0);
}

TEST (ArpeggiatorEvents, UnusableHostTempoAndPositionFallBackToTheFreeClock)
{
    // No tempo means 120 BPM, no position means the free clock from the key.
    Arpeggiator arp;
    arp.prepare (sampleRate);
    juce::MidiBuffer in, out;
    in.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 100);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    arp.process (in, out, 16000, arpSettings (Arpeggiator::up), nan, nan);

    std::vector<int> ons;
    for (const auto m : out)
        if (m.getMessage().isNoteOn())
            ons.push_back (m.samplePosition);
    // The free clock at 120 BPM: sixteenths of 6000 samples from the key's sample 100.
    EXPECT_EQ (ons, (std::vector<int>{ 100, 6100, 12100 }));
}

//==============================================================================
namespace
{
/** A transport the test moves by hand. */
class FakePlayHead : public juce::AudioPlayHead
{
public:
    // The test sets `sample` before each block; the beat position is derived from it, so it always
    // matches the tempo.
    bool playing = true;
    double bpm = 120.0;
    double sampleRate = 48000.0;
    juce::int64 sample = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setTimeInSamples (sample);
        info.setPpqPosition ((double) sample * bpm / 60.0 / sampleRate);
        return info;
    }
};

void setParameter (VelmoraProcessor& p, const juce::String& id, float plainValue)
{
    auto* param = p.parameters.getParameter (id);
    // A failed ASSERT here returns from this helper only; the calling test goes on.
    ASSERT_NE (param, nullptr) << id;
    // Plain values are converted through the parameter's own range to the normalised value the
    // host would send.
    param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
}

/** A dry, percussive patch: noise bursts with short envelopes, no effects. */
void setClickPatch (VelmoraProcessor& p)
{
    // Oscillators off and only noise with a very short envelope: each step makes a short burst
    // followed by silence, which onsets() can find.
    for (int n = 1; n <= 4; ++n)
        setParameter (p, "osc" + juce::String (n) + "Level", 0.0f);
    setParameter (p, "noise", 1.0f);
    setParameter (p, "cutoff", 20000.0f);
    setParameter (p, "filterEnv", 0.0f);
    setParameter (p, "attack", 0.001f);
    setParameter (p, "decay", 0.005f);
    setParameter (p, "sustain", 0.0f);
    setParameter (p, "release", 0.001f);
    setParameter (p, "chorus", 0.0f);
    setParameter (p, "reverb", 0.0f);
    setParameter (p, "volume", 0.0f);
}

/** Renders the processor with one key held from keyAt; returns channel 0. */
std::vector<float> renderProcessor (int blockSize, bool hostPlaying, juce::int64 keyAt, juce::int64 length,
                                    const std::function<void (VelmoraProcessor&)>& setup,
                                    double hostBpm = 120.0)
{
    VelmoraProcessor proc;
    // A fixed random seed, so the noise and the render repeat.
    proc.setRandomSeed (11);
    setClickPatch (proc);
    setup (proc);

    FakePlayHead head;
    head.playing = hostPlaying;
    head.bpm = hostBpm;
    // The play head is attached before prepareToPlay and removed at the end, as `head` goes out of
    // scope.
    proc.setPlayHead (&head);
    proc.prepareToPlay (48000.0, blockSize);

    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (juce::int64 start = 0; start < length; start += blockSize)
    {
        const int n = (int) std::min<juce::int64> (blockSize, length - start);
        // The last block may be shorter; the buffer is resized without reallocating.
        buffer.setSize (2, n, false, false, true);
        midi.clear();
        // The single key is only pressed, never released.
        if (keyAt >= start && keyAt < start + n)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), (int) (keyAt - start));
        // The position reported for each block is its first sample.
        head.sample = start;
        proc.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
    }
    proc.setPlayHead (nullptr);
    return out;
}

/** Samples where sound starts after at least 200 samples of silence. */
std::vector<juce::int64> onsets (const std::vector<float>& audio)
{
    std::vector<juce::int64> result;
    // Starting at 200 counts sound at sample 0 as an onset.
    juce::int64 quiet = 200;
    for (size_t i = 0; i < audio.size(); ++i)
    {
        // Anything above 1e-6 counts as sound; the run of quiet samples is reset.
        if (std::abs (audio[i]) > 1.0e-6f)
        {
            if (quiet >= 200)
                result.push_back ((juce::int64) i);
            quiet = 0;
        }
        else
        {
            ++quiet;
        }
    }
    return result;
}
} // namespace

TEST (ArpeggiatorProcessor, RenderedOnsetsLandOnTheStepSamples)
{
    struct Case
    {
        const char* name;
        bool hostPlaying;
        juce::int64 keyAt;
        juce::int64 firstStep;
    };

    // Stopped, steps run from the key's sample 1234 every 6000; playing, the first step waits for
    // the grid line at 6000.
    const Case cases[] = {
        { "host stopped: first note on the key's sample", false, 1234, 1234 },
        { "host playing: first note on the next sixteenth", true, 1234, 6000 },
    };

    for (const auto& c : cases)
    {
        std::vector<juce::int64> expected;
        for (auto s = c.firstStep; s < 48000; s += sixteenth)
            expected.push_back (s);

        for (int blockSize : { 64, 500 })
        {
            SCOPED_TRACE (testing::Message() << c.name << ", block " << blockSize);
            const auto audio = renderProcessor (blockSize, c.hostPlaying, c.keyAt, 48000,
                                                [] (VelmoraProcessor& p)
                                                {
                                                    // Rate 3 is the sixteenth index used above; a
                                                    // quarter gate keeps each burst short, so silence of
                                                    // 200 samples or more comes before the next step.
                                                    setParameter (p, "arpMode", 1.0f);
                                                    setParameter (p, "arpRate", 3.0f);
                                                    setParameter (p, "arpGate", 0.25f);
                                                });
            EXPECT_EQ (onsets (audio), expected);
        }
    }
}

TEST (ArpeggiatorProcessor, HostTempoOutsideTheRangePlaysEveryStepOnceAtTheClampedTempo)
{
    // The host's beat runs at its own tempo; the steps must run at the clamped one, evenly, in
    // any block size.
    struct Case
    {
        double hostBpm;
        juce::int64 stepSamples; // a sixteenth at 20 or 400 BPM
        int steps;
    };

    // 10 BPM is clamped to 20, a sixteenth of 48000 * 60 / 20 / 4 = 36000 samples; 500 is clamped
    // to 400, a sixteenth of 1800.
    for (const auto& c : { Case{ 10.0, 36000, 4 }, Case{ 500.0, 1800, 17 } })
    {
        std::vector<juce::int64> expected;
        for (int k = 0; k < c.steps; ++k)
            expected.push_back (k * c.stepSamples);

        for (int blockSize : { 1, 64, 512 })
        {
            SCOPED_TRACE (testing::Message() << c.hostBpm << " BPM, block " << blockSize);
            const auto audio = renderProcessor (
                blockSize, true, 0, c.steps * c.stepSamples - c.stepSamples / 2,
                [] (VelmoraProcessor& p)
                {
                    setParameter (p, "arpMode", 1.0f);
                    setParameter (p, "arpRate", 3.0f);
                    setParameter (p, "arpGate", 0.25f);
                },
                c.hostBpm);
            EXPECT_EQ (onsets (audio), expected);
        }
    }
}

TEST (ArpeggiatorProcessor, OffPlaysTheKeyItself)
{
    // With no arp settings changed, the key sounds once at its own sample.
    const auto audio = renderProcessor (256, true, 1234, 24000, [] (VelmoraProcessor&) {});
    EXPECT_EQ (onsets (audio), (std::vector<juce::int64>{ 1234 }));
}

TEST (ArpeggiatorProcessor, NoAllocationWhileArpeggiating)
{
    VelmoraProcessor proc;
    setParameter (proc, "arpMode", 5.0f); // Chord: the most notes per step
    setParameter (proc, "arpRate", 5.0f);
    setParameter (proc, "arpOctaves", 4.0f);

    FakePlayHead head;
    head.bpm = 400.0;
    proc.setPlayHead (&head);
    constexpr int blockSize = 512;
    proc.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // The test's MIDI buffer is reserved up front so refilling it each block never needs to grow.
    midi.ensureSize (4096);

    auto runBlocks = [&] (int count, int firstBlock)
    {
        for (int b = firstBlock; b < firstBlock + count; ++b)
        {
            midi.clear();
            // A chord of 24 keys pressed and released over and over, some events per block.
            for (int i = 0; i < 4; ++i)
            {
                // Keys cycle through 40 to 63, four events per block; runs of six blocks alternate
                // between presses and releases.
                const int note = 40 + (b * 4 + i) % 24;
                if ((b / 6) % 2 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), i * 100);
                else
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), i * 100);
            }
            head.sample = (juce::int64) b * blockSize;
            // The transport alternates every 40 blocks between playing and stopped.
            head.playing = (b / 40) % 2 == 0; // also run on the free clock
            proc.processBlock (buffer, midi);
        }
    };

    runBlocks (200, 0); // warm up: voices, buffers and lists reach their working size
    // Created after the warm-up, so only the next 400 blocks are counted.
    const AllocationCounter counter;
    runBlocks (400, 200);
    EXPECT_EQ (counter.count(), 0u);
    proc.setPlayHead (nullptr);
}
