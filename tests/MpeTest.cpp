#include "support/AllocationCounter.h"
#include "support/AudioAnalysis.h"
#include "support/ProcessorHarness.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int fftOrder = 16;

double semitones (double hz, double referenceHz)
{
    return 12.0 * std::log2 (hz / referenceHz);
}

double keyHz (int key)
{
    return 440.0 * std::pow (2.0, (key - 69) / 12.0);
}

/** A plain sine patch with no effects, MPE on or off. */
struct Rig
{
    explicit Rig (bool mpe = true)
    {
        h.processor.mpeEnabled = mpe;
        h.usePlainSine();
    }

    ProcessorHarness h{ rate, 512, 2 };
};

/** Frequency and amplitude of the strongest spectral peak between lo and hi Hz (Hann window over
    2^16 samples from start, parabolic interpolation on the log power). */
std::pair<double, double> peakBetween (const juce::AudioBuffer<float>& b, int start, double lo, double hi)
{
    const int size = 1 << fftOrder;
    juce::dsp::FFT fft (fftOrder);
    std::vector<float> data ((size_t) size * 2, 0.0f);
    for (int i = 0; i < size; ++i)
        data[(size_t) i] = b.getSample (0, start + i) *
                           (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / size));
    fft.performFrequencyOnlyForwardTransform (data.data());

    const auto bin = [&] (double hz) { return (size_t) (hz * size / rate); };
    size_t best = bin (lo);
    for (size_t i = bin (lo); i <= bin (hi); ++i)
        if (data[i] > data[best])
            best = i;
    const double a = std::log ((double) data[best - 1] + 1e-30), c = std::log ((double) data[best] + 1e-30),
                 d = std::log ((double) data[best + 1] + 1e-30);
    const double shift = 0.5 * (a - d) / (a - 2.0 * c + d);
    return { ((double) best + shift) * rate / size, data[best] };
}

juce::MidiMessage rpnPart (int channel, int controller, int value)
{
    return juce::MidiMessage::controllerEvent (channel, controller, value);
}

void addBendRange (juce::MidiBuffer& m, int channel, int rpn, int semitonesValue, int at)
{
    m.addEvent (rpnPart (channel, 101, 0), at);
    m.addEvent (rpnPart (channel, 100, rpn), at);
    m.addEvent (rpnPart (channel, 6, semitonesValue), at);
}
} // namespace

TEST (Mpe, EachNoteFollowsItsOwnBendAndTheMasterBendMovesAll)
{
    // Key 48 on channel 2 and key 84 on channel 3 sound together, their spectra far apart.
    struct Case
    {
        const char* name;
        std::function<void (juce::MidiBuffer&)> messages;
        double low, high; // expected bends in semitones of the two notes
    };
    const Case cases[] = {
        { "opposite member bends (48 semitone range)",
          [] (juce::MidiBuffer& m)
          {
              m.addEvent (juce::MidiMessage::pitchWheel (2, 8192 + 1024), 2400); // +6
              m.addEvent (juce::MidiMessage::pitchWheel (3, 8192 - 512), 2400);  // -3
          },
          6.0, -3.0 },
        { "master bend (2 semitone range) moves both",
          [] (juce::MidiBuffer& m) { m.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + 4096), 2400); },
          1.0, 1.0 },
        { "master and own bends add",
          [] (juce::MidiBuffer& m)
          {
              m.addEvent (juce::MidiMessage::pitchWheel (1, 8192 - 4096), 2400);
              m.addEvent (juce::MidiMessage::pitchWheel (3, 8192 + 2048), 2400);
          },
          -1.0, 11.0 },
        { "member range set to 12 by RPN 0",
          [] (juce::MidiBuffer& m)
          {
              addBendRange (m, 2, 0, 12, 100);
              m.addEvent (juce::MidiMessage::pitchWheel (2, 8192 + 2048), 2400); // +3
              m.addEvent (juce::MidiMessage::pitchWheel (3, 8192 - 2048), 2400); // -3
          },
          3.0, -3.0 },
        { "master range set to 7 by RPN 0 on channel 1",
          [] (juce::MidiBuffer& m)
          {
              addBendRange (m, 1, 0, 7, 100);
              m.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + 4096), 2400); // +3.5
          },
          3.5, 3.5 },
        { "the MPE configuration message restores 48",
          [] (juce::MidiBuffer& m)
          {
              addBendRange (m, 2, 0, 12, 100);
              addBendRange (m, 1, 6, 15, 200);
              m.addEvent (juce::MidiMessage::pitchWheel (2, 8192 + 1024), 2400); // +6
          },
          6.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        juce::MidiBuffer m;
        m.addEvent (juce::MidiMessage::noteOn (2, 48, (juce::uint8) 100), 0);
        m.addEvent (juce::MidiMessage::noteOn (3, 84, (juce::uint8) 100), 0);
        c.messages (m);
        const auto out = rig.h.render (4800 + (1 << fftOrder), m);

        const double low = keyHz (48), high = keyHz (84);
        const auto lowPeak = peakBetween (out, 4800, low * 0.45, low * 2.1).first;
        const auto highPeak = peakBetween (out, 4800, high * 0.45, high * 2.1).first;
        EXPECT_NEAR (semitones (lowPeak, low), c.low, 0.01) << c.name;
        EXPECT_NEAR (semitones (highPeak, high), c.high, 0.01) << c.name;
    }
}

TEST (Mpe, PressureAndSlideShapeOnlyTheirOwnNote)
{
    // Two saws through a low filter, keys 45 and 70 on channels 2 and 3 (no harmonic of one lies
    // near the measured ones of the other). Level: each note's fundamental. Brightness: a harmonic
    // above the cutoff (the 9th of the low note, the 5th of the high one) against the fundamental.
    struct Measure
    {
        double level, brightness;
    };
    const auto play = [] (std::function<void (juce::MidiBuffer&)> messages)
    {
        Rig rig;
        rig.h.set ("osc1Wave", 1.0f);
        rig.h.set ("cutoff", 600.0f);
        juce::MidiBuffer m;
        m.addEvent (juce::MidiMessage::noteOn (2, 45, (juce::uint8) 100), 0);
        m.addEvent (juce::MidiMessage::noteOn (3, 70, (juce::uint8) 100), 0);
        if (messages)
            messages (m);
        const auto out = rig.h.render (4800 + (1 << fftOrder), m);
        std::array<Measure, 2> result{};
        for (int note = 0; note < 2; ++note)
        {
            const double f = keyHz (note == 0 ? 45 : 70);
            const double h = note == 0 ? 9.0 : 5.0;
            const auto fundamental = peakBetween (out, 4800, f * 0.97, f * 1.03).second;
            const auto harmonic = peakBetween (out, 4800, h * f * 0.997, h * f * 1.003).second;
            result[(size_t) note] = { fundamental, harmonic / fundamental };
        }
        return result;
    };

    const auto plain = play ({});
    const auto pressed = play ([] (juce::MidiBuffer& m)
                               { m.addEvent (juce::MidiMessage::channelPressureChange (2, 127), 10); });
    const auto slid =
        play ([] (juce::MidiBuffer& m) { m.addEvent (juce::MidiMessage::controllerEvent (3, 74, 127), 10); });
    const auto slidDown =
        play ([] (juce::MidiBuffer& m) { m.addEvent (juce::MidiMessage::controllerEvent (3, 74, 0), 10); });

    // Full pressure at the default depth: +3 dB and a brighter note on channel 2 only.
    EXPECT_NEAR (20.0 * std::log10 (pressed[0].level / plain[0].level), 3.0, 1.0);
    EXPECT_GT (pressed[0].brightness, plain[0].brightness * 1.5);
    EXPECT_NEAR (pressed[1].level / plain[1].level, 1.0, 1e-3);
    EXPECT_NEAR (pressed[1].brightness / plain[1].brightness, 1.0, 1e-3);

    // Slide opens or closes the filter of the note on channel 3 and leaves the level of the other.
    EXPECT_GT (slid[1].brightness, plain[1].brightness * 1.5);
    EXPECT_LT (slidDown[1].brightness, plain[1].brightness / 1.5);
    EXPECT_NEAR (slid[0].level / plain[0].level, 1.0, 1e-3);
    EXPECT_NEAR (slid[0].brightness / plain[0].brightness, 1.0, 1e-3);
}

TEST (Mpe, OffIgnoresExpressionMessagesToTheLastSample)
{
    // With the switch off, pressure, slide and bend-range messages are what they always were:
    // nothing to the synth (the pitch wheel keeps its two semitones). They sit where other events
    // already are, so the synthesiser splits its blocks at the same places either way.
    const auto render = [] (bool withExpression)
    {
        Rig rig (false);
        juce::MidiBuffer m;
        m.addEvent (juce::MidiMessage::noteOn (2, 57, (juce::uint8) 100), 0);
        m.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
        m.addEvent (juce::MidiMessage::pitchWheel (2, 8192 + 2000), 3000);
        if (withExpression)
        {
            addBendRange (m, 2, 0, 24, 0);
            m.addEvent (juce::MidiMessage::channelPressureChange (2, 127), 0);
            m.addEvent (juce::MidiMessage::controllerEvent (1, 74, 0), 3000);
            m.addEvent (juce::MidiMessage::controllerEvent (2, 74, 127), 3000);
        }
        return rig.h.render (12000, m);
    };
    const auto plain = render (false), expressive = render (true);
    for (int i = 0; i < plain.getNumSamples(); ++i)
        ASSERT_EQ (plain.getSample (0, i), expressive.getSample (0, i)) << "sample " << i;
}

TEST (Mpe, ArpeggioAndMonoNotesTakeTheirKeysExpression)
{
    {
        // The arpeggiator plays each note on its key's channel, so the key's bend moves it.
        Rig rig;
        rig.h.set ("arpMode", 1);
        rig.h.set ("arpRate", 0);
        rig.h.set ("arpGate", 0.9f);
        rig.h.playHead.playing = true;
        juce::MidiBuffer m;
        m.addEvent (juce::MidiMessage::pitchWheel (5, 8192 + 1024), 0); // +6 before the key
        m.addEvent (juce::MidiMessage::noteOn (5, 57, (juce::uint8) 100), 0);
        const auto out = rig.h.render (24000, m);
        EXPECT_NEAR (semitones (analysis::zeroCrossingFrequency (out, 0, 2400, 16000, rate), keyHz (63)), 0.0,
                     0.01);
    }
    {
        // Mono: the newest key's bend drives the one voice; the older key's bend is ignored.
        Rig rig;
        rig.h.set ("mono", 1);
        juce::MidiBuffer m;
        m.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);
        m.addEvent (juce::MidiMessage::noteOn (3, 64, (juce::uint8) 100), 2400);
        m.addEvent (juce::MidiMessage::pitchWheel (3, 8192 + 512), 4800);  // +3
        m.addEvent (juce::MidiMessage::pitchWheel (2, 8192 - 2048), 4800); // older key: ignored
        const auto out = rig.h.render (24000, m);
        EXPECT_NEAR (semitones (analysis::zeroCrossingFrequency (out, 0, 9600, 14000, rate), keyHz (67)), 0.0,
                     0.01);
    }
}

TEST (Mpe, NoAllocationWhileExpressionStreamsAndTheTuningChanges)
{
    Rig rig;
    auto& p = rig.h.processor;
    const juce::String scales[] = { "a\n5\n240.0\n480.0\n720.0\n960.0\n2/1\n", "b\n3\n5/4\n3/2\n2/1\n" };

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    std::size_t allocations = 0;
    const auto block = [&] (int index)
    {
        midi.clear();
        const int channel = 2 + index % 15;
        midi.addEvent (juce::MidiMessage::pitchWheel (channel, (index * 611) % 16384), 0);
        midi.addEvent (juce::MidiMessage::channelPressureChange (channel, index % 128), 1);
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, 74, (index * 5) % 128), 2);
        midi.addEvent (juce::MidiMessage::noteOn (channel, 40 + index % 40, (juce::uint8) 90), 3);
        midi.addEvent (juce::MidiMessage::noteOff (2 + (index + 7) % 15, 40 + (index + 7) % 40), 300);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, (index * 97) % 16384), 100);
        if (index % 10 == 0)
        {
            midi.addEvent (rpnPart (channel, 101, 0), 200);
            midi.addEvent (rpnPart (channel, 100, 0), 200);
            midi.addEvent (rpnPart (channel, 6, index % 96), 200);
        }
        const AllocationCounter counter;
        p.processBlock (buffer, midi);
        allocations += counter.count();
    };

    for (int i = 0; i < 100; ++i)
        block (i);
    allocations = 0;
    for (int i = 100; i < 400; ++i)
    {
        if (i % 50 == 0) // a new tuning, handed over between blocks (made outside the count)
        {
            ASSERT_TRUE (p.setTuning (scales[(i / 50) % 2], {}).isEmpty());
        }
        if (i == 250)
            rig.h.set ("mono", 1);
        if (i == 320)
            rig.h.set ("arpMode", 2);
        block (i);
    }
    EXPECT_EQ (allocations, 0u);
}
