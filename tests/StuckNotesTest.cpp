// Notes must end: messages that end notes do so in every playing mode, controller messages from
// outside never retune a note, and a note whose on and off share a tick in a MIDI file ends.
#include "support/AudioAnalysis.h"
#include "support/ProcessorHarness.h"
#include "support/RenderTool.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr float silence = 1.0e-4f;

double keyHz (int key)
{
    return 440.0 * std::pow (2.0, (key - 69) / 12.0);
}

/** A plain sine through no effects, released within a millisecond; MPE and mono as asked. */
struct Rig
{
    Rig (bool mono, bool mpe)
    {
        h.processor.mpeEnabled = mpe;
        h.usePlainSine();
        h.set ("mono", mono ? 1.0f : 0.0f);
    }

    ProcessorHarness h{ rate, 512, 1 };
};

juce::MidiMessage noteOn (int channel, int key)
{
    return juce::MidiMessage::noteOn (channel, key, (juce::uint8) 100);
}

juce::MidiMessage noteOff (int channel, int key)
{
    return juce::MidiMessage::noteOff (channel, key);
}

juce::MidiMessage controller (int channel, int number, int value = 0)
{
    return juce::MidiMessage::controllerEvent (channel, number, value);
}
} // namespace

TEST (StuckNotes, AllNotesOffAndAllSoundOffEndTheMonoNoteFromAnyChannel)
{
    // Mono: keys sound, all-notes-off or all-sound-off arrives, then the keys' own releases and a
    // later note follow (as a player letting go after a panic would). Once the later note is
    // released nothing may sound; before, a note started on another channel than the message's
    // sounded for good.
    struct Case
    {
        const char* name;
        bool mpe;
        std::vector<int> keyChannels; // keys 60, 64, ... a quarter second apart
        int controllerNumber, controllerChannel;
    };
    const Case cases[] = {
        { "all notes off on another channel", false, { 1 }, 123, 2 },
        { "all sound off on another channel", false, { 1 }, 120, 2 },
        { "all notes off on the note's channel", false, { 3 }, 123, 3 },
        { "all notes off on another channel, two keys", false, { 1, 1 }, 123, 16 },
        { "MPE, all notes off on the master channel", true, { 2 }, 123, 1 },
        { "MPE, all sound off on the master channel", true, { 4 }, 120, 1 },
        { "MPE, all notes off on the master channel, two keys", true, { 2, 3 }, 123, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (true, c.mpe);

        juce::MidiBuffer m;
        for (size_t i = 0; i < c.keyChannels.size(); ++i)
            m.addEvent (noteOn (c.keyChannels[i], 60 + 4 * (int) i), 2400 * (int) i);
        m.addEvent (controller (c.controllerChannel, c.controllerNumber), 9600);
        for (size_t i = 0; i < c.keyChannels.size(); ++i)
            m.addEvent (noteOff (c.keyChannels[i], 60 + 4 * (int) i), 12000);
        m.addEvent (noteOn (c.keyChannels.front(), 72), 14400);
        m.addEvent (noteOff (c.keyChannels.front(), 72), 19200);

        const auto out = rig.h.render (38400, m);
        EXPECT_GT (analysis::peak (out, 0, 4800, 4800), 0.05f);  // the keys sounded
        EXPECT_GT (analysis::peak (out, 0, 14400, 4800), 0.05f); // so did the later note
        EXPECT_LT (analysis::peak (out, 0, 24000, 14400), silence);
    }
}

TEST (StuckNotes, MessagesOnTheMasterChannelEndEveryMpeNoteWithoutKeyReleases)
{
    // Poly MPE, keys never released: the master channel's all-notes-off and all-sound-off reach
    // the notes of every member channel, as the master channel's bend does.
    for (const int number : { 123, 120 })
    {
        SCOPED_TRACE (number);
        Rig rig (false, true);
        juce::MidiBuffer m;
        m.addEvent (noteOn (2, 60), 0);
        m.addEvent (noteOn (3, 64), 0);
        m.addEvent (controller (1, number), 9600);
        const auto out = rig.h.render (24000, m);
        EXPECT_GT (analysis::peak (out, 0, 4800, 4800), 0.05f);
        EXPECT_LT (analysis::peak (out, 0, 14400, 9600), silence);
    }
}

TEST (StuckNotes, AnIncomingController102LeavesThePitchAlone)
{
    // Key 57 (220 Hz) is held; controller 102 at 105 arrives on its channel. The mono stage glides
    // on its own, out of reach of incoming MIDI: the pitch stays at 220 Hz in every mode.
    struct Case
    {
        const char* name;
        bool mono, mpe;
        int channel;
        bool learned; // the controller is learned for the volume
    };
    const Case cases[] = {
        { "poly", false, false, 1, false },
        { "mono", true, false, 1, false },
        { "mono, channel 5", true, false, 5, false },
        { "mono MPE, member channel", true, true, 2, false },
        { "MPE, member channel", false, true, 3, false },
        { "mono, learned for the volume", true, false, 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (c.mono, c.mpe);
        if (c.learned)
        {
            ASSERT_TRUE (rig.h.processor.midiLearn.assign ("volume", 102));
        }

        juce::MidiBuffer m;
        m.addEvent (noteOn (c.channel, 57), 0);
        m.addEvent (controller (c.channel, 102, 105), 9600);
        m.addEvent (controller (c.channel, 102, 105), 19200);
        const auto out = rig.h.render (33600, m);

        EXPECT_NEAR (analysis::zeroCrossingFrequency (out, 0, 2400, 7000, rate), keyHz (57), 0.5);
        EXPECT_NEAR (analysis::zeroCrossingFrequency (out, 0, 12000, 21600, rate), keyHz (57), 0.5);

        // A learned controller still sets its parameter: volume 105/127 of -48..6 dB is about -3.4.
        if (c.learned)
        {
            EXPECT_NEAR (rig.h.processor.parameters.getRawParameterValue ("volume")->load(), -3.35f, 0.3f);
        }
    }
}

TEST (StuckNotes, MonoStillGlidesBetweenHeldKeys)
{
    // The mono stage's own glide reaches the sounding voice, also beside an outside controller 102.
    Rig rig (true, false);
    juce::MidiBuffer m;
    m.addEvent (noteOn (1, 57), 0);
    m.addEvent (noteOn (1, 64), 9600);
    m.addEvent (controller (1, 102, 105), 9600);
    const auto out = rig.h.render (24000, m);
    EXPECT_NEAR (analysis::zeroCrossingFrequency (out, 0, 12000, 12000, rate), keyHz (64), 0.5);
}

TEST (StuckNotes, TheSoakStaysSilentAfterTheLastNote)
{
    // Random playing on several channels, with all-notes-off, all-sound-off, controller 102 and
    // notes whose on and off share a sample mixed in; every key is released in the end. Once the
    // last release has run out the output must be silent, in every mode.
    struct Mode
    {
        const char* name;
        bool mono, mpe, arp;
    };
    for (const auto& mode : { Mode{ "poly", false, false, false }, Mode{ "mono", true, false, false },
                              Mode{ "MPE", false, true, false }, Mode{ "mono MPE", true, true, false },
                              Mode{ "mono arpeggio", true, false, true } })
    {
        for (const juce::int64 seed : { 1, 2, 3 })
        {
            SCOPED_TRACE (std::string (mode.name) + ", seed " + std::to_string (seed));
            Rig rig (mode.mono, mode.mpe);
            if (mode.arp)
                rig.h.set ("arpMode", 1);

            juce::Random random (seed);
            const auto memberChannel = [&]
            { return mode.mpe ? 2 + random.nextInt (15) : 1 + random.nextInt (4); };
            constexpr int span = 96000;
            juce::MidiBuffer m;
            int lastRelease = 0;
            for (int i = 0; i < 120; ++i)
            {
                const int channel = memberChannel();
                const int key = 36 + random.nextInt (60);
                const int start = random.nextInt (span);
                const int length = random.nextInt (4) == 0 ? 0 : random.nextInt (12000);
                m.addEvent (noteOn (channel, key), start);
                m.addEvent (noteOff (channel, key), start + length);
                lastRelease = std::max (lastRelease, start + length);
            }
            for (int i = 0; i < 40; ++i)
            {
                const int kind = random.nextInt (3);
                const int number = kind == 0 ? 123 : kind == 1 ? 120 : 102;
                m.addEvent (controller (1 + random.nextInt (16), number, random.nextInt (128)),
                            random.nextInt (span));
            }

            const auto out = rig.h.render (lastRelease + 14400, m);
            EXPECT_GT (analysis::peak (out, 0, 0, lastRelease), 0.05f);
            EXPECT_LT (analysis::peak (out, 0, lastRelease + 4800, 9600), silence);
        }
    }
}

struct StuckNotesFiles : TempFolderTest
{
    /** A one-track file at 120 BPM, 480 ticks a quarter: each note is channel, key, on and off
        tick, added in that order (so a zero-length note's on precedes its off). */
    juce::File writeMidi (const std::vector<std::array<int, 4>>& notes) const
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
        for (const auto& [channel, key, on, off] : notes)
        {
            track.addEvent (noteOn (channel, key), on);
            track.addEvent (noteOff (channel, key), off);
        }
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        auto file = folder.getChildFile ("notes.mid");
        file.deleteFile(); // the stream would append to an earlier case's file
        juce::FileOutputStream out (file);
        midi.writeTo (out, 1);
        return file;
    }

    juce::AudioBuffer<float> render (const juce::File& midi, juce::StringArray extra = {}) const
    {
        const auto wav = folder.getChildFile ("out.wav");
        juce::StringArray args{
            "--quiet", "--midi", midi.getFullPathName(), "--out", wav.getFullPathName(), "--channels", "1"
        };
        for (const char* setting :
             { "osc1Wave=Sine", "osc2Level=0", "cutoff=20000", "filterEnv=0", "reverb=0", "chorus=0",
               "attack=0.001", "sustain=1", "release=0.05", "velocity=0" })
            args.addArray (juce::StringArray{ "--set", setting });
        args.addArray (extra);
        const auto run = runRenderTool (args);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return readWav (wav);
    }
};

TEST_F (StuckNotesFiles, AZeroLengthNoteInAFileEnds)
{
    // At 120 BPM and 48 kHz a beat is 24000 samples; the render runs 2 s past the file's last event.
    struct Case
    {
        const char* name;
        std::vector<std::array<int, 4>> notes;
        int lastEventBeat;
        bool mono;
    };
    const Case cases[] = {
        { "alone", { { 1, 69, 480, 480 } }, 1, false },
        { "alone, mono", { { 1, 69, 480, 480 } }, 1, true },
        { "where the same key's note ends", { { 1, 69, 0, 480 }, { 1, 69, 480, 480 } }, 1, false },
        { "inside a chord", { { 1, 60, 0, 960 }, { 1, 64, 480, 480 }, { 1, 67, 0, 960 } }, 2, false },
        { "on channel 7, mono", { { 7, 50, 0, 480 }, { 7, 50, 480, 480 }, { 7, 52, 480, 480 } }, 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto out = render (writeMidi (c.notes),
                                 c.mono ? juce::StringArray{ "--set", "mono=1" } : juce::StringArray{});
        ASSERT_GT (out.getNumSamples(), c.lastEventBeat * 24000 + 24000);
        EXPECT_LT (analysis::peak (out, 0, c.lastEventBeat * 24000 + 4800), silence);
    }
}

TEST_F (StuckNotesFiles, NotesMeetingOnATickStillRetrigger)
{
    // One key's note ending where its next begins stays two notes: the second is held to its end.
    const auto out = render (writeMidi ({ { 1, 69, 0, 480 }, { 1, 69, 480, 960 } }));
    EXPECT_GT (analysis::peak (out, 0, 24000 + 2400, 19200), 0.05f);
    EXPECT_NEAR (analysis::zeroCrossingFrequency (out, 0, 24000 + 2400, 19200, rate), 440.0, 0.5);
    EXPECT_LT (analysis::peak (out, 0, 48000 + 4800), silence);
}
