// velmora-render as a user runs it: a child process, real files, exit codes.
#include "support/RenderTool.h"
#include "support/AudioAnalysis.h"
#include "support/TestFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
RenderToolRun runRender (const juce::StringArray& args)
{
    juce::StringArray quiet{ "--quiet" };
    quiet.addArray (args);
    return runRenderTool (quiet);
}

std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (
        wav.createReaderFor (file.createInputStream().release(), true));
}

struct RenderToolTest : TempFolderTest
{
    juce::File path (const char* name) const { return folder.getChildFile (name); }

    /** One note: middle A from beat 1 for one beat, at 100 BPM (after the given events at 0). */
    juce::File writeMidi (const char* name, const std::vector<juce::MidiMessage>& first = {})
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent (600000), 0); // 100 BPM
        for (const auto& m : first)
            track.addEvent (m, 0);
        track.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 480);
        track.addEvent (juce::MidiMessage::noteOff (1, 69), 960);
        track.updateMatchedPairs();
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        auto file = path (name);
        juce::FileOutputStream out (file);
        midi.writeTo (out, 1);
        return file;
    }
};
} // namespace

TEST_F (RenderToolTest, BadInputFailsWithOneLineAndNoOutputFile)
{
    path ("garbage.mid").replaceWithText ("this is not a MIDI file");
    const auto out = path ("out.wav").getFullPathName();
    const auto garbage = path ("garbage.mid").getFullPathName();
    const auto missing = path ("missing.mid").getFullPathName();

    const std::vector<juce::StringArray> cases{
        { "--midi", missing, "--out", out },
        { "--midi", garbage, "--out", out },
        { "--demo", "--out", out, "--set", "noSuchParameter=1" },
        { "--demo", "--out", out, "--set", "cutoff=loud" },
        { "--demo", "--out", out, "--set", "cutoff=99999" },
        { "--demo", "--out", out, "--set", "osc1Wave=Banana" },
        { "--demo", "--out", out, "--set", "unison=2.5" },
        { "--demo", "--out", out, "--block", "0" },
        { "--demo", "--out", out, "--channels", "3" },
        { "--demo", "--out", out, "--frobnicate" },
        { "--demo", "--out", out, "--midi-learn", "64=cutoff" },
        { "--demo", "--out", out, "--midi-learn", "20=noSuchParameter" },
        { "--demo", "--out", out, "--midi-learn", "cutoff" },
        { "--demo", "--out", out, "--midi-learn", "128=cutoff" },
        { "--demo" },
        { "--demo", "--out", path ("no/such/folder/out.wav").getFullPathName() },
    };

    for (const auto& args : cases)
    {
        const auto result = runRender (args);
        EXPECT_EQ (result.exitCode, 2) << args.joinIntoString (" ");
        EXPECT_TRUE (result.output.startsWith ("velmora-render: ")) << result.output;
        EXPECT_EQ (result.output.trim().indexOfChar ('\n'), -1) << result.output;
        EXPECT_FALSE (path ("out.wav").exists()) << args.joinIntoString (" ");
    }
}

TEST_F (RenderToolTest, FailedRenderLeavesAnExistingFileAlone)
{
    path ("out.wav").replaceWithText ("keep me");
    const auto result =
        runRender ({ "--demo", "--out", path ("out.wav").getFullPathName(), "--set", "cutoff=x" });
    EXPECT_EQ (result.exitCode, 2);
    EXPECT_EQ (path ("out.wav").loadFileAsString(), "keep me");
    EXPECT_EQ (
        folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles),
        1);
}

TEST_F (RenderToolTest, SameSeedRendersIdenticalFiles)
{
    const juce::StringArray common{ "--demo", "--seconds", "3", "--set", "noise=0.3", "--set", "unison=5" };
    auto a = common, b = common, c = common;
    a.addArray ({ "--seed", "7", "--out", path ("a.wav").getFullPathName() });
    b.addArray ({ "--seed", "7", "--out", path ("b.wav").getFullPathName() });
    c.addArray ({ "--seed", "8", "--out", path ("c.wav").getFullPathName() });
    for (const auto& args : { a, b, c })
        ASSERT_EQ (runRender (args).exitCode, 0) << args.joinIntoString (" ");

    juce::MemoryBlock first, second, third;
    path ("a.wav").loadFileAsData (first);
    path ("b.wav").loadFileAsData (second);
    path ("c.wav").loadFileAsData (third);
    EXPECT_GT (first.getSize(), 100000u);
    EXPECT_TRUE (first == second);
    EXPECT_FALSE (first == third);
}

TEST_F (RenderToolTest, MidiFileTimingLengthAndChannels)
{
    const auto midi = writeMidi ("note.mid");
    const auto out = path ("note.wav");
    const auto result = runRender ({ "--midi", midi.getFullPathName(), "--out", out.getFullPathName(),
                                     "--channels", "1", "--sample-rate", "44100", "--set", "attack=0.001",
                                     "--set", "reverb=0", "--set", "chorus=0" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    auto reader = openWav (out);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_DOUBLE_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    // The file's tempo (100 BPM): the note ends at beat 2 = 1.2 s, then 2 s of tail.
    EXPECT_NEAR ((double) reader->lengthInSamples, 3.2 * 44100.0, 1.0);

    const auto audio = readWav (out);
    const int onset = analysis::firstSampleAbove (audio, 0, 1e-4f);
    EXPECT_GE (onset, 26460); // beat 1 at 100 BPM = 0.6 s
    EXPECT_LT (onset, 26460 + 64);
}

TEST_F (RenderToolTest, SetIsAppliedAndHostTempoOverridesTheFile)
{
    const auto midi = writeMidi ("note.mid");
    ASSERT_EQ (runRender ({ "--midi", midi.getFullPathName(), "--out", path ("loud.wav").getFullPathName(),
                            "--tempo", "60" })
                   .exitCode,
               0);
    ASSERT_EQ (runRender ({ "--midi", midi.getFullPathName(), "--out", path ("quiet.wav").getFullPathName(),
                            "--tempo", "60", "--set", "volume=-46" })
                   .exitCode,
               0);

    const auto loud = readWav (path ("loud.wav"));
    const auto quiet = readWav (path ("quiet.wav"));
    ASSERT_EQ (loud.getNumSamples(), (int) (4.0 * 48000)); // beat 2 at 60 BPM + 2 s
    const int onset = analysis::firstSampleAbove (loud, 0, 1e-4f);
    EXPECT_GE (onset, 48000);
    EXPECT_LT (onset, 48000 + 64);

    const float ratioDb = juce::Decibels::gainToDecibels (analysis::rms (quiet, 0, 48000, 48000) /
                                                          analysis::rms (loud, 0, 48000, 48000));
    EXPECT_NEAR (ratioDb, -40.0f, 0.5f);
}

TEST_F (RenderToolTest, MidiLearnLetsTheFilesControllerMoveTheParameterAndTheStateKeepsIt)
{
    const auto midi = writeMidi ("cc.mid", { juce::MidiMessage::controllerEvent (4, 20, 0) });
    ASSERT_EQ (runRender ({ "--midi", midi.getFullPathName(), "--out", path ("plain.wav").getFullPathName() })
                   .exitCode,
               0);
    const auto learned =
        runRender ({ "--midi", midi.getFullPathName(), "--out", path ("learned.wav").getFullPathName(),
                     "--midi-learn", "20=volume", "--save-state", path ("learned.state").getFullPathName() });
    ASSERT_EQ (learned.exitCode, 0) << learned.output;

    // Controller 20 at 0 turns the volume all the way down.
    const auto plain = readWav (path ("plain.wav"));
    const auto quiet = readWav (path ("learned.wav"));
    EXPECT_LT (analysis::rms (quiet, 0, 36000, 24000), analysis::rms (plain, 0, 36000, 24000) * 0.01f);

    juce::MemoryBlock state;
    ASSERT_TRUE (path ("learned.state").loadFileAsData (state));
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    const auto* cc = xml->getChildByName ("MIDI_LEARN") != nullptr
                         ? xml->getChildByName ("MIDI_LEARN")->getChildByName ("CC")
                         : nullptr;
    ASSERT_NE (cc, nullptr);
    EXPECT_EQ (cc->getIntAttribute ("number"), 20);
    EXPECT_EQ (cc->getStringAttribute ("param"), "volume");
    EXPECT_DOUBLE_EQ (xml->getChildByAttribute ("id", "volume")->getDoubleAttribute ("value"), -48.0);
}
