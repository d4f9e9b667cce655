// velmora-render --state and --save-state, run as a user runs them.
#include "PluginStateTestSupport.h"

#include "drums/DrumKits.h"

#include <gtest/gtest.h>

using namespace statetest;

namespace
{
// exitCode stays -1 when the process cannot be started.
struct Run
{
    int exitCode = -1;
    juce::String output;
};

// Runs the tool at VELMORA_RENDER_EXE with --quiet added. juce::ChildProcess::start with default
// flags captures both stdout and stderr into output.
Run render (juce::StringArray args)
{
    args.insert (0, VELMORA_RENDER_EXE);
    args.add ("--quiet");
    juce::ChildProcess process;
    Run result;
    if (! process.start (args))
        return result;
    result.output = process.readAllProcessOutput();
    // Waits up to 120 seconds before reading the exit code.
    process.waitForProcessToFinish (120000);
    result.exitCode = (int) process.getExitCode();
    return result;
}

struct PluginStateRenderTool : StateFixture
{
    juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }

    juce::MemoryBlock read (const char* name) const
    {
        juce::MemoryBlock data;
        folder.getChildFile (name).loadFileAsData (data);
        return data;
    }
};
} // namespace

TEST_F (PluginStateRenderTool, SavedStateRestoresTheSoundAndSavesAgainUnchanged)
{
    // Both runs share the seed, length and drum playback, so any difference in audio can only come
    // from the state.
    const juce::StringArray common{ "--demo", "--seconds", "2", "--seed", "5", "--drums-play" };

    // Each groove row has two halves split by '|'. That is why the restored instance reports 2
    // bars.
    folder.getChildFile ("groove.txt")
        .replaceWithText ("1 Kick: x...x...x...X... | x...x...x...2...\n"
                          "3 Clap: ....x.......x... | ....x.......x..x\n"
                          "7 Hat:  x.x.x.x.x.x.x.x. | xxxxxxxxxxxxxxxx\n");
    writeWav (folder.getChildFile ("clap.wav"), 1200.0);

    // The first run builds its setup from flags (kit, groove, a sample on pad 3 and two parameter
    // values) and saves the resulting state.
    auto first = common;
    first.addArray ({ "--out", path ("a.wav"), "--kit", "1", "--groove", path ("groove.txt"), "--sample",
                      "3=" + path ("clap.wav"), "--set", "cutoff=900", "--set", "drumSwing=0.3",
                      "--save-state", path ("a.state") });
    const auto made = render (first);
    ASSERT_EQ (made.exitCode, 0) << made.output;

    // The second run gets only the saved state, so everything it reproduces must have come from
    // a.state.
    auto second = common;
    second.addArray (
        { "--out", path ("b.wav"), "--state", path ("a.state"), "--save-state", path ("b.state") });
    const auto restored = render (second);
    ASSERT_EQ (restored.exitCode, 0) << restored.output;

    // Both the state and the rendered audio must match byte for byte.
    EXPECT_EQ (read ("a.state"), read ("b.state"));
    EXPECT_EQ (read ("a.wav"), read ("b.wav")) << "the restored instance plays the same audio";

    // The file is the plug-in's own state: an instance takes it as a host would.
    VelmoraProcessor p;
    const auto state = read ("a.state");
    p.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (p.drums.currentKitIndex, 1);
    EXPECT_EQ (p.drums.currentKitName, drumkits::kitNames()[1]);
    EXPECT_NEAR (p.parameters.getRawParameterValue ("cutoff")->load(), 900.0f, 0.01f);
    EXPECT_EQ (p.drums.getBars(), 2);
    EXPECT_EQ (p.drums.getCell (6, 16), DrumMachine::makeCell (100, 1));
    // --sample uses pad 3 on the command line, which is index 2 in the API.
    EXPECT_EQ (p.drums.getPadSample (2)->file, path ("clap.wav"));
    EXPECT_EQ (save (p), state);
}

TEST_F (PluginStateRenderTool, UnusableStateOrTargetFailsBeforeRendering)
{
    folder.getChildFile ("junk.state").replaceWithText ("not a state at all");
    juce::MemoryBlock truncated;
    {
        VelmoraProcessor p;
        p.getStateInformation (truncated);
        // Halving a valid state leaves a block that starts correctly but ends early.
        truncated.setSize (truncated.getSize() / 2);
    }
    folder.getChildFile ("half.state").replaceWithData (truncated.getData(), truncated.getSize());
    folder.getChildFile ("dir").createDirectory();

    // Each bad --state or --save-state target must end with exit code 2 and a single-line message
    // starting with the tool's name.
    const std::pair<juce::StringArray, const char*> cases[] = {
        { { "--state", path ("missing.state") }, "--state: cannot read" },
        { { "--state", path ("dir") }, "--state: cannot read" },
        { { "--state", path ("junk.state") }, "is not a Velmora plug-in state" },
        { { "--state", path ("half.state") }, "is not a Velmora plug-in state" },
        { { "--save-state", path ("dir") }, "is a folder" },
        { { "--save-state", path ("nowhere/x.state") }, "does not exist" },
    };

    for (const auto& [extra, message] : cases)
    {
        auto args = extra;
        args.addArray ({ "--demo", "--seconds", "1", "--out", path ("out.wav") });
        const auto result = render (args);
        EXPECT_EQ (result.exitCode, 2) << args.joinIntoString (" ");
        EXPECT_TRUE (result.output.startsWith ("velmora-render: ")) << result.output;
        EXPECT_TRUE (result.output.contains (message)) << result.output;
        // After trimming, the message must hold no newline, so it is exactly one line.
        EXPECT_EQ (result.output.trim().indexOfChar ('\n'), -1) << result.output;
        // No out.wav may exist, which proves the tool stopped before rendering anything.
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists()) << args.joinIntoString (" ");
    }
}
