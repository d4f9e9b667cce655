// Malformed MIDI reaches the processor from any host or file: a data byte of 128 or more (note 131
// on channel 16) or a message cut short. Every MIDI stage drops such events and keeps the good
// ones around them in order; the ordered writer the stages share matches the framework's buffer.

#include "DrumTestFixture.h"
#include "support/AudioAnalysis.h"
#include "support/ProcessorHarness.h"
#include "synth/Arpeggiator.h"
#include "synth/MidiEvents.h"
#include "synth/MonoLegato.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<juce::uint8>;

const std::vector<Bytes> malformed{
    { 0x9f, 131, 100 },                   // note-on of note 131, channel 16
    { 0x90, 60, 200 },                    // velocity 200
    { 0x8f, 131, 0 },                     // note-off of note 131
    { 0xa0, 131, 10 },                    // aftertouch of note 131
    { 0xb0, 0xfb, 0 },                    // controller 251
    { 0xb0, 123, 0x80 },  { 0xc0, 0x90 }, // program 144
    { 0xe0, 0x80, 0xff },                 // pitch wheel
    { 0x90, 60 },                         // note-on cut short
};

/** Every malformed event at `sample`, then a good note-on of 60 one sample later. */
juce::MidiBuffer floodThenNote (int sample = 10)
{
    juce::MidiBuffer in;
    for (const auto& m : malformed)
        in.addEvent (m.data(), (int) m.size(), sample);
    in.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), sample + 1);
    return in;
}

/** The events of `out` that are malformed, as text for the failure message. */
std::string malformedIn (const juce::MidiBuffer& out)
{
    std::string found;
    for (const auto m : out)
        if (! midievents::isWellFormed (m))
            found += juce::String::toHexString (m.data, m.numBytes).toStdString() + "; ";
    return found;
}

bool containsNoteOn (const juce::MidiBuffer& out, int note)
{
    for (const auto m : out)
        if (m.getMessage().isNoteOn() && m.getMessage().getNoteNumber() == note)
            return true;
    return false;
}

struct MidiMalformedStages : drumtest::DrumFixture
{
};
} // namespace

TEST (MidiMalformed, WellFormedMeansWholeWithSevenBitData)
{
    for (const auto& m : malformed)
        EXPECT_FALSE (midievents::isWellFormed (m.data(), (int) m.size()))
            << juce::String::toHexString (m.data(), (int) m.size());

    const std::vector<Bytes> good{ { 0x9f, 127, 127 }, { 0x80, 0, 0 },  { 0xc5, 3 },
                                   { 0xf8 },           { 0xf2, 1, 2 },  { 0xf0, 0x7e, 0x01, 0xf7 },
                                   { 0xe0, 0, 0x40 },  { 0xb0, 120, 0 } };
    for (const auto& m : good)
        EXPECT_TRUE (midievents::isWellFormed (m.data(), (int) m.size()))
            << juce::String::toHexString (m.data(), (int) m.size());
}

TEST_F (MidiMalformedStages, EveryStageDropsMalformedEventsAndKeepsTheNoteAfterThem)
{
    const auto in = floodThenNote();

    // Drum routing, in each mode; note 60 is not a pad note, so it passes in Synth and Split.
    for (const int mode : { 0, 1, 2 })
    {
        SCOPED_TRACE ("drum mode " + std::to_string (mode));
        set ("drumMidiMode", (float) mode);
        juce::MidiBuffer out;
        drums->routeMidi (in, out);
        EXPECT_EQ (malformedIn (out), "");
        EXPECT_EQ (containsNoteOn (out, 60), mode != 2);
        EXPECT_EQ (drums->getNumActiveVoices(), 0);
    }

    // The arpeggiator, off (pass-through) and on.
    for (const int mode : { (int) Arpeggiator::off, (int) Arpeggiator::up })
    {
        SCOPED_TRACE ("arp mode " + std::to_string (mode));
        Arpeggiator arp;
        arp.prepare (48000.0);
        Arpeggiator::Settings settings;
        settings.mode = mode;
        juce::MidiBuffer out;
        arp.process (in, out, 512, settings, 120.0, std::nullopt); // its own clock starts at the key
        EXPECT_EQ (malformedIn (out), "");
        EXPECT_TRUE (containsNoteOn (out, 60));
        EXPECT_EQ (arp.getNumHeldNotes(), mode == Arpeggiator::off ? 0 : 1);
    }

    // Mono legato, off and on: the good note is the one that sounds.
    for (const bool mono : { false, true })
    {
        SCOPED_TRACE (mono ? "mono" : "poly");
        MonoLegato legato;
        legato.prepare();
        juce::MidiBuffer out;
        legato.process (in, out, mono, [] {});
        EXPECT_EQ (malformedIn (out), "");
        EXPECT_TRUE (containsNoteOn (out, 60));
        EXPECT_EQ (legato.getSoundingNote(), mono ? 60 : -1);
    }
}

TEST_F (MidiMalformedStages, DrumsIgnoreAnOutOfRangeVelocityOnAPadNote)
{
    set ("drumMidiMode", 2.0f);
    drums->setPadSample (0, drumtest::clickSample());

    juce::MidiBuffer in, out;
    const juce::uint8 loud[] = { 0x90, 36, 200 };
    in.addEvent (loud, 3, 0);
    drums->routeMidi (in, out);
    EXPECT_EQ (drums->getNumActiveVoices(), 0);
    EXPECT_TRUE (out.isEmpty());
}

TEST (MidiMalformed, MalformedEventsMakeNoSoundInAnySetup)
{
    struct Case
    {
        const char* name;
        int arpMode;
        bool mono;
    };
    for (const auto& c : { Case{ "plain", 0, false }, Case{ "arpeggiator", 1, false },
                           Case{ "mono", 0, true }, Case{ "both", 1, true } })
    {
        SCOPED_TRACE (c.name);
        ProcessorHarness h;
        h.set ("arpMode", (float) c.arpMode);
        h.set ("mono", c.mono ? 1.0f : 0.0f);

        juce::MidiBuffer bad;
        for (const auto& m : malformed)
            bad.addEvent (m.data(), (int) m.size(), 100);
        const auto silent = h.render (48000, bad);
        EXPECT_LT (silent.getMagnitude (0, silent.getNumSamples()), 1.0e-6f);
        for (int note = 0; note < 128; ++note)
            EXPECT_FALSE (h.processor.keyboardState.isNoteOnForChannels (0xffff, note)) << note;

        // The instrument is unharmed: a good note still plays.
        const auto played = h.render (24000, ProcessorHarness::note (60, 12000));
        EXPECT_GT (played.getMagnitude (0, played.getNumSamples()), 0.01f);
    }
}

TEST (MidiMalformed, WriterBuildsTheSameBufferAsAddEvent)
{
    // In order, same-sample runs, an earlier event after later ones, and SysEx.
    const juce::uint8 sysex[] = { 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0xf7 };
    struct Event
    {
        juce::MidiMessage message;
        int sample;
    };
    const std::vector<Event> events{
        { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0 },
        { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0 },
        { juce::MidiMessage::controllerEvent (1, 1, 5), 7 },
        { juce::MidiMessage (sysex, (int) sizeof (sysex)), 7 },
        { juce::MidiMessage::noteOff (1, 60), 300 },
        { juce::MidiMessage::noteOff (1, 64), 3 }, // earlier than the last
        { juce::MidiMessage::noteOn (2, 1, (juce::uint8) 1), 300 },
        { juce::MidiMessage::pitchWheel (1, 9000), 511 },
    };

    juce::MidiBuffer expected, written;
    written.addEvent (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1), 0); // cleared by the writer
    {
        midievents::Writer writer (written);
        for (const auto& e : events)
        {
            expected.addEvent (e.message, e.sample);
            writer.add (e.message, e.sample);
        }

        // Raw bytes as a host may pass them: too long for their status, or without one.
        const juce::uint8 longNote[] = { 0x90, 62, 100, 5 }, noStatus[] = { 0x40, 0x40 };
        for (const auto& [bytes, size] : { std::pair{ longNote, 4 }, std::pair{ noStatus, 2 } })
        {
            expected.addEvent (bytes, size, 511);
            writer.add (bytes, size, 511);
        }
    }

    ASSERT_EQ (written.data.size(), expected.data.size());
    EXPECT_EQ (std::memcmp (written.data.begin(), expected.data.begin(), (size_t) expected.data.size()), 0);
}
