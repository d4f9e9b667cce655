/*
 * Tests SynthVoice through a PolySynth with a single SynthSound. VoiceRig sets the parameters to a
 * plain sine through an open filter at full sustain, and tests change fields of params before
 * rendering. render splits the MIDI into fixed blocks and hands params to every voice before each
 * block. Results are measured by zero-crossing pitch, spectral peak, peak and RMS level, and
 * sample-to-sample steps. These cover pitch, wheel bends, glide across voices, velocity,
 * oscillator mix, panning, filter limits, voice stealing, the envelope release, and the
 * all-sound-off and all-notes-off controllers.
 */
#include "synth/SynthVoice.h"
#include "support/AudioAnalysis.h"
#include "synth/PolySynth.h"
#include "synth/SynthSound.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Equal-tempered pitch with note 69 at 440 Hz. Fractional notes give bent pitches: 71.0 gives
// about 493.9 Hz.
double noteHz (double note)
{
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}

/** Voices in a bare synthesiser: no effects, no volume, so levels can be measured exactly. */
struct VoiceRig
{
    explicit VoiceRig (int numVoices = 1, double rate = 48000.0) : sampleRate (rate)
    {
        for (int i = 0; i < numVoices; ++i)
        {
            // Each voice is built with the rig's lastPitch and its own seed, 100 + index, so the
            // voices' noise differs while every run repeats.
            auto* v = new SynthVoice (lastPitch);
            v->setSeed (100 + i);
            synth.addVoice (v);
        }
        synth.addSound (new SynthSound());
        synth.setCurrentPlaybackSampleRate (rate);

        // A plain sine through a wide-open filter at full sustain.
        params.osc[0] = { 0, 0.0f, 0.0f, 1.0f };
        // Oscillator entries are brace-initialised; the last value is the level, and the second is
        // a semitone offset, as the mix test's 12-per-oscillator octaves show. Only the first
        // oscillator sounds.
        params.osc[1] = params.osc[2] = params.osc[3] = { 0, 0.0f, 0.0f, 0.0f };
        params.spread = 0.0f;
        params.cutoff = 20000.0f;
        params.resonance = 0.0f;
        params.filterEnv = 0.0f;
        params.velocity = 0.0f;
        // The envelope reaches full sustain within about a millisecond, so levels measured after
        // 4800 samples are the steady level, and a released note is gone almost at once.
        params.attack = 0.001f;
        params.decay = 0.001f;
        params.sustain = 1.0f;
        params.release = 0.001f;
    }

    // params is handed to every voice before each block, so changes a test makes before calling
    // render apply from the first sample. The copied events keep their absolute times, which is
    // what renderNextBlock expects when given the block's start. For example, an event at 24011
    // with 480-sample blocks falls in the block starting at 24000, 11 samples in.
    juce::AudioBuffer<float> render (int numSamples, const juce::MidiBuffer& midi = {}, int blockSize = 480)
    {
        juce::AudioBuffer<float> out (2, numSamples);
        out.clear();
        for (int start = 0; start < numSamples; start += blockSize)
        {
            // The last block may be short: 52000 samples at 480 per block leave a final block of
            // 160.
            const int n = std::min (blockSize, numSamples - start);
            for (int i = 0; i < synth.getNumVoices(); ++i)
                static_cast<SynthVoice*> (synth.getVoice (i))->setParams (params);
            juce::MidiBuffer block;
            block.addEvents (midi, start, n, 0);
            synth.renderNextBlock (out, block, start, n);
        }
        return out;
    }

    float lastPitch = 0.0f;
    double sampleRate;
    PolySynth synth;
    VoiceParams params;
};

juce::MidiBuffer noteOn (int note, int at = 0, juce::uint8 velocity = 100)
{
    juce::MidiBuffer m;
    m.addEvent (juce::MidiMessage::noteOn (1, note, velocity), at);
    return m;
}

/** Frequency of the strongest peak of the averaged power spectrum (eight Hann-windowed frames),
    refined by parabolic interpolation. Averaging keeps noise from moving the peak. */
double peakFrequency (const juce::AudioBuffer<float>& b, int channel, int start, int order, double sampleRate)
{
    // Eight consecutive frames are read from start, so the buffer needs at least start + 8 *
    // 2^order samples; the filter test sizes its render to match.
    constexpr int frames = 8;
    const int size = 1 << order;
    juce::dsp::FFT fft (order);
    // The frequency-only transform works in place and needs twice the FFT size in floats. Only the
    // first size / 2 magnitudes are summed.
    std::vector<float> data ((size_t) size * 2);
    std::vector<double> power ((size_t) size / 2, 0.0);

    for (int f = 0; f < frames; ++f)
    {
        std::fill (data.begin(), data.end(), 0.0f);
        for (int i = 0; i < size; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / size);
            data[(size_t) i] = b.getSample (channel, start + f * size + i) * (float) w;
        }
        fft.performFrequencyOnlyForwardTransform (data.data());
        for (size_t i = 0; i < power.size(); ++i)
            power[i] += (double) data[i] * (double) data[i];
    }

    // Bin 0 (DC) and the last bin are never chosen, so both neighbours of best always exist for
    // the interpolation.
    size_t best = 1;
    for (size_t i = 2; i + 1 < power.size(); ++i)
        if (power[i] > power[best])
            best = i;
    // A parabola is fitted through the log powers of the peak bin and its neighbours; the 1e-30
    // keeps log away from zero. The shift lies within half a bin; equal neighbours give 0. With
    // order 14 at 48 kHz one bin is about 2.93 Hz.
    const double a = std::log (power[best - 1] + 1e-30), c = std::log (power[best] + 1e-30),
                 d = std::log (power[best + 1] + 1e-30);
    const double shift = 0.5 * (a - d) / (a - 2.0 * c + d);
    return ((double) best + shift) * sampleRate / size;
}
} // namespace

TEST (SynthVoice, NotesPlayAtTheirPitch)
{
    // These notes run from 55 Hz up to about 2093 Hz. The tolerance is 0.02% of each target.
    for (int note : { 33, 57, 69, 81, 96 })
    {
        VoiceRig rig;
        const auto out = rig.render (48000, noteOn (note));
        EXPECT_NEAR (analysis::zeroCrossingFrequency (out, 0, 4800, 43000, 48000.0), noteHz (note),
                     noteHz (note) * 2e-4)
            << "note " << note;
    }
}

TEST (SynthVoice, EveryNoteStartsWithTheModWheelWhereItIs)
{
    // The wheel adds 0.4 semitone of LFO vibrato at 127. It moves while no note sounds, so only a
    // voice that learns the wheel when its note starts gets it right.
    const auto vibratoDepth = [] (const juce::AudioBuffer<float>& out, int start, int length)
    {
        // Depth is half the spread, in semitones, between the fastest and slowest cycle: a ±0.4
        // semitone vibrato gives high/low = 2^(0.8/12) and so 0.4.
        const auto cycles = analysis::cycleFrequencies (out, 0, start, length, 48000.0);
        const auto [low, high] = std::minmax_element (cycles.begin(), cycles.end());
        return 12.0 * std::log2 (*high / *low) / 2.0;
    };

    VoiceRig rig;
    rig.params.lfoRate = 5.0f;
    juce::MidiBuffer midi;
    // Wheel up before the first note; the note ends at 48000; the wheel goes down at 60000 while
    // nothing sounds; the second note starts at 72000; at 120000, mid-note, the wheel moves to 64,
    // about half of 0.4, so 0.2 semitone.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 100);
    midi.addEvent (juce::MidiMessage::noteOff (1, 69), 48000);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 0), 60000);
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 72000);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 120000);
    const auto out = rig.render (168000, midi);

    EXPECT_NEAR (vibratoDepth (out, 4800, 43000), 0.4, 0.02);   // wheel up before the note
    EXPECT_LT (vibratoDepth (out, 76800, 43000), 0.01);         // wheel down before the note
    EXPECT_NEAR (vibratoDepth (out, 124800, 43000), 0.2, 0.02); // wheel moved during the note

    // Each channel keeps its own wheel.
    VoiceRig two (2);
    juce::MidiBuffer channels;
    // The wheel moves on channel 2, but the note plays on channel 1, so it must get no vibrato.
    channels.addEvent (juce::MidiMessage::controllerEvent (2, 1, 127), 0);
    channels.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 100);
    EXPECT_LT (vibratoDepth (two.render (48000, channels), 4800, 43000), 0.01);
}

TEST (SynthVoice, TriangleNotesStartCentredAndNoLouderThanTheyGoOn)
{
    // The triangle's integrators start on the steady waveform: the first cycle has no DC pulse
    // and no overshoot, at any pitch.
    for (int note : { 33, 45, 57 }) // 55, 110, 220 Hz
    {
        SCOPED_TRACE (testing::Message() << "note " << note);
        VoiceRig rig;
        // The test treats wave 3 as the triangle. An attack of 0 puts the first cycle at full
        // level, where any DC offset or overshoot would show.
        rig.params.osc[0].wave = 3;
        rig.params.attack = 0.0f;
        rig.params.cutoff = 5000.0f; // critically damped well below Nyquist: no step overshoot
        const auto out = rig.render (48000 + 4000, noteOn (note));

        // Note 33 is 55 Hz: 48000 / 55 ≈ 872.7, so the period is 873 samples. The steady peak is
        // taken a second in, well past the start.
        const int period = juce::roundToInt (48000.0 / noteHz (note));
        const double steadyPeak = analysis::peak (out, 0, 48000, 4 * period);
        ASSERT_GT (steadyPeak, 0.2);
        EXPECT_LT (std::abs (analysis::mean (out, 0, 0, period)), 0.02 * steadyPeak);
        EXPECT_LT (analysis::peak (out, 0, 0, period), 1.02 * steadyPeak);
        EXPECT_LT (std::abs (analysis::mean (out, 0, period, period)), 0.02 * steadyPeak);
    }
}

TEST (SynthVoice, PitchWheelBendsTwoSemitones)
{
    // 16383 lies 8191 above the centre value 8192, which bends up 8191/8192 of two semitones; 0
    // bends a full two semitones down; 8192 leaves the pitch unbent.
    const std::pair<int, double> cases[] = { { 16383, 8191.0 * 2.0 / 8192.0 }, { 0, -2.0 }, { 8192, 0.0 } };
    for (const auto& [wheel, semitones] : cases)
    {
        VoiceRig rig;
        auto midi = noteOn (69);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, wheel), 0);
        const auto out = rig.render (48000, midi);
        EXPECT_NEAR (analysis::zeroCrossingFrequency (out, 0, 4800, 43000, 48000.0), noteHz (69 + semitones),
                     0.05)
            << "wheel " << wheel;
    }
}

TEST (SynthVoice, GlideStartsFromThePreviousNoteOnAnotherVoice)
{
    for (float glide : { 0.0f, 0.25f })
    {
        // Four voices let the second note start on a voice other than the first one, so the
        // glide's starting pitch must come from outside that voice.
        VoiceRig rig (4);
        rig.params.glide = glide;
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 57), 9600);
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 12000);
        const auto out = rig.render (12000 + 96000, midi);

        // Just after the second note starts, and once a glide has had a full second.
        const double early = analysis::zeroCrossingFrequency (out, 0, 12000, 960, 48000.0);
        // The early window covers the first 20 ms of the second note. Without glide it is already
        // at 440 Hz; with a 0.25 s glide it must still be near 220 Hz.
        const double settled = analysis::zeroCrossingFrequency (out, 0, 12000 + 48000, 24000, 48000.0);
        EXPECT_NEAR (settled, 440.0, 0.1) << "glide " << glide;
        if (glide == 0.0f)
            EXPECT_NEAR (early, 440.0, 2.0);
        else
            EXPECT_LT (early, 300.0) << "the second note should start near A3 (220 Hz)";
    }
}

TEST (SynthVoice, VelocityScalesTheLevel)
{
    // Each case gives the sensitivity, the velocity and the expected peak. At sensitivity 0 the
    // velocity has no effect (0.25 at both 127 and 10). At full sensitivity the level scales
    // linearly: 64 gives 0.25 × 64/127 ≈ 0.126.
    const std::tuple<float, juce::uint8, float> cases[] = {
        { 0.0f, 127, 0.25f },
        { 0.0f, 10, 0.25f },
        { 1.0f, 127, 0.25f },
        { 1.0f, 64, 0.25f * 64.0f / 127.0f },
        { 0.5f, 0, 0.0f } // a zero velocity is a note-off: silence
    };
    for (const auto& [sensitivity, velocity, expected] : cases)
    {
        VoiceRig rig;
        rig.params.velocity = sensitivity;
        const auto out = rig.render (9600, noteOn (69, 0, velocity));
        EXPECT_NEAR (analysis::peak (out, 0, 4800, 4800), expected, 0.002f)
            << "sensitivity " << sensitivity << " velocity " << (int) velocity;
    }
}

TEST (SynthVoice, OscillatorMixIsNormalisedAboveUnitPower)
{
    // Sines an octave apart add in power whatever their phases, so RMS shows the mix gain.
    struct Case
    {
        std::array<float, 4> levels;
        float expectedRms;
    };
    // The mix gain divides by the square root of the summed level powers only when that sum
    // exceeds 1. One oscillator at 0.8 keeps its level, giving 0.141 RMS. Four at 1 sum to power 4
    // and are halved. 0.6 and 0.8 sum to exactly 1 and are left as they are.
    const Case cases[] = {
        { { 0.8f, 0, 0, 0 }, 0.25f * 0.8f / std::sqrt (2.0f) },
        { { 1, 1, 1, 1 }, 0.25f * 0.5f * 2.0f / std::sqrt (2.0f) },
        { { 0.6f, 0.8f, 0, 0 }, 0.25f * 1.0f / std::sqrt (2.0f) },
    };
    for (const auto& c : cases)
    {
        VoiceRig rig;
        for (size_t o = 0; o < 4; ++o)
            rig.params.osc[o] = { 0, 12.0f * (float) o, 0.0f, c.levels[o] };
        const auto out = rig.render (48000, noteOn (45));
        EXPECT_NEAR (analysis::rms (out, 0, 4800, 38400), c.expectedRms, c.expectedRms * 0.01f);
    }
}

TEST (SynthVoice, OscillatorsSitAtTheirStereoPositions)
{
    // These are the spread positions the test expects. Constant-power panning maps position p to
    // the angle (p + 1)·π/4, with cos on the left and sin on the right: -0.5 gives π/8, so left
    // 0.924 and right 0.383 of g.
    const float positions[] = { -0.175f, 0.175f, -0.5f, 0.5f }; // spread 0.5, one copy each
    for (size_t o = 0; o < 4; ++o)
    {
        VoiceRig rig;
        rig.params.spread = 0.5f;
        rig.params.osc[0].level = 0.0f;
        rig.params.osc[o] = { 0, 0.0f, 0.0f, 0.5f };
        const auto out = rig.render (24000, noteOn (69));

        const float angle = (positions[o] + 1.0f) * juce::MathConstants<float>::pi / 4.0f;
        // The oscillator level is 0.5; the √2 undoes the cos(π/4) a centred sound gets, as the
        // centred check below shows with 0.25 on each side; dividing by √2 turns the peak into
        // RMS, giving about 0.088.
        const float g = 0.5f * std::sqrt (2.0f) * 0.25f / std::sqrt (2.0f); // level, √2, velocity gain → RMS
        EXPECT_NEAR (analysis::rms (out, 0, 4800, 19200), std::cos (angle) * g, 1e-3f) << "osc " << o + 1;
        EXPECT_NEAR (analysis::rms (out, 1, 4800, 19200), std::sin (angle) * g, 1e-3f) << "osc " << o + 1;
    }

    VoiceRig centred; // one centred copy: its level on each side
    const auto out = centred.render (24000, noteOn (69));
    EXPECT_NEAR (analysis::peak (out, 0, 4800, 4800), 0.25f, 1e-3f);
    EXPECT_NEAR (analysis::peak (out, 1, 4800, 4800), 0.25f, 1e-3f);
}

TEST (SynthVoice, FilterCutoffStaysInsideItsLimits)
{
    // White noise through a filter at full resonance rings at the cutoff frequency.
    struct Case
    {
        double sampleRate;
        float cutoff, filterEnv, expectedHz;
        int fftOrder;
    };
    // At 44.1 kHz a 20 kHz cutoff rings at 19845 Hz, exactly 0.45 of the rate. With a filter
    // envelope of -1 a 20 Hz cutoff stays at 20 Hz. Order 16 gives 0.73 Hz bins, enough with
    // interpolation to place 20 Hz within 0.4 Hz.
    const Case cases[] = {
        { 44100.0, 20000.0f, 0.0f, 19845.0f, 14 },
        { 48000.0, 1000.0f, 0.0f, 1000.0f, 14 },
        { 48000.0, 20.0f, -1.0f, 20.0f, 16 },
    };
    for (const auto& c : cases)
    {
        VoiceRig rig (1, c.sampleRate);
        rig.params.osc[0].level = 0.0f;
        rig.params.noise = 1.0f;
        rig.params.resonance = 1.0f;
        rig.params.cutoff = c.cutoff;
        rig.params.filterEnv = c.filterEnv;
        rig.params.fAttack = 0.001f;
        rig.params.fSustain = 1.0f;
        // The 9600-sample lead-in is skipped by the analysis. For order 14 the render is 8 × 16384
        // + 9600 = 140672 samples.
        const int length = 8 * (1 << c.fftOrder) + 9600;
        const auto out = rig.render (length, noteOn (60));
        EXPECT_NEAR (peakFrequency (out, 0, 9600, c.fftOrder, c.sampleRate), (double) c.expectedHz,
                     (double) c.expectedHz * 0.02)
            << "cutoff " << c.cutoff << " at " << c.sampleRate;
    }
}

TEST (SynthVoice, StolenVoiceStartsWithoutAClick)
{
    VoiceRig rig (1);
    // A 2 kHz cutoff rounds the saw's reset, so usual is a finite step size the steal can be
    // compared with.
    rig.params.osc[0] = { 1, 0.0f, 0.0f, 1.0f }; // saw, so a cut would show as a jump
    rig.params.cutoff = 2000.0f;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 127), 0);
    // Sample 24011 lies inside the 40-sample window starting at 24000 that atSteal measures.
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 127), 24011); // steals the only voice
    const auto out = rig.render (48000, midi);

    const float usual = analysis::largestStep (out, 0, 12000, 12000);
    const float atSteal = analysis::largestStep (out, 0, 24000, 40);
    EXPECT_GT (usual, 0.0f);
    EXPECT_LT (atSteal, usual * 1.5f);
}

TEST (SynthVoice, DriveAndUnisonStayFiniteAndBounded)
{
    VoiceRig rig (1);
    // Every oscillator plays a saw at full level, with seven unison copies, full drive, full
    // resonance and full LFO modulation. Note 127 is about 12.5 kHz.
    for (auto& o : rig.params.osc)
        o = { 1, 0.0f, 0.0f, 1.0f };
    rig.params.unison = 7;
    rig.params.unisonDetune = 1.0f;
    rig.params.spread = 1.0f;
    rig.params.drive = 1.0f;
    rig.params.resonance = 1.0f;
    rig.params.lfoPitch = 1.0f;
    rig.params.lfoCutoff = 1.0f;
    const auto out = rig.render (48000, noteOn (127));
    EXPECT_TRUE (analysis::allFinite (out));
    EXPECT_LT (analysis::peak (out, 0), 1.0f);
    EXPECT_GT (analysis::rms (out, 0, 4800, 9600), 0.01f);
}

TEST (SynthVoice, ReleaseLastsItsTimeFromWhereverTheNoteWasReleased)
{
    struct Case
    {
        const char* stage;
        float attack, decay, sustain;
    };
    const Case cases[] = {
        { "in the attack", 2.0f, 0.001f, 1.0f },
        { "in the decay towards silence", 0.001f, 5.0f, 0.0f },
        { "in the decay towards 0.3", 0.001f, 5.0f, 0.3f },
        { "at sustain", 0.001f, 0.001f, 0.6f },
    };
    constexpr int releaseAt = 12000; // 0.25 s
    constexpr float releaseSeconds = 0.5f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stage);
        VoiceRig rig (1);
        rig.params.attack = c.attack;
        rig.params.decay = c.decay;
        rig.params.sustain = c.sustain;
        rig.params.release = releaseSeconds;
        auto midi = noteOn (69);
        midi.addEvent (juce::MidiMessage::noteOff (1, 69), releaseAt);
        const auto out = rig.render (48000, midi);

        // The last sample above 1e-6 marks the end of the release. It must come 0.5 s after the
        // note-off, within 480 samples, whatever stage and level the envelope was in at that
        // moment.
        int last = 0;
        for (int i = 0; i < out.getNumSamples(); ++i)
            if (std::abs (out.getSample (0, i)) > 1.0e-6f)
                last = i;
        EXPECT_NEAR ((last - releaseAt) / rig.sampleRate, releaseSeconds, 0.01);

        // The level carries on from the note-off without a jump: one period (about 109 samples)
        // before and after it, the peaks differ by no more than the release moves in that time.
        const float before = out.getMagnitude (0, releaseAt - 109, 109);
        // 109 samples is about one period of 440 Hz (48000 / 440 ≈ 109.1).
        const float after = out.getMagnitude (0, releaseAt, 109);
        EXPECT_GT (before, 0.01f);
        EXPECT_NEAR (after, before, before * 0.02f + 0.005f);
    }
}

TEST (SynthVoice, AllSoundOffSilencesAtOnceAndAllNotesOffReleases)
{
    struct Case
    {
        int controller;
        bool stillSounding;
    };
    // Controller 120 must stop both voices at once. Controller 123 releases them over the 1 s
    // release, so 2000 to 26000 samples after it they still sound above 0.1.
    for (const auto& c : { Case{ 120, false }, Case{ 123, true } })
    {
        SCOPED_TRACE (c.controller);
        VoiceRig rig (2);
        rig.params.release = 1.0f;
        auto midi = noteOn (69);
        midi.addEvent (juce::MidiMessage::noteOn (1, 76, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, c.controller, 0), 12000);
        const auto out = rig.render (48000, midi);

        // The stopped voices only fade their de-click residual, which is gone within 2000 samples.
        const float later = out.getMagnitude (0, 14000, 24000);
        if (c.stillSounding)
            EXPECT_GT (later, 0.1f);
        else
            EXPECT_LT (later, 1.0e-4f);
    }
}
