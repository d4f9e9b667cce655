// The drum stages inside the processor's audio callback, and the drum options of velmora-render.
#include "DrumTestFixture.h"
#include "support/RenderTool.h"
#include "support/TestFiles.h"

#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include <cmath>

using drumtest::clickSample;

namespace
{
/** Sample positions where channel 0 is not silent. */
std::vector<int> nonZero (const juce::AudioBuffer<float>& audio, float threshold = 1.0e-6f)
{
    std::vector<int> v;
    for (int i = 0; i < audio.getNumSamples(); ++i)
        if (std::abs (audio.getSample (0, i)) > threshold)
            v.push_back (i);
    return v;
}

class DrumProcessor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int p = 0; p < DrumMachine::numPads; ++p)
            h.processor.drums.setPadSample (p, clickSample());
        h.set ("drumVolume", 0.0f);
    }

    int count (int pad) { return h.processor.drums.triggerCounters[(size_t) pad].load(); }

    ProcessorHarness h;
};
} // namespace

TEST_F (DrumProcessor, SplitModeGivesNotes36To51ToThePads)
{
    h.set ("drumMidiMode", 1.0f);

    juce::MidiBuffer pads;
    pads.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 100);
    pads.addEvent (juce::MidiMessage::noteOn (1, 51, (juce::uint8) 127), 700);
    pads.addEvent (juce::MidiMessage::noteOff (1, 36), 2000);
    pads.addEvent (juce::MidiMessage::noteOff (1, 51), 2000);
    const auto out = h.render (4096, pads);

    // Only the two clicks sound (level 0.8, velocity 1, click 0.5), at their event positions.
    EXPECT_EQ (nonZero (out), (std::vector<int>{ 100, 700 }));
    EXPECT_NEAR (out.getSample (0, 100), 0.4f, 1.0e-5f);
    EXPECT_EQ (count (0), 1);
    EXPECT_EQ (count (15), 1);

    // Notes 35 and 52 play the synth and no pad.
    const auto synth = h.render (8192, ProcessorHarness::note (35, 4000));
    const auto high = h.render (8192, ProcessorHarness::note (52, 4000));
    EXPECT_GT (synth.getRMSLevel (0, 0, 4000), 1.0e-3f);
    EXPECT_GT (high.getRMSLevel (0, 0, 4000), 1.0e-3f);
    for (int p = 1; p < 15; ++p)
        EXPECT_EQ (count (p), 0) << p;
    EXPECT_EQ (count (0), 1);
    EXPECT_EQ (count (15), 1);
}

TEST_F (DrumProcessor, SolosSilenceTheOtherPadsAndMetersHoldEachPadsPeak)
{
    auto& drums = h.processor.drums;
    h.set ("drumMidiMode", 1.0f);
    h.set ("pad3Pan", 1.0f);

    juce::MidiBuffer hits;
    hits.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 100); // pad 1
    hits.addEvent (juce::MidiMessage::noteOn (1, 37, (juce::uint8) 127), 200); // pad 2
    hits.addEvent (juce::MidiMessage::noteOn (1, 38, (juce::uint8) 64), 300);  // pad 3, panned right

    // Pads 1 and 3 soloed: pad 2 is silent, the others play as they would.
    drums.soloMask = 0b101;
    const auto soloed = h.render (1024, hits);
    EXPECT_EQ (nonZero (soloed), (std::vector<int>{ 100 }));
    EXPECT_NEAR (soloed.getSample (0, 100), 0.4f, 1.0e-5f);
    EXPECT_NEAR (soloed.getSample (1, 300), 0.4f * std::sqrt (2.0f) * std::pow (64.0f / 127.0f, 2.0f),
                 1.0e-5f);

    // Each meter holds its pad's largest sample on either side until it is taken.
    EXPECT_NEAR (drums.takePeak (0), 0.4f, 1.0e-5f);
    EXPECT_FLOAT_EQ (drums.takePeak (1), 0.0f);
    EXPECT_FLOAT_EQ (drums.takePeak (2), soloed.getSample (1, 300));
    EXPECT_FLOAT_EQ (drums.takePeak (0), 0.0f);

    // A mute wins over a solo; no solo at all plays every pad that is not muted.
    h.set ("pad1Mute", 1.0f);
    EXPECT_EQ (nonZero (h.render (1024, hits)), std::vector<int>{});
    drums.soloMask = 0;
    EXPECT_EQ (nonZero (h.render (1024, hits)), (std::vector<int>{ 200 }));
}

TEST_F (DrumProcessor, DrumsModeKeepsEveryNoteFromTheSynth)
{
    h.set ("drumMidiMode", 2.0f);
    const auto out = h.render (48000, ProcessorHarness::note (60, 12000));
    EXPECT_TRUE (nonZero (out).empty());

    const auto pad = h.render (4096, ProcessorHarness::note (40, 2000));
    EXPECT_EQ (nonZero (pad), std::vector<int>{ 0 });
    EXPECT_EQ (count (4), 1);
}

TEST_F (DrumProcessor, PatternFollowsTheHostAndTheClampedTempo)
{
    auto& drums = h.processor.drums;
    drums.setBars (1);
    for (int s = 0; s < 16; s += 2)
        drums.setCell (0, s, DrumMachine::makeCell (127, 1));

    struct Case
    {
        double hostBpm;
        bool hostPlaying; // else the play switch runs the pattern
        int stepSamples;  // every second step sounds
    };
    // 120 BPM: 6000 samples per step. Running on its own clock the pattern takes the tempo
    // clamped to 20..400 BPM: 10 BPM plays at 20, 500 at 400.
    for (const auto& c : { Case{ 120.0, true, 6000 }, Case{ 120.0, false, 6000 }, Case{ 10.0, false, 36000 },
                           Case{ 500.0, false, 1800 } })
    {
        SCOPED_TRACE (testing::Message() << c.hostBpm << (c.hostPlaying ? " host" : " free"));
        h.playHead.bpm = c.hostBpm;
        h.playHead.ppq = 0.0;
        h.playHead.playing = false;
        drums.playing = false;
        h.render (512); // a stopped block in between: the free-running clock restarts at 0
        h.playHead.playing = c.hostPlaying;
        drums.playing = ! c.hostPlaying;
        const auto out = h.render (c.stepSamples * 5);
        EXPECT_EQ (nonZero (out), (std::vector<int>{ 0, 2 * c.stepSamples, 4 * c.stepSamples }));
    }
    drums.playing = false;

    // Host stopped and the play switch off: silence, no current step.
    h.playHead.playing = false;
    EXPECT_TRUE (nonZero (h.render (20000)).empty());
    EXPECT_EQ (drums.currentStep.load(), -1);
}

TEST_F (DrumProcessor, AOneBarBeatOnAFreshInstanceLoopsWithoutASilentBar)
{
    // Four on the floor programmed in the first bar of a new instance, played by the host at 120
    // BPM (6000 samples a step) for three bars: every beat of every bar sounds.
    auto& drums = h.processor.drums;
    for (int s = 0; s < 16; s += 4)
        drums.setCell (0, s, DrumMachine::makeCell (127, 1));
    h.playHead.bpm = 120.0;
    h.playHead.ppq = 0.0;
    h.playHead.playing = true;

    std::vector<int> beats;
    for (int beat = 0; beat < 12; ++beat)
        beats.push_back (beat * 4 * 6000);
    EXPECT_EQ (nonZero (h.render (3 * 16 * 6000)), beats);

    // An old project's pattern keeps the length it was saved with, two bars with an empty second
    // one included.
    VelmoraProcessor restored;
    drums.setBars (2);
    juce::MemoryBlock state;
    h.processor.getStateInformation (state);
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.drums.getBars(), 2);
}

TEST (DrumProcessorTempo, HostTempoOutsideTheRangePlaysEveryStepOnceAtTheClampedTempo)
{
    // The host's beat runs at its own tempo; the steps must run at the clamped one, evenly, in
    // any block size: none doubled, none dropped.
    struct Case
    {
        double hostBpm;
        int stepSamples; // a sixteenth at 20 or 400 BPM
        int steps;
    };

    for (const auto& c : { Case{ 10.0, 36000, 4 }, Case{ 500.0, 1800, 17 } })
    {
        std::vector<int> expected;
        for (int k = 0; k < c.steps; ++k)
            expected.push_back (k * c.stepSamples);

        for (int blockSize : { 1, 64, 512 })
        {
            SCOPED_TRACE (testing::Message() << c.hostBpm << " BPM, block " << blockSize);
            ProcessorHarness h (48000.0, blockSize);
            auto& drums = h.processor.drums;
            drums.setPadSample (0, clickSample());
            h.set ("drumVolume", 0.0f);
            drums.setBars (1);
            for (int s = 0; s < 16; ++s)
                drums.setCell (0, s, DrumMachine::makeCell (127, 1));

            h.playHead.bpm = c.hostBpm;
            h.playHead.playing = true;
            EXPECT_EQ (nonZero (h.render (c.steps * c.stepSamples - c.stepSamples / 2)), expected);
        }
    }
}

TEST (DrumProcessorTempo, HostThatJumpsIsFollowedOutsideTheRange)
{
    // At 10 BPM the pattern runs at 20 from wherever the host puts it: a jump to beat 2 plays
    // step 8 at once, then steps 9, 10 ... a 20 BPM sixteenth apart.
    ProcessorHarness h (48000.0, 512);
    auto& drums = h.processor.drums;
    drums.setPadSample (0, clickSample());
    h.set ("drumVolume", 0.0f);
    drums.setBars (1);
    drums.setCell (0, 8, DrumMachine::makeCell (127, 1));
    drums.setCell (0, 10, DrumMachine::makeCell (127, 1));

    h.playHead.bpm = 10.0;
    h.playHead.playing = true;
    h.render (5120);
    h.playHead.ppq = 2.0;
    EXPECT_EQ (nonZero (h.render (80000)), (std::vector<int>{ 0, 72000 }));
}

TEST (DrumProcessorMono, MonoBusFoldsTheDrumsLikeTheSynth)
{
    // Hard left, hard right and centred pads, each a one-frame click.
    juce::MidiBuffer hits;
    hits.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 100);
    hits.addEvent (juce::MidiMessage::noteOn (1, 37, (juce::uint8) 127), 200);
    hits.addEvent (juce::MidiMessage::noteOn (1, 38, (juce::uint8) 127), 300);

    const auto render = [&hits] (int channels)
    {
        ProcessorHarness h (48000.0, 512, channels);
        for (int p = 0; p < 3; ++p)
            h.processor.drums.setPadSample (p, clickSample());
        h.set ("drumVolume", 0.0f);
        h.set ("drumMidiMode", 1.0f);
        h.set ("pad1Pan", -1.0f);
        h.set ("pad2Pan", 1.0f);
        return h.render (1024, hits);
    };

    const auto stereo = render (2);
    const auto mono = render (1);

    // Level 0.8 x click 0.5: a centred pad gives 0.4 per side, a hard-panned one 0.4 x sqrt 2
    // on its side and nothing on the other, so every pad folds to its centred level or below.
    const float hardPanned = 0.4f * std::sqrt (2.0f) * 0.5f;
    const struct
    {
        int sample;
        float expected;
    } pads[] = { { 100, hardPanned }, { 200, hardPanned }, { 300, 0.4f } };
    for (const auto& pad : pads)
    {
        SCOPED_TRACE (pad.sample);
        EXPECT_NEAR (mono.getSample (0, pad.sample), pad.expected, 1.0e-4f);
        EXPECT_NEAR (mono.getSample (0, pad.sample),
                     0.5f * (stereo.getSample (0, pad.sample) + stereo.getSample (1, pad.sample)), 1.0e-6f);
    }
    EXPECT_EQ (nonZero (mono), (std::vector<int>{ 100, 200, 300 }));
}

//==============================================================================
namespace
{
class DrumRenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = createUniqueTempFolder ("velmora-drum-render");
        ASSERT_TRUE (folder.isDirectory());

        // A MIDI file without notes, so only the drums sound.
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (960);
        midi.addTrack (juce::MidiMessageSequence());
        juce::FileOutputStream stream (folder.getChildFile ("silence.mid"));
        ASSERT_TRUE (midi.writeTo (stream));

        // A one-frame click.
        juce::WavAudioFormat wav;
        juce::AudioBuffer<float> click (1, 64);
        click.clear();
        click.setSample (0, 0, 0.5f);
        auto out = std::make_unique<juce::FileOutputStream> (folder.getChildFile ("click.wav"));
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (out.get(), 48000.0, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        out.release();
        writer->writeFromAudioSampleBuffer (click, 0, 64);
    }

    void TearDown() override { folder.deleteRecursively(); }

    /** Runs velmora-render with `args`, where every "@name" is a file in the temporary folder. */
    int run (const juce::StringArray& args, juce::String& output)
    {
        juce::StringArray command;
        for (auto arg : args)
        {
            if (arg.startsWithChar ('@'))
                arg = folder.getChildFile (arg.substring (1)).getFullPathName();
            else if (arg.contains ("=@"))
                arg = arg.upToFirstOccurrenceOf ("=", true, false) +
                      folder.getChildFile (arg.fromFirstOccurrenceOf ("=@", false, false)).getFullPathName();
            command.add (arg);
        }

        const auto run = runRenderTool (command);
        output = run.output;
        return run.exitCode;
    }

    juce::AudioBuffer<float> readWav (const juce::String& name)
    {
        return ::readWav (folder.getChildFile (name));
    }

    juce::File folder;
};
} // namespace

TEST_F (DrumRenderTool, GrooveAndPadSamplesPlayOnTheGrid)
{
    folder.getChildFile ("groove.txt")
        .replaceWithText ("# two pads\n"
                          "1 Kick: x...x...x...x...\n"
                          "\n"
                          "3 Clap: ..X.......2.....\n");

    juce::String output;
    ASSERT_EQ (run ({ "--midi", "@silence.mid", "--out", "@out.wav", "--seconds", "2", "--host-stopped",
                      "--drums-play", "--groove", "@groove.txt", "--sample", "1=@click.wav", "--sample",
                      "3=@click.wav", "--set", "drumVolume=0", "--quiet" },
                    output),
               0)
        << output;

    const auto audio = readWav ("out.wav");
    ASSERT_EQ (audio.getNumSamples(), 96000);
    const auto kick = 0.5f * 0.8f * std::pow (100.0f / 127.0f, 2.0f);
    const auto accent = 0.5f * 0.8f * std::pow (120.0f / 127.0f, 2.0f);
    const std::vector<std::pair<int, float>> expected{ { 0, kick },     { 12000, accent },
                                                       { 24000, kick }, { 48000, kick },
                                                       { 60000, kick }, { 63000, kick * 0.64f },
                                                       { 72000, kick } };
    const auto hits = nonZero (audio);
    ASSERT_EQ (hits.size(), expected.size());
    for (size_t i = 0; i < hits.size(); ++i)
    {
        EXPECT_EQ (hits[i], expected[i].first);
        EXPECT_NEAR (audio.getSample (0, hits[i]), expected[i].second, 1.0e-4f) << hits[i];
    }
}

TEST_F (DrumRenderTool, SolosPlayOnlyTheSoloedPadsAndAreSavedWithTheInstance)
{
    folder.getChildFile ("groove.txt")
        .replaceWithText ("1 Kick: x...............\n2 Snare: ....x...........\n3 Clap: ........x.......\n");
    const juce::StringArray common{ "--midi",         "@silence.mid", "--seconds", "2",
                                    "--host-stopped", "--drums-play", "--sample",  "1=@click.wav",
                                    "--sample",       "2=@click.wav", "--sample",  "3=@click.wav",
                                    "--set",          "drumVolume=0", "--quiet" };

    juce::String output;
    auto args = common;
    args.addArray (
        { "--groove", "@groove.txt", "--solo", "1,3", "--out", "@solo.wav", "--save-state", "@solo.xml" });
    ASSERT_EQ (run (args, output), 0) << output;
    // Steps 1 and 9 at 120 BPM; the snare's step 5 stays silent.
    EXPECT_EQ (nonZero (readWav ("solo.wav")), (std::vector<int>{ 0, 48000 }));

    const auto stateXml = [this] (const juce::String& name)
    {
        juce::MemoryBlock data;
        folder.getChildFile (name).loadFileAsData (data);
        return juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    };
    const auto saved = stateXml ("solo.xml");
    ASSERT_NE (saved, nullptr);
    const auto* drumsXml = saved->getChildByName ("DRUMS");
    ASSERT_NE (drumsXml, nullptr);
    EXPECT_EQ (drumsXml->getStringAttribute ("solo"), "5");

    // The saved state plays the same; "none" clears the solos and leaves no trace in the state.
    args = common;
    args.addArray ({ "--state", "@solo.xml", "--out", "@again.wav" });
    ASSERT_EQ (run (args, output), 0) << output;
    const auto first = readWav ("solo.wav"), again = readWav ("again.wav");
    ASSERT_EQ (again.getNumSamples(), first.getNumSamples());
    for (int i = 0; i < first.getNumSamples(); ++i)
        ASSERT_EQ (again.getSample (0, i), first.getSample (0, i)) << i;

    args = common;
    args.addArray (
        { "--state", "@solo.xml", "--solo", "none", "--out", "@all.wav", "--save-state", "@all.xml" });
    ASSERT_EQ (run (args, output), 0) << output;
    EXPECT_EQ (nonZero (readWav ("all.wav")), (std::vector<int>{ 0, 24000, 48000 }));
    const auto cleared = stateXml ("all.xml");
    ASSERT_NE (cleared, nullptr);
    ASSERT_NE (cleared->getChildByName ("DRUMS"), nullptr);
    EXPECT_FALSE (cleared->getChildByName ("DRUMS")->hasAttribute ("solo"));
}

TEST_F (DrumRenderTool, BadDrumOptionsAreRefusedWithAClearMessage)
{
    folder.getChildFile ("bad.txt").replaceWithText ("1 Kick: x...x...x...x...\n2 Snare: ....y.......x...\n");
    folder.getChildFile ("short.txt").replaceWithText ("1 Kick: x...x...x...\n");
    folder.getChildFile ("nopad.txt").replaceWithText ("Kick: x...x...x...x...\n");
    folder.getChildFile ("twice.txt")
        .replaceWithText ("1 Kick: x...x...x...x...\n1 Kick: x...............\n");
    // An overlong form of '}' between steps: not text, however the framework would read it.
    const char overlong[] = "1 Kick: x...x...\xc1\xbdx...x...\n";
    folder.getChildFile ("overlong.txt").replaceWithData (overlong, sizeof (overlong) - 1);

    struct Case
    {
        juce::StringArray args;
        const char* message;
    };
    for (const auto& c :
         { Case{ { "--groove", "@bad.txt" }, "bad.txt line 2" },
           Case{ { "--groove", "@short.txt" }, "short.txt line 1" },
           Case{ { "--groove", "@nopad.txt" }, "nopad.txt line 1" },
           Case{ { "--groove", "@twice.txt" }, "twice.txt line 2" },
           Case{ { "--groove", "@overlong.txt" }, "overlong.txt is not UTF-8 text" },
           Case{ { "--groove-midi", "@click.wav" }, "--groove-midi: click.wav is not a Standard MIDI File" },
           Case{ { "--groove-midi", "@silence.mid" }, "silence.mid holds no drum notes" },
           Case{ { "--groove", "@bad.txt", "--groove-midi", "@silence.mid" },
                 "give one of --groove or --groove-midi" },
           Case{ { "--export-straight" }, "--export-straight goes with --export-groove-midi" },
           Case{ { "--groove", "@missing.txt" }, "--groove" },
           Case{ { "--sample", "3=@groove-less.wav" }, "pad 3" },
           Case{ { "--sample", "17=@click.wav" }, "--sample pad" },
           Case{ { "--drum-mode", "Keys" }, "--drum-mode" }, Case{ { "--kit", "3" }, "--kit" },
           Case{ { "--solo", "17" }, "--solo pad" }, Case{ { "--solo", "1,,3" }, "--solo pad" },
           Case{ { "--solo", " " }, "--solo expects pad numbers" } })
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        juce::StringArray args{ "--midi", "@silence.mid", "--out", "@out.wav", "--quiet" };
        args.addArray (c.args);
        juce::String output;
        EXPECT_EQ (run (args, output), 2);
        EXPECT_TRUE (output.contains (c.message)) << output;
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
    }
}

TEST_F (DrumProcessor, DrumStagesAllocateNothingInTheCallback)
{
    auto& drums = h.processor.drums;
    drums.loadKit (2); // the real, longer sounds
    drums.setBars (2);
    for (int t = 0; t < DrumMachine::numPads; ++t)
        for (int s = 0; s < 32; s += 1 + t % 3)
            drums.setCell (t, s, DrumMachine::makeCell (90 + t, 1 + s % 4));
    h.set ("drumSwing", 0.4f);
    h.set ("drumMidiMode", 1.0f);
    drums.playing = true;

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    std::size_t allocations = 0;

    for (int i = 0; i < 400; ++i)
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 30 + i % 30, (juce::uint8) 100), i % 512);
        midi.addEvent (juce::MidiMessage::noteOff (1, 30 + (i + 7) % 30), (i * 3) % 512);
        drums.triggerPad (i % 16, 0.6f);
        if (i == 200)
            h.playHead.playing = true; // from the internal clock to the host's

        const AllocationCounter counter;
        h.processor.processBlock (buffer, midi);
        if (i >= 20)
            allocations += counter.count();
        if (h.playHead.playing)
            h.playHead.ppq += 512 / 48000.0 * 2.0;
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (drums.getNumActiveVoices(), 8); // the drums really were busy
}

TEST_F (DrumRenderTool, AnExportedGroovePlaysLikeTheGrooveAndOtherReadersSeeItsNotes)
{
    folder.getChildFile ("groove.txt")
        .replaceWithText ("1 Kick: x...x...x...x... | x...x...x...x...\n"
                          "3 Clap: ....x.......2... | ....X.......x...\n"
                          "4 Hat: x.x.x.x.x.x.x.x. | x.x.x.x.x.x.3.x4\n");
    const juce::StringArray groove{ "--groove", "@groove.txt", "--set", "drumSwing=0.25", "--kit", "1" };

    // The groove alone, out as MIDI: no audio is rendered.
    juce::String output;
    auto args = groove;
    args.addArray ({ "--tempo", "100", "--export-groove-midi", "@groove.mid", "--quiet" });
    ASSERT_EQ (run (args, output), 0) << output;
    ASSERT_TRUE (folder.getChildFile ("groove.mid").existsAsFile());

    // Read back onto the grid (with the swing the file names) and written again: the same file,
    // byte for byte.
    ASSERT_EQ (run ({ "--groove-midi", "@groove.mid", "--tempo", "100", "--export-groove-midi", "@again.mid",
                      "--quiet" },
                    output),
               0)
        << output;
    juce::MemoryBlock first, again;
    ASSERT_TRUE (folder.getChildFile ("groove.mid").loadFileAsData (first));
    ASSERT_TRUE (folder.getChildFile ("again.mid").loadFileAsData (again));
    EXPECT_EQ (first, again);

    // One pass (2 bars at 100 BPM, where every hit falls on a whole sample) sequenced, and the file
    // played into the pads: the same samples.
    args = groove;
    args.addArray ({ "--midi", "@silence.mid", "--tempo", "100", "--seconds", "4.8", "--out",
                     "@sequenced.wav", "--quiet" });
    ASSERT_EQ (run (args, output), 0) << output;
    ASSERT_EQ (run ({ "--midi", "@groove.mid", "--drum-mode", "Drums", "--kit", "1", "--tempo", "100",
                      "--seconds", "4.8", "--out", "@played.wav", "--quiet" },
                    output),
               0)
        << output;
    const auto sequenced = readWav ("sequenced.wav");
    const auto played = readWav ("played.wav");
    ASSERT_EQ (sequenced.getNumSamples(), 230400);
    ASSERT_EQ (played.getNumSamples(), 230400);
    EXPECT_GT (sequenced.getMagnitude (0, 0, 230400), 0.05f);
    int firstDifference = -1;
    for (int i = 0; i < 230400 && firstDifference < 0; ++i)
        if (sequenced.getSample (0, i) != played.getSample (0, i) ||
            sequenced.getSample (1, i) != played.getSample (1, i))
            firstDifference = i;
    EXPECT_EQ (firstDifference, -1);

    // An independent reader: type 0, 960 ticks, 100 BPM, the track's name and length, and each
    // hit (tick, note, velocity) with swing (30 ticks on odd steps) and the roll repeats.
    const auto script = folder.getChildFile ("read.py");
    script.replaceWithText (
        "import mido, sys\n"
        "f = mido.MidiFile(sys.argv[1])\n"
        "print(f.type, f.ticks_per_beat, len(f.tracks))\n"
        "t = 0\n"
        "for m in f.tracks[0]:\n"
        "    t += m.time\n"
        "    if m.type == 'set_tempo': print('tempo', m.tempo)\n"
        "    if m.type == 'track_name': print('name', m.name)\n"
        "    if m.type == 'end_of_track': print('end', t)\n"
        "    if m.type == 'note_on' and m.velocity > 0: print('on', t, m.channel, m.note, m.velocity)\n");
    juce::ChildProcess python;
    if (! juce::File ("/usr/bin/python3").existsAsFile() ||
        ! python.start (juce::StringArray{ "/usr/bin/python3", script.getFullPathName(),
                                           folder.getChildFile ("groove.mid").getFullPathName() }))
        FAIL() << "no Python to read the file with";
    const auto lines = juce::StringArray::fromLines (python.readAllProcessOutput().trim());
    ASSERT_EQ (python.getExitCode(), 0u)
        << lines.joinIntoString ("\n") << "\n(tools/install-deps.sh installs python3-mido)";
    EXPECT_EQ (lines[0], "0 960 1");
    EXPECT_TRUE (lines.contains ("tempo 600000"));
    EXPECT_TRUE (lines.contains ("name Velmora groove"));
    EXPECT_TRUE (lines.contains ("end 7680")); // two bars of 4 x 960
    juce::StringArray ons;
    for (const auto& line : lines)
        if (line.startsWith ("on "))
            ons.add (line);
    EXPECT_EQ (ons.size(), 8 + 5 + 22);               // kicks, claps (a roll of 2), hats (rolls of 3 and 4)
    for (const char* expected : { "on 0 9 36 100",    // kick, step 1
                                  "on 960 9 38 100",  // clap, step 5
                                  "on 2880 9 38 100", // the clap's roll of 2, step 13
                                  "on 3000 9 38 80",  //   its repeat an eighth of a beat later, at 0.8
                                  "on 4800 9 38 120", // accented clap, bar 2 step 5
                                  "on 6720 9 39 100", // hat roll of 3, bar 2 step 13
                                  "on 6800 9 39 80",
                                  "on 7470 9 39 100", // hat roll of 4 on the last (odd) step: swung by 30
                                  "on 7650 9 39 80" })
        EXPECT_TRUE (ons.contains (expected)) << expected << " in\n" << ons.joinIntoString ("\n");
}
