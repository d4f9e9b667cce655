// The voice kernel's instruction-set paths: the same samples from every one, chosen off the
// audio thread.
#include "support/AudioAnalysis.h"
#include "support/ProcessorHarness.h"
#include "support/RenderTool.h"
#include "support/TestFiles.h"

#include "synth/VoiceKernel.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using voicekernel::Path;

// Returns only the wide paths this CPU supports, avx2 before avx512. The portable path is not
// included.
std::vector<Path> widePathsHere()
{
    std::vector<Path> paths;
    for (auto path : { Path::avx2, Path::avx512 })
        if (voicekernel::isSupported (path))
            paths.push_back (path);
    return paths;
}

/** A chord with a bend, the mod wheel, a note stolen back and the releases, scaled to a length. */
juce::MidiBuffer phrase (int length)
{
    juce::MidiBuffer midi;
    for (int note : { 48, 55, 60 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    // Event times scale with length. For 6615 samples: bend at 1323, mod wheel at 1653, fourth
    // note at 1984, bend reset at 2646, note 55 off at 3307 and on again at 3314, all notes off at
    // 3969.
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), length / 5);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 90), length / 4);
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 60), length * 3 / 10);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192), length * 2 / 5);
    midi.addEvent (juce::MidiMessage::noteOff (1, 55), length / 2);
    // Note 55 is struck again 7 samples after its release.
    midi.addEvent (juce::MidiMessage::noteOn (1, 55, (juce::uint8) 127), length / 2 + 7);
    for (int note : { 48, 55, 60, 67 })
        midi.addEvent (juce::MidiMessage::noteOff (1, note), length * 3 / 5);
    return midi;
}

using PatchSetup = std::function<void (ProcessorHarness&)>;

// Each render gets a fresh harness. The kernel is chosen before the patch is set up, then the
// phrase is scaled to the render length.
juce::AudioBuffer<float> renderOn (Path path, const PatchSetup& setup, double rate, int block, int length)
{
    ProcessorHarness h (rate, block, 2);
    h.processor.setVoiceKernel (path);
    setup (h);
    return h.render (length, phrase (length));
}

/** Factory presets that together cover every category, waveform, unison 1 and 7, drive, noise,
    glide, the LFO on pitch, chorus and reverb (each present and absent). */
std::vector<int> presetSample()
{
    ProcessorHarness h;
    // Reads raw plain values from the parameter tree, not normalised ones.
    auto value = [&h] (const char* id) { return h.processor.parameters.getRawParameterValue (id)->load(); };

    // The search is greedy: a program is chosen only when it adds a feature not yet covered, so
    // each feature is covered by the first program that shows it.
    std::set<juce::String> covered;
    std::vector<int> chosen;
    for (int index = 0; index < h.processor.getNumPrograms(); ++index)
    {
        h.processor.loadPreset (index, false);
        std::set<juce::String> features{
            "category " + h.processor.getProgramName (index).upToFirstOccurrenceOf (":", false, false)
        };
        for (int o = 1; o <= 4; ++o)
            if (value (("osc" + juce::String (o) + "Level").toRawUTF8()) >= 0.001f)
                features.insert (
                    "wave " + juce::String ((int) value (("osc" + juce::String (o) + "Wave").toRawUTF8())));
        const int unison = (int) value ("unison");
        // Only unison values of 1 and 7 are recorded; other counts add no feature.
        if (unison == 1 || unison == 7)
            features.insert ("unison " + juce::String (unison));
        for (const char* id : { "drive", "noise", "glide", "lfoPitch", "chorus", "reverb" })
            features.insert (juce::String (id) + (value (id) > 0.001f ? " on" : " off"));

        const auto before = covered.size();
        covered.insert (features.begin(), features.end());
        if (covered.size() > before)
            chosen.push_back (index);
    }
    return chosen;
}

void heaviestPatch (ProcessorHarness& h)
{
    for (int n = 1; n <= 4; ++n)
    {
        // Wave 1 on all four oscillators at full level, with 7 unison voices and effects on, gives
        // the most work per sample.
        h.set ("osc" + juce::String (n) + "Wave", 1);
        h.set ("osc" + juce::String (n) + "Level", 1);
    }
    h.set ("unison", 7);
    h.set ("spread", 1);
    h.set ("drive", 0.5f);
    h.set ("chorus", 0.5f);
    h.set ("reverb", 0.5f);
}
} // namespace

TEST (VoiceKernel, EveryPathRendersThePortableSamples)
{
    const auto paths = widePathsHere();
    // With no wide path there is nothing to compare against the portable render.
    if (paths.empty())
        GTEST_SKIP() << "this CPU runs the portable path only";

    std::vector<std::pair<juce::String, PatchSetup>> setups{ { "default patch", [] (ProcessorHarness&) {} },
                                                             { "heaviest patch", heaviestPatch } };
    for (int index : presetSample())
        setups.emplace_back ("preset " + juce::String (index),
                             [index] (ProcessorHarness& h) { h.processor.loadPreset (index, false); });
    // Two fixed setups plus at least seven chosen programs.
    EXPECT_GE (setups.size(), 9u);

    for (const auto& [name, setup] : setups)
    {
        for (double rate : { 44100.0, 96000.0 })
        {
            for (int block : { 1, 64, 512 })
            {
                // Long enough for attacks, the steal and the releases; shorter one sample at a time.
                const int length = (int) (rate * (block == 1 ? 0.15 : 0.4));
                const auto portable = renderOn (Path::portable, setup, rate, block, length);
                // The portable render must not be silent, so equal output cannot come from two
                // silent renders.
                ASSERT_GT (portable.getMagnitude (0, length), 0.001f) << name;
                for (auto path : paths)
                    EXPECT_TRUE (
                        analysis::sameSamples (portable, renderOn (path, setup, rate, block, length)))
                        << name << " on " << voicekernel::pathName (path) << " at " << rate
                        << " Hz, blocks of " << block;
            }
        }
    }
}

// The base fixture supplies the temporary folder used below.
struct VoiceKernelRenderTool : TempFolderTest
{
};

TEST_F (VoiceKernelRenderTool, TheDemoPhraseIsTheSameOnEveryPathAndBadPathsAreRefused)
{
    juce::StringArray paths{ "portable" };
    for (auto path : widePathsHere())
        paths.add (voicekernel::pathName (path));

    // The first path, portable, gives the reference bytes for each rate; every other path's WAV
    // file must match them byte for byte.
    for (const char* rate : { "44100", "48000" })
    {
        juce::MemoryBlock first;
        for (const auto& path : paths)
        {
            const auto file = folder.getChildFile (path + rate + ".wav");
            const auto run =
                runRenderTool ({ "--quiet", "--demo", "--seed", "3", "--sample-rate", rate, "--block", "64",
                                 "--voice-kernel", path, "--out", file.getFullPathName() });
            ASSERT_EQ (run.exitCode, 0) << run.output;
            juce::MemoryBlock data;
            ASSERT_TRUE (file.loadFileAsData (data));
            if (first.isEmpty())
                first = data;
            else
                EXPECT_TRUE (data == first) << path << " at " << rate;
        }
    }

    // An unknown kernel name must be refused with the listed choices, and no output file is
    // written.
    const auto bad = runRenderTool ({ "--quiet", "--demo", "--voice-kernel", "sse9", "--out",
                                      folder.getChildFile ("bad.wav").getFullPathName() });
    EXPECT_NE (bad.exitCode, 0);
    EXPECT_TRUE (bad.output.contains ("--voice-kernel must be portable, avx2 or avx512")) << bad.output;
    EXPECT_FALSE (folder.getChildFile ("bad.wav").exists());
}

TEST (VoiceKernel, TheChoiceIsMadeOnceAndNeverOnTheAudioThread)
{
    ProcessorHarness h;
    // Counts the CPU feature queries made while the harness was built.
    const auto queries = voicekernel::featureQueries();
    EXPECT_GE (queries, 1u) << "the voices were given their kernel when they were built";
    // The harness uses the default path.
    EXPECT_STREQ (h.processor.getVoiceKernelName(), voicekernel::pathName (voicekernel::defaultPath()));

    juce::MidiBuffer chord;
    for (int note : { 40, 47, 52, 56, 59, 64, 71, 76 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    h.set ("unison", 7);
    // Eight notes at unison 7 for 48000 samples is a heavy render, and it must not query features
    // again.
    const auto out = h.render (48000, chord);
    EXPECT_GT (out.getMagnitude (0, 48000), 0.01f);
    EXPECT_EQ (voicekernel::featureQueries(), queries);

    // A path this CPU lacks falls back to the portable kernel rather than faulting.
    for (auto path : { Path::avx2, Path::avx512 })
    {
        // Only paths this CPU lacks are checked, since kernelFor then gives the portable kernel.
        if (! voicekernel::isSupported (path))
        {
            EXPECT_STREQ (voicekernel::kernelFor (path).name, "portable");
        }
    }
}
