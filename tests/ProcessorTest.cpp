/*
 * Tests the synth processor through ProcessorHarness: supported bus layouts, output level and the
 * scope ring, mono legato, a callback free of heap allocation, re-preparing, DC removal, the
 * reported tail length and blocks longer than announced. CleanSine fixes a plain patch so that
 * pitch and level are predictable, sequence turns (sample, note, on) triples into MIDI, and
 * frequencyAt measures pitch by counting zero crossings. Each test renders at 48 kHz and analyses
 * chosen sample windows of the output.
 */
#include "support/AllocationCounter.h"
#include "support/AudioAnalysis.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Equal temperament with note 69 at 440 Hz; for example note 60 gives 440 × 2^(-9/12) ≈ 261.63 Hz.
double noteHz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

/** A clean sine patch on a mono bus: no chorus or reverb, 0 dB, velocity-insensitive. */
struct CleanSine : ProcessorHarness
{
    // 48 kHz in 480-sample blocks of 10 ms each; one channel unless asked for more.
    explicit CleanSine (int channels = 1) : ProcessorHarness (48000.0, 480, channels)
    {
        set ("osc1Wave", 0);
        set ("osc1Level", 1);
        set ("osc2Level", 0);
        set ("spread", 0);
        set ("cutoff", 20000);
        set ("resonance", 0);
        set ("filterEnv", 0);
        set ("velocity", 0);
        // Attack 1 ms and decay 50 ms add up to about 2450 samples, so every analysis window from
        // sample 8000 on sees the sustain level.
        set ("attack", 0.001f);
        set ("decay", 0.05f);
        set ("sustain", 0.5f);
        set ("release", 0.05f);
        set ("chorus", 0);
        set ("reverb", 0);
        set ("volume", 0);
    }
};

struct Event
{
    int sample;
    int note;
    bool on;
};

// Every note-on has velocity 100; the events are placed at their sample positions on the channel
// given, 1 by default.
juce::MidiBuffer sequence (std::initializer_list<Event> events, int channel = 1)
{
    juce::MidiBuffer midi;
    for (const auto& e : events)
        midi.addEvent (e.on ? juce::MidiMessage::noteOn (channel, e.note, (juce::uint8) 100)
                            : juce::MidiMessage::noteOff (channel, e.note),
                       e.sample);
    return midi;
}

// Reads channel 0; the default window of 4800 samples is 100 ms, about 44 cycles of a 440 Hz note.
double frequencyAt (const juce::AudioBuffer<float>& b, int start, int length = 4800)
{
    return analysis::zeroCrossingFrequency (b, 0, start, length, 48000.0);
}
} // namespace

TEST (Processor, AcceptsMonoAndStereoOutputOnly)
{
    VelmoraProcessor p;
    EXPECT_EQ (p.getName(), "Velmora");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    // By default there are no inputs and a stereo output.
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);

    auto layoutWith = [] (const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (out);
        return layout;
    };
    EXPECT_TRUE (p.checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::mono())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::stereo())));
    // Of the output sets tried, only mono and stereo are accepted.
    EXPECT_FALSE (p.checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::create5point1())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::disabled())));

    // An input bus is refused even alongside a supported stereo output.
    auto withInput = layoutWith (juce::AudioChannelSet::stereo());
    withInput.inputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (p.checkBusesLayoutSupported (withInput));
}

TEST (Processor, MonoBusPlaysAndFeedsTheScope)
{
    CleanSine h (1);
    const auto out = h.render (9600, ProcessorHarness::note (69, 9600));
    EXPECT_NEAR (frequencyAt (out, 4800), 440.0, 0.5);
    // The window from 8000 to 9600 lies in the sustain part and ends where the note ends at 9600.
    EXPECT_NEAR (analysis::peak (out, 0, 8000, 1600), 0.125f, 0.005f); // sustain 0.5 × velocity gain 0.25

    const int index = h.processor.scope.writeIndex.load();
    // After 9600 samples the write position has wrapped to 9600 mod size, showing the ring
    // receives every output sample.
    EXPECT_EQ (index, 9600 % ScopeRing::size);
    // Adding size before taking the modulo keeps the index from going negative: with index 0 and i
    // = 1 it reads slot size - 1.
    for (int i = 1; i <= 100; ++i) // the ring ends with the last output samples
        EXPECT_FLOAT_EQ (h.processor.scope.data[(size_t) ((index - i + ScopeRing::size) % ScopeRing::size)],
                         out.getSample (0, 9600 - i));
}

TEST (Processor, VolumeSetsTheOutputLevel)
{
    // 0, -12 and -48 dB scale the 0.125 peak to 0.125, about 0.0314 and about 0.0005, and the
    // tolerance shrinks by the same factor.
    for (float db : { 0.0f, -12.0f, -48.0f })
    {
        CleanSine h (1);
        h.set ("volume", db);
        const auto out = h.render (9600, ProcessorHarness::note (69, 9600));
        EXPECT_NEAR (analysis::peak (out, 0, 8000, 1600), 0.125f * std::pow (10.0f, db / 20.0f),
                     0.005f * std::pow (10.0f, db / 20.0f))
            << db << " dB";
    }
}

TEST (Processor, MonoLegatoGlidesBetweenHeldKeys)
{
    // C4 = 60, E4 = 64. The level is measured at sustain (0.5): a new attack would peak at 1.
    struct Case
    {
        const char* name;
        std::initializer_list<Event> events;
        int checkAt;
        int expectedNote; // -1: silent
        int channel = 1;
    };
    // At 48 kHz the keys change at 0.3 s and 0.6 s and the last release is at 0.8 s; the checks
    // fall at 1.0 s or 1.1 s, after the 50 ms release has ended.
    const Case cases[] = {
        { "E released glides back to C",
          { { 0, 60, true }, { 14400, 64, true }, { 28800, 64, false } },
          48000,
          60 },
        { "C released keeps E", { { 0, 60, true }, { 14400, 64, true }, { 28800, 60, false } }, 48000, 64 },
        { "all released ends the note",
          { { 0, 60, true }, { 14400, 64, true }, { 28800, 64, false }, { 38400, 60, false } },
          52800,
          -1 },
        { "second key glides up", { { 0, 60, true }, { 14400, 64, true } }, 28800, 64 },
        { "E released glides back to C, on channel 2",
          { { 0, 60, true }, { 14400, 64, true }, { 28800, 64, false } },
          48000,
          60,
          2 },
        { "all released ends the note, on channel 16",
          { { 0, 60, true }, { 14400, 64, true }, { 28800, 64, false }, { 38400, 60, false } },
          52800,
          -1,
          16 },
    };

    for (const auto& c : cases)
    {
        CleanSine h (1);
        h.set ("mono", 1);
        // 57600 samples reach exactly the end of the latest window, 52800 + 4800.
        const auto out = h.render (57600, sequence (c.events, c.channel));

        if (c.expectedNote < 0)
        {
            EXPECT_LT (analysis::peak (out, 0, c.checkAt, 4800), 1e-4f) << c.name;
            continue;
        }

        // The pitch at checkAt shows which key is sounding after the glide.
        EXPECT_NEAR (frequencyAt (out, c.checkAt), noteHz (c.expectedNote), 0.5) << c.name;
        // One voice, never re-attacked: after the first decay the level stays at sustain.
        EXPECT_NEAR (analysis::peak (out, 0, 12000, c.checkAt + 4800 - 12000), 0.125f, 0.005f) << c.name;
    }
}

TEST (Processor, SwitchingMonoReleasesSoundingNotes)
{
    CleanSine h (1);
    // Two notes start together with mono off; once mono is switched on, the second half of the
    // next 400 ms must be silent.
    h.render (4800, sequence ({ { 0, 60, true }, { 0, 64, true } }));
    h.set ("mono", 1);
    const auto out = h.render (19200);
    EXPECT_LT (analysis::peak (out, 0, 9600, 9600), 1e-4f);
}

TEST (Processor, NoHeapAllocationInTheAudioCallback)
{
    ProcessorHarness h (48000.0, 512, 2);
    // Seven unison voices, drive, chorus and noise bring those stages into the callback being
    // counted.
    h.set ("unison", 7);
    h.set ("drive", 0.5f);
    h.set ("chorus", 0.5f);
    h.set ("noise", 0.2f);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    const juce::uint8 sysexData[20] = { 0x7d, 1,  2,  3,  4,  5,  6,  7,  8,  9,
                                        10,   11, 12, 13, 14, 15, 16, 17, 18, 19 };
    // A sysex message goes into every 7th block alongside the note, controller and pitch-wheel
    // traffic.
    const auto sysex = juce::MidiMessage::createSysExMessage (sysexData, (int) sizeof (sysexData));

    std::size_t allocations = 0;
    auto block = [&] (int index)
    {
        midi.clear();
        // Notes step by 7 semitones, wrapping within 36 to 95; index 3, for example, plays 36 + 21
        // = 57. Velocities run from 20 to 119, and offsets stay below 500 inside the 512-sample
        // block.
        const int note = 36 + (index * 7) % 60;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (20 + index % 100)), index % 500);
        midi.addEvent (juce::MidiMessage::noteOff (1, 36 + ((index + 13) * 7) % 60), (index * 3) % 500);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, index % 128), 100);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, (index * 997) % 16384), 200);
        if (index % 40 == 0)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 300);
        if (index % 7 == 0)
            midi.addEvent (sysex, 400);
        // The counter is made just before processBlock, so only allocations during that call are
        // added to the total.
        const AllocationCounter counter;
        h.processor.processBlock (buffer, midi);
        allocations += counter.count();
    };

    // The warm-up runs arp mode 5, four arp octaves and mono once before counting starts; the
    // counted loop repeats the same switches.
    for (int i = 0; i < 200; ++i) // warm-up: voices, mono switch, all stages used once
    {
        if (i == 50)
            h.set ("arpMode", 5);
        if (i == 60)
            h.set ("arpOctaves", 4);
        if (i == 100)
        {
            h.set ("arpMode", 0);
            h.set ("mono", 1);
        }
        block (i);
    }
    h.set ("mono", 0);
    block (200);

    // Only blocks 201 to 599 count toward the zero expected at the end.
    allocations = 0;
    for (int i = 201; i < 600; ++i)
    {
        if (i == 300)
            h.set ("arpMode", 5); // chords across four octaves
        if (i == 350)
            h.set ("arpOctaves", 4);
        if (i == 400)
            h.set ("mono", 1);
        block (i);
    }
    EXPECT_EQ (allocations, 0u);
}

TEST (Processor, PreparingAgainSilencesEveryNote)
{
    // Hosts prepare again at the same rate (new block size, re-activation). Notes the
    // arpeggiator or a held key started must not outlive the state that would have ended them.
    for (int arpMode : { 0, 1 })
    {
        CleanSine h (1);
        h.set ("arpMode", (float) arpMode);
        h.set ("arpGate", 1.0f);
        h.set ("arpRate", 0); // quarter notes: the note-off is still pending at the re-prepare
        juce::MidiBuffer press;
        press.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        h.render (4800, press);

        // Preparing again at the same rate, with a held key or a pending arpeggiator note-off; a
        // release sent afterwards must leave the second half of the next second silent.
        h.processor.prepareToPlay (48000.0, 480);
        juce::MidiBuffer release;
        release.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        const auto out = h.render (48000, release);
        EXPECT_LT (analysis::peak (out, 0, 24000, 24000), 1e-4f) << "arpMode " << arpMode;
    }
}

TEST (Processor, DrivenResonantSawCarriesNoDc)
{
    // Drive on a resonant saw is asymmetric; what it leaves at DC must not reach the output.
    for (float drive : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (testing::Message() << "drive " << drive);
        ProcessorHarness h (48000.0, 512, 2);
        // A resonant saw at 300 Hz cutoff playing note 36, about 65.4 Hz, for two seconds.
        h.set ("osc1Wave", 1);
        h.set ("osc1Level", 1);
        h.set ("osc2Level", 0);
        h.set ("cutoff", 300);
        h.set ("resonance", 0.95f);
        h.set ("filterEnv", 0);
        h.set ("drive", drive);
        h.set ("chorus", 0);
        h.set ("reverb", 0);
        const auto out = h.render (96000, ProcessorHarness::note (36, 96000));

        for (int c = 0; c < 2; ++c)
        {
            // The window from 0.5 s to 2.0 s skips the attack; the mean on each channel must stay
            // under 0.5 % of that channel's RMS.
            const auto rms = (double) analysis::rms (out, c, 24000, 72000);
            ASSERT_GT (rms, 0.01);
            EXPECT_LT (std::abs (analysis::mean (out, c, 24000, 72000)), 0.005 * rms) << "channel " << c;
        }
    }
}

TEST (Processor, DcBlockingLeavesTheAudibleBandAlone)
{
    // Sine notes from 20.6 Hz up keep the level of an 880 Hz note to within 0.05 dB.
    const auto levelOf = [] (int note)
    {
        CleanSine h (1);
        // Full sustain keeps the decay from changing the level being compared.
        h.set ("sustain", 1.0f);
        const auto out = h.render (96000, ProcessorHarness::note (note, 96000));
        const double period = 48000.0 / noteHz (note);
        // Whole cycles keep a partial cycle from biasing the RMS: note 81 at 880 Hz has a period
        // of about 54.55 samples, giving 880 cycles of 48000 samples, while note 16 at about 20.6
        // Hz gives 20 cycles of about 46600 samples, still inside the render.
        const int length = (int) std::round (std::floor (48000.0 / period) * period); // whole cycles
        return analysis::rms (out, 0, 36000, length);
    };

    const float reference = levelOf (81);
    for (int note : { 16, 28, 40, 57, 105 })
    {
        const auto db = 20.0f * std::log10 (levelOf (note) / reference);
        EXPECT_NEAR (db, 0.0f, 0.05f) << "note " << note << " (" << noteHz (note) << " Hz)";
    }
}

TEST (Processor, TailLengthCoversTheCurrentSound)
{
    // The host is told how long the sound rings after the last note-off; measured here as the
    // time until the output stays 60 dB below its peak. The tail covers it without being far
    // longer, and follows the release and the reverb as they change.
    struct Case
    {
        float release, reverb;
    };
    for (const auto& c : { Case{ 0.05f, 0.0f }, Case{ 0.3f, 0.15f }, Case{ 1.0f, 0.5f }, Case{ 3.0f, 1.0f } })
    {
        SCOPED_TRACE (testing::Message() << "release " << c.release << " s, reverb " << c.reverb);
        ProcessorHarness h (48000.0, 512, 2);
        h.set ("release", c.release);
        h.set ("reverb", c.reverb);
        // The tail is read after setting release and reverb, since it has to follow both.
        const double tail = h.processor.getTailLengthSeconds();

        constexpr int noteLength = 24000;
        // Three seconds beyond the reported tail are rendered so that any ringing past it is
        // caught.
        const auto out =
            h.render (noteLength + (int) ((tail + 3.0) * 48000.0), ProcessorHarness::note (60, noteLength));
        // 0.001 times the louder channel's peak is the 60 dB threshold.
        const float floor = 0.001f * std::max (out.getMagnitude (0, 0, out.getNumSamples()),
                                               out.getMagnitude (1, 0, out.getNumSamples()));
        int last = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                if (std::abs (out.getSample (ch, i)) > floor)
                    last = std::max (last, i);

        // Seconds from note-off to the last sample above the threshold; if it rings for 0.5 s, the
        // tail must lie between 0.5 s and 1.1 s.
        const double rings = (last - noteLength) / 48000.0;
        EXPECT_LE (rings, tail);
        EXPECT_LT (tail, 2.0 * rings + 0.1);
    }
}

TEST (Processor, BlocksLongerThanAnnouncedPlayAsUsual)
{
    // Hosts sometimes send more samples than prepareToPlay announced.
    ProcessorHarness announced (48000.0, 2048, 2), overlong (48000.0, 256, 2);
    // overlong was prepared for 256 samples but renders 2048 at a time, the same block size as
    // announced.
    overlong.blockSize = 2048;

    juce::MidiBuffer chord;
    for (int note : { 48, 55, 64 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    // A note on channel 10 as well, which the Split drum mode set below handles.
    chord.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 0);

    for (auto* h : { &announced, &overlong })
    {
        h->set ("chorus", 1.0f);
        h->set ("reverb", 0.5f);
        h->set ("drumMidiMode", 1); // Split: the low note plays a pad too
    }
    const auto expected = announced.render (16384, chord);
    const auto actual = overlong.render (16384, chord);

    // Both renders must make sound, or the sample-by-sample comparison below would pass on
    // silence.
    EXPECT_GT (expected.getMagnitude (0, 0, 16384), 0.05f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 16384; ++i)
            ASSERT_NEAR (actual.getSample (c, i), expected.getSample (c, i), 1.0e-5f)
                << "channel " << c << " sample " << i;
}
