/*
 * Tests DrumMachine's sample playback and routing. The checks cover the parameter layout and text,
 * per-voice gain, the hat choke, the retrigger fade, the length set by tune, decay and sample
 * rate, voice stealing, the bus soft clip, allocation-free rendering, the three keys-play MIDI
 * modes, the waveform peak buckets and the pad names. Most tests give pads synthetic constant or
 * click samples, set parameters through the fixture, start voices directly, then render and read
 * single samples. Each expected value is derived from those known inputs. Cases that loop call
 * prepareToPlay first, so no voice from an earlier case adds to the output.
 */
#include "DrumTestFixture.h"

#include "support/AllocationCounter.h"

#include <cmath>

using drumtest::clickSample;
using drumtest::constantSample;
using drumtest::DrumFixture;

namespace
{
/** Index one past the last non-zero sample of channel `c`. */
int soundingLength (const juce::AudioBuffer<float>& audio, int c = 0)
{
    // Scans backwards from the end; a channel that is all zeros, or has no samples, gives 0.
    const auto* data = audio.getReadPointer (c);
    for (int i = audio.getNumSamples(); --i >= 0;)
        if (data[i] != 0.0f)
            return i + 1;
    return 0;
}
} // namespace

//==============================================================================
TEST_F (DrumFixture, ParametersFollowThePadsInLayoutOrder)
{
    const auto& params = host.getParameters();
    // 84 in all: four per pad (pad1Level at 0 through pad1Decay at 3), four global ones from 64 to
    // 67, then the sixteen mutes from 68 to 83.
    ASSERT_EQ (params.size(), 16 * 4 + 4 + 16);

    const auto idAt = [&] (int i)
    {
        // Any parameter that isn't a RangedAudioParameter gives an empty ID, so an index check
        // fails instead of crashing.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        return p != nullptr ? p->getParameterID() : juce::String();
    };
    EXPECT_EQ (idAt (0), "pad1Level");
    EXPECT_EQ (idAt (3), "pad1Decay");
    EXPECT_EQ (idAt (4), "pad2Level");
    EXPECT_EQ (idAt (64), "drumVolume");
    EXPECT_EQ (idAt (67), "drumMidiMode");
    EXPECT_EQ (idAt (68), "pad1Mute");
    EXPECT_EQ (idAt (83), "pad16Mute");

    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    for (const auto& c :
         { Case{ "pad1Level", 0.8f, "80%" }, Case{ "pad1Pan", 0.25f, "+25%" },
           Case{ "pad1Pan", -0.5f, "-50%" }, Case{ "pad1Pan", 0.0f, "0%" }, Case{ "pad1Tune", 3.0f, "+3 st" },
           Case{ "pad1Tune", -12.0f, "-12 st" }, Case{ "pad1Decay", 0.05f, "5%" },
           Case{ "drumVolume", -6.0f, "-6.0 dB" }, Case{ "drumMidiMode", 1.0f, "Split" } })
    {
        auto* p = host.parameters.getParameter (c.id);
        // getText takes a normalised value, so each real value goes through convertTo0to1 first;
        // for example pan -0.5 must read "-50%".
        EXPECT_EQ (p->getText (p->convertTo0to1 (c.value), 100), c.text) << c.id;
    }

    EXPECT_EQ (host.parameters.getParameter ("drumSync")->getName (100), "Drums Play With Host");
    EXPECT_EQ (host.parameters.getParameter ("drumMidiMode")->getName (100), "Keys Play");
    // Defaults: drums follow the host, and pad 7's level starts at 0.8.
    EXPECT_FLOAT_EQ (*host.parameters.getRawParameterValue ("drumSync"), 1.0f);
    EXPECT_FLOAT_EQ (*host.parameters.getRawParameterValue ("pad7Level"), 0.8f);
}

//==============================================================================
TEST_F (DrumFixture, GainFollowsLevelVelocitySquaredPanAndVolume)
{
    struct Case
    {
        float level, velocity, pan, volumeDb;
        float left, right;
    };
    // The expected gains match level × velocity² × pan gain × volume. A centred pan gives 1 on
    // each side and a hard pan gives √2 on one side and 0 on the other. For example 0.8 × 0.5² =
    // 0.2, and -6 dB is 0.501187, so 1 × 0.25 × 0.501187. -48 dB is 0.00398107 with level and
    // velocity at 1.
    const float s2 = std::sqrt (2.0f);
    for (const auto& c :
         { Case{ 0.8f, 0.5f, 0.0f, 0.0f, 0.2f, 0.2f }, Case{ 1.0f, 1.0f, -1.0f, 0.0f, s2, 0.0f },
           Case{ 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, s2 },
           Case{ 1.0f, 0.5f, 0.0f, -6.0f, 0.25f * 0.501187f, 0.25f * 0.501187f },
           Case{ 1.0f, 1.0f, 0.0f, -48.0f, 0.00398107f, 0.00398107f } })
    {
        SCOPED_TRACE (testing::Message()
                      << "level " << c.level << " velocity " << c.velocity << " pan " << c.pan);
        drums->prepareToPlay (rate);
        drums->setPadSample (0, constantSample (1000, 0.5f));
        setPad (0, "Level", c.level);
        setPad (0, "Pan", c.pan);
        set ("drumVolume", c.volumeDb);

        drums->startVoice (0, c.velocity, 0);
        const auto out = renderVoices (512);
        // Frame 100 is well inside the 1000-frame constant sample, so the output is the 0.5 sample
        // value times the gain.
        EXPECT_NEAR (out.getSample (0, 100), 0.5f * c.left, 1.0e-5f);
        EXPECT_NEAR (out.getSample (1, 100), 0.5f * c.right, 1.0e-5f);
    }
}

TEST_F (DrumFixture, MutedPadStartsASilentVoiceAndStillCounts)
{
    drums->setPadSample (2, constantSample (1000, 0.5f));
    setPad (2, "Mute", 1.0f);

    // A muted pad still takes a voice and bumps its trigger counter, but the rendered output stays
    // all zeros.
    drums->startVoice (2, 1.0f, 0);
    EXPECT_EQ (drums->triggerCounters[2].load(), 1);
    EXPECT_EQ (drums->getNumActiveVoices(), 1);
    EXPECT_EQ (soundingLength (renderVoices (512)), 0);

    // An empty pad starts nothing and does not flash.
    drums->startVoice (5, 1.0f, 0);
    EXPECT_EQ (drums->triggerCounters[5].load(), 0);
}

TEST_F (DrumFixture, PadTriggerSlotsPlayAtTheNextBlockStart)
{
    drums->setPadSample (1, clickSample());
    set ("pad2Level", 1.0f);
    // triggerPad only stores a pending velocity; runPattern plays it at frame 0 of the block and
    // clears the slot. The height 0.5 × 0.81 carries 0.9² = 0.81 from the velocity.
    drums->triggerPad (1, 0.9f);

    const auto out = runPattern (512, 512);
    const auto hits = spikes (out);
    ASSERT_EQ (hits.size(), 1u);
    EXPECT_EQ (hits[0].first, 0);
    EXPECT_NEAR (hits[0].second, 0.5f * 0.81f, 1.0e-5f);
    EXPECT_EQ (drums->padTriggers[1].load(), 0.0f);
    EXPECT_EQ (drums->triggerCounters[1].load(), 1);
}

//==============================================================================
TEST_F (DrumFixture, ClosedHatChokesOpenHatButNotTheOtherWayRound)
{
    constexpr int closedHat = 3, openHat = 4;
    setPad (closedHat, "Level", 1.0f);
    setPad (openHat, "Level", 1.0f);

    // Open hat hard left, closed hat hard right: each channel shows one pad.
    drums->setPadSample (openHat, constantSample (48000, 0.25f));
    drums->setPadSample (closedHat, constantSample (48000, 0.25f));
    setPad (openHat, "Pan", -1.0f);
    setPad (closedHat, "Pan", 1.0f);

    drums->startVoice (openHat, 1.0f, 0);
    // The open hat is already sounding when the closed hat starts, which is the case that chokes.
    renderVoices (1000);
    drums->startVoice (closedHat, 1.0f, 0);
    auto out = renderVoices (1000);

    // 5 ms at 48 kHz: the open hat is gone after 240 samples, falling linearly.
    EXPECT_GT (out.getSample (0, 0), 0.3f);
    // 0.25 × √2 is the hard-left open hat at full gain; at frame 120 it is half way through its
    // 240-frame fade.
    EXPECT_NEAR (out.getSample (0, 120), 0.25f * std::sqrt (2.0f) * 0.5f, 0.01f);
    EXPECT_NEAR (out.getSample (0, 241), 0.0f, 1.0e-6f); // only the closed hat's rounding leaks left
    EXPECT_NEAR (out.getSample (1, 500), 0.25f * std::sqrt (2.0f), 1.0e-5f);
    // The choked open hat has freed its voice, leaving the closed hat alone.
    EXPECT_EQ (drums->getNumActiveVoices(), 1);

    // Now the open hat starts while the closed hat rings: the closed hat keeps going.
    drums->startVoice (openHat, 1.0f, 0);
    out = renderVoices (1000);
    EXPECT_NEAR (out.getSample (1, 500), 0.25f * std::sqrt (2.0f), 1.0e-5f);
    // Starting the open hat chokes nothing, so both voices play.
    EXPECT_EQ (drums->getNumActiveVoices(), 2);
}

TEST_F (DrumFixture, RetriggerFadesThePreviousVoiceWhileTheNewOneStartsAtFullLevel)
{
    drums->setPadSample (0, constantSample (48000, 0.3f));
    setPad (0, "Level", 1.0f);

    drums->startVoice (0, 1.0f, 0);
    renderVoices (1000);
    // The new hit starts at frame 100 of this block, while the old voice is 1000 frames into its
    // sample.
    drums->startVoice (0, 1.0f, 100);
    const auto out = renderVoices (1000);

    EXPECT_NEAR (out.getSample (0, 50), 0.3f, 1.0e-5f);        // only the old voice
    EXPECT_NEAR (out.getSample (0, 100), 0.6f, 1.0e-5f);       // both at full level
    // Frame 220 is 120 frames into the old voice's 240-frame fade, so 0.3 + 0.15 = 0.45. By frame
    // 400 the fade has ended and only the new voice's 0.3 is left.
    EXPECT_NEAR (out.getSample (0, 100 + 120), 0.45f, 0.005f); // old one half-way down
    EXPECT_NEAR (out.getSample (0, 100 + 300), 0.3f, 1.0e-5f); // only the new voice
    // The faded voice has been freed rather than left sounding at zero.
    EXPECT_EQ (drums->getNumActiveVoices(), 1);

    // Another pad is left alone.
    drums->setPadSample (1, constantSample (48000, 0.1f));
    drums->startVoice (1, 1.0f, 0);
    renderVoices (100);
    EXPECT_EQ (drums->getNumActiveVoices(), 2);
}

TEST_F (DrumFixture, TuneDecayAndSampleRateSetTheSoundingLength)
{
    struct Case
    {
        int tune;
        float decay;
        double sampleRate;
        int expectedLength;
    };
    // A 4800-frame sample plays frames 0..4798 (the last frame is only an interpolation partner).
    for (const auto& c :
         { Case{ 0, 1.0f, 48000.0, 4799 }, Case{ 12, 1.0f, 48000.0, 2400 }, Case{ -12, 1.0f, 48000.0, 9598 },
           Case{ 0, 0.5f, 48000.0, 2400 }, Case{ 0, 1.0f, 96000.0, 2400 }, Case{ 0, 0.01f, 48000.0, 240 } })
    {
        SCOPED_TRACE (testing::Message()
                      << "tune " << c.tune << " decay " << c.decay << " rate " << c.sampleRate);
        drums->prepareToPlay (rate);
        drums->setPadSample (0, constantSample (4800, 0.5f, c.sampleRate));
        setPad (0, "Tune", (float) c.tune);
        setPad (0, "Decay", c.decay);

        drums->startVoice (0, 1.0f, 0);
        const auto out = renderVoices (12000);
        EXPECT_EQ (soundingLength (out), c.expectedLength);
        // Once its sample or decay ends, the voice is freed.
        EXPECT_EQ (drums->getNumActiveVoices(), 0);
    }
}

TEST_F (DrumFixture, ShortenedDecayFadesOverItsLastThirtyPercent)
{
    drums->setPadSample (0, constantSample (4800, 0.5f));
    setPad (0, "Level", 1.0f);
    // The fade covers the last 30% of 2400, so it starts at 2400 - 720 = 1680. The fade is linear:
    // frame 2040 is half way (0.25) and frame 2220 is three quarters (0.125).
    setPad (0, "Decay", 0.5f); // ends at 2400, fade from 1680

    drums->startVoice (0, 1.0f, 0);
    const auto out = renderVoices (4800);
    EXPECT_NEAR (out.getSample (0, 1600), 0.5f, 1.0e-6f);
    EXPECT_NEAR (out.getSample (0, 1680), 0.5f, 1.0e-6f);
    EXPECT_NEAR (out.getSample (0, 2040), 0.25f, 1.0e-4f);
    EXPECT_NEAR (out.getSample (0, 2220), 0.125f, 1.0e-4f);
    EXPECT_LT (out.getSample (0, 2399), 0.001f);

    // An unshortened sample plays to its end without a fade.
    setPad (0, "Decay", 1.0f);
    drums->startVoice (0, 1.0f, 0);
    const auto full = renderVoices (4800);
    // Frame 4798 is the last one played, and it is still at full value.
    EXPECT_NEAR (full.getSample (0, 4798), 0.5f, 1.0e-6f);
}

TEST_F (DrumFixture, TheThirtyThirdHitTakesTheVoiceFurthestIntoItsSample)
{
    for (int p = 0; p < 16; ++p)
        drums->setPadSample (p, constantSample (48000, 0.01f));

    // Pads 0..15 start 10 samples apart, so pad 0's voice has played furthest.
    for (int p = 0; p < 16; ++p)
    {
        drums->startVoice (p, 1.0f, 0);
        renderVoices (10);
    }
    // Sixteen more fill the remaining slots (the old voices are fading but still active).
    for (int p = 0; p < 16; ++p)
        drums->startVoice (p, 1.0f, 0);
    // The first sixteen voices are fading from the retriggers but still count, so all 32 slots are
    // taken.
    ASSERT_EQ (drums->getNumActiveVoices(), 32);

    // Voice 1's position is kept to show that the steal touches only one slot.
    const auto before = drums->getVoice (1).position;
    drums->startVoice (9, 0.5f, 7);

    // Slot 0 held pad 0's first voice, the one furthest into its sample. It is reused from
    // position 0 and carries the new hit's start offset of 7.
    EXPECT_EQ (drums->getVoice (0).pad, 9);
    EXPECT_EQ (drums->getVoice (0).position, 0.0);
    EXPECT_EQ (drums->getVoice (0).startOffset, 7);
    EXPECT_EQ (drums->getVoice (1).pad, 1);
    EXPECT_EQ (drums->getVoice (1).position, before);
    EXPECT_EQ (drums->getNumActiveVoices(), 32);
}

TEST_F (DrumFixture, StolenVoicePlaysUpToTheHitThatTakesItsSlot)
{
    drums->setPadSample (0, constantSample (48000, 0.01f)); // the voice that gets stolen
    drums->setPadSample (1, constantSample (48000, 0.5f));  // silent fillers
    drums->setPadSample (2, constantSample (48000, 0.02f)); // the stealing hit
    setPad (0, "Level", 1.0f);
    setPad (1, "Mute", 1.0f);
    setPad (2, "Level", 1.0f);

    struct Case
    {
        int blockSize, stealAt;
    };
    // The cases cover one-frame blocks, a hit at frame 0, hits in mid-block and a hit on a block's
    // last frame.
    for (const auto& c : { Case{ 1, 0 }, Case{ 64, 8 }, Case{ 512, 200 }, Case{ 512, 511 } })
    {
        SCOPED_TRACE (testing::Message() << "block " << c.blockSize << ", hit at " << c.stealAt);
        drums->prepareToPlay (rate);
        drums->startVoice (0, 1.0f, 0);
        renderVoices (1024, c.blockSize); // pad 0 is furthest into its sample

        // Muted pad-1 voices take every remaining slot, so the next hit has to steal, and pad 0's
        // voice is the furthest in.
        for (int i = 0; i < DrumMachine::numVoices - 1; ++i)
            drums->startVoice (1, 1.0f, 0);
        ASSERT_EQ (drums->getNumActiveVoices(), DrumMachine::numVoices);
        drums->startVoice (2, 1.0f, c.stealAt);

        const auto out = renderVoices (c.blockSize, c.blockSize);
        int wrong = 0;
        // Each frame before stealAt must carry only the stolen voice's 0.01 and each frame from
        // stealAt on only the new 0.02, on both channels.
        for (int i = 0; i < c.blockSize; ++i)
            for (int ch = 0; ch < 2; ++ch)
                if (std::abs (out.getSample (ch, i) - (i < c.stealAt ? 0.01f : 0.02f)) > 1.0e-6f)
                    ++wrong;
        EXPECT_EQ (wrong, 0);

        // After its block the stolen voice is gone for good.
        const auto next = renderVoices (64);
        // In the next block only the stealing voice sounds.
        EXPECT_NEAR (next.getSample (0, 10), 0.02f, 1.0e-6f);
    }
}

TEST_F (DrumFixture, DrumBusIsSoftClippedAboveZeroPointEight)
{
    struct Case
    {
        float in, expected;
    };
    // Centred pad at full level: the bus carries the sample value itself.
    for (const auto& c : { Case{ 0.5f, 0.5f }, Case{ 0.8f, 0.8f }, Case{ 1.0f, 0.952319f },
                           Case{ 2.0f, 0.9999975f }, Case{ -1.0f, -0.952319f } })
    {
        SCOPED_TRACE (c.in);
        drums->prepareToPlay (rate);
        drums->setPadSample (0, constantSample (1000, c.in));
        setPad (0, "Level", 1.0f);
        drums->startVoice (0, 1.0f, 0);
        const auto out = renderVoices (256);
        EXPECT_NEAR (out.getSample (0, 10), c.expected, 2.0e-6f);
        EXPECT_EQ (out.getSample (0, 10), out.getSample (1, 10));
    }
    // Even an input of 2 stays below full scale.
    EXPECT_LT (DrumMachine::softClip (2.0f), 1.0f);
}

TEST_F (DrumFixture, RenderingAllocatesNothing)
{
    for (int p = 0; p < 16; ++p)
    {
        drums->setPadSample (p, constantSample (4000, 0.01f));
        for (int s = 0; s < 32; s += 3)
            drums->setCell (p, s, DrumMachine::makeCell (100, 1 + s % 4));
    }
    drums->playing = true;
    set ("drumSwing", 0.5f);
    set ("drumMidiMode", 1.0f);

    juce::MidiBuffer in, out;
    // Both MIDI buffers reserve space before the counter starts, so events added in the loop need
    // no new storage.
    in.ensureSize (4096);
    out.ensureSize (4096);
    juce::AudioBuffer<float> bus (2, 512);

    // Only allocations made while the counter is alive are counted, so the samples, pattern and
    // parameters set up above are not.
    const AllocationCounter counter;
    for (int block = 0; block < 200; ++block)
    {
        in.clear();
        in.addEvent (juce::MidiMessage::noteOn (1, 36 + block % 20, (juce::uint8) 100), block % 512);
        in.addEvent (juce::MidiMessage::noteOff (1, 36 + block % 20), (block + 50) % 512);
        drums->triggerPad (block % 16, 0.7f);
        bus.clear();
        // Each block runs pad triggers, MIDI routing, the pattern step at 140 BPM with swing, and
        // voice rendering.
        drums->processPadTriggers();
        drums->routeMidi (in, out);
        drums->advancePattern (512, 140.0, false, 0.0);
        drums->renderVoices (bus, 512);
    }
    EXPECT_EQ (counter.count(), 0u);
}

//==============================================================================
TEST_F (DrumFixture, MidiRoutingFollowsTheKeysPlayMode)
{
    for (int p = 0; p < 16; ++p)
        drums->setPadSample (p, clickSample());

    struct Case
    {
        int mode, note;
        int pad;       // pad started by the note-on, -1 for none
        bool passesOn; // note-on and note-off reach the synth
    };
    // Mode 0 passes every note to the synth. Mode 1 (Split) plays notes 36 to 51 on pads 0 to 15
    // and passes the rest. Mode 2 plays pads only: note 40 is pad 4, and note 60 reaches neither
    // pads nor synth.
    for (const auto& c : { Case{ 0, 36, -1, true }, Case{ 1, 35, -1, true }, Case{ 1, 36, 0, false },
                           Case{ 1, 51, 15, false }, Case{ 1, 52, -1, true }, Case{ 2, 60, -1, false },
                           Case{ 2, 40, 4, false } })
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << " note " << c.note);
        set ("drumMidiMode", (float) c.mode);
        drums->prepareToPlay (rate);

        int countsBefore[16];
        for (int p = 0; p < 16; ++p)
            countsBefore[p] = drums->triggerCounters[(size_t) p].load();

        juce::MidiBuffer in, out;
        in.addEvent (juce::MidiMessage::noteOn (1, c.note, (juce::uint8) 127), 30);
        in.addEvent (juce::MidiMessage::noteOn (1, c.note, (juce::uint8) 0), 60); // note-off as velocity 0
        in.addEvent (juce::MidiMessage::noteOff (1, c.note), 70);
        in.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 80);
        drums->routeMidi (in, out);

        // The controller always reaches the synth, so a note consumed by a pad leaves one event
        // out of four.
        EXPECT_EQ (out.getNumEvents(), c.passesOn ? 4 : 1);
        for (int p = 0; p < 16; ++p)
            EXPECT_EQ (drums->triggerCounters[(size_t) p].load() - countsBefore[p], p == c.pad ? 1 : 0)
                << "pad " << p;
        if (c.pad >= 0)
        {
            // The note-on at frame 30 becomes the voice's start offset.
            EXPECT_EQ (drums->getVoice (0).startOffset, 30);
        }
    }
}

//==============================================================================
TEST (DrumPeaks, BucketsHoldTheLargestMagnitudeOverAllChannels)
{
    juce::AudioBuffer<float> buffer (2, 640);
    buffer.clear();
    // 640 frames over 64 buckets is 10 frames a bucket, so frames 5 and 9 both fall in bucket 0
    // and frame 639 in bucket 63.
    buffer.setSample (0, 5, 0.5f);    // bucket 0
    buffer.setSample (1, 9, -0.75f);  // bucket 0, other channel, larger
    buffer.setSample (0, 639, 0.25f); // last bucket
    const auto peaks = DrumMachine::makePeaks (buffer);
    ASSERT_EQ (peaks.size(), 64u);
    // Buckets keep the largest magnitude, so -0.75 on channel 1 beats 0.5 on channel 0.
    EXPECT_FLOAT_EQ (peaks[0], 0.75f);
    EXPECT_FLOAT_EQ (peaks[1], 0.0f);
    EXPECT_FLOAT_EQ (peaks[63], 0.25f);

    // Fewer frames than buckets: bucket k looks at the one frame L * k / 64.
    juce::AudioBuffer<float> tiny (1, 10);
    for (int i = 0; i < 10; ++i)
        tiny.setSample (0, i, (float) (i + 1) * 0.1f);
    const auto tinyPeaks = DrumMachine::makePeaks (tiny);
    EXPECT_FLOAT_EQ (tinyPeaks[0], 0.1f);
    EXPECT_FLOAT_EQ (tinyPeaks[7], 0.2f); // 10 * 7 / 64 = 1
    // 10 × 63 / 64 = 9, so bucket 63 reads the last frame, 1.0.
    EXPECT_FLOAT_EQ (tinyPeaks[63], 1.0f);

    // An empty buffer and a silent one both give 64 zero buckets.
    EXPECT_EQ (DrumMachine::makePeaks (juce::AudioBuffer<float>()), std::vector<float> (64, 0.0f));
    juce::AudioBuffer<float> silent (1, 1000);
    silent.clear();
    EXPECT_EQ (DrumMachine::makePeaks (silent), std::vector<float> (64, 0.0f));
}

TEST_F (DrumFixture, PadNamesFallBackToRoles)
{
    EXPECT_EQ (drums->getPadName (0), "Kick");
    EXPECT_EQ (drums->getPadName (4), "Open Hat");
    EXPECT_EQ (drums->getPadName (15), "Perc");
    EXPECT_EQ (drums->getPadName (-1), "");
    EXPECT_EQ (drums->getPadName (16), "");
    drums->setPadSample (4, constantSample (10, 0.1f));
    // Once a pad has a sample, its name comes from the sample instead of the pad's role.
    EXPECT_EQ (drums->getPadName (4), "Const");
}
