// velmora-render --ask against the loopback server: chat lines, exit status, applied sound and
// groove, saves on disk, and --store-api-key.
#include "support/AssistantFixture.h"
#include "support/RenderTool.h"
#include "support/TestFiles.h"

#include "core/UserFolder.h"

#include <sys/stat.h>

namespace
{
struct AskFixture : TempFolderTest
{
    ScopedEnvironment environmentKey{ "ANTHROPIC_API_KEY", "sk-ant-render-test" };
    std::optional<FakeMessagesApi> server;
    std::optional<ScopedEnvironment> apiUrl;

    void serve (const juce::Array<juce::var>& script)
    {
        server.emplace (juce::var (script));
        ASSERT_TRUE (server->isRunning());
        apiUrl.emplace ("VELMORA_API_URL", server->url());
    }

    juce::File path (const char* name) const { return folder.getChildFile (name); }
};

juce::var synthReply (double cutoff, const juce::String& saveName = {})
{
    return FakeMessagesApi::okReply (object (
        { { "reply", "A warm pad, try it two octaves up." },
          { "apply", true },
          { "params", object ({ { "cutoff", cutoff }, { "osc1Wave", "Square" } }) },
          { "save_as",
            object ({ { "name", saveName }, { "category", saveName.isEmpty() ? "none" : "Pad" } }) } }));
}

float restoredPlain (const juce::File& state, const juce::String& id)
{
    VelmoraProcessor processor;
    juce::MemoryBlock data;
    state.loadFileAsData (data);
    processor.setStateInformation (data.getData(), (int) data.getSize());
    auto* p = processor.parameters.getParameter (id);
    return p->convertFrom0to1 (p->getValue());
}
} // namespace

TEST_F (AskFixture, AskAppliesTheReplyBeforeRendering)
{
    serve ({ synthReply (640.0, "Warm Square") });
    const auto run =
        runRenderTool ({ "--demo", "--ask", "make a warm pad", "--out", path ("pad.wav").getFullPathName(),
                         "--save-state", path ("pad.state").getFullPathName(), "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("user: make a warm pad\nassistant: A warm pad, try it two octaves up.\n"
                                      "assistant: Saved \"Warm Square\" in Pad.\n"))
        << run.output;
    EXPECT_GT (readWav (path ("pad.wav")).getNumSamples(), 0);
    EXPECT_NEAR (restoredPlain (path ("pad.state"), "cutoff"), 640.0f, 0.5f);
    EXPECT_EQ (restoredPlain (path ("pad.state"), "osc1Wave"), 2.0f);
    EXPECT_EQ (userfolder::presets()
                   .getChildFile ("Pad")
                   .findChildFiles (juce::File::findFiles, false, "Warm Square*")
                   .size(),
               1);
    EXPECT_FALSE (run.output.contains ("sk-ant"));
}

TEST_F (AskFixture, DrumModeWritesTheGrooveIntoTheState)
{
    const auto groove = object (
        { { "reply", "Four on the floor, 124 BPM." },
          { "apply", true },
          { "kit", "Pop Kit" },
          { "bars", 1 },
          { "swing", 0 },
          { "tracks",
            juce::Array<juce::var>{ object (
                { { "pad", 1 },
                  { "hits", juce::Array<juce::var>{
                                object ({ { "step", 0 }, { "velocity", 120 }, { "roll", 1 } }),
                                object ({ { "step", 8 }, { "velocity", 100 }, { "roll", 1 } }) } } }) } } });
    serve ({ FakeMessagesApi::okReply (groove) });
    const auto run = runRenderTool ({ "--demo", "--chat-mode", "drum", "--ask", "house beat", "--out",
                                      path ("beat.wav").getFullPathName(), "--save-state",
                                      path ("beat.state").getFullPathName(), "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("assistant: Four on the floor, 124 BPM.")) << run.output;
    EXPECT_TRUE (server->requests().front().body.contains ("[Drum mode]"));

    VelmoraProcessor processor;
    juce::MemoryBlock data;
    path ("beat.state").loadFileAsData (data);
    processor.setStateInformation (data.getData(), (int) data.getSize());
    EXPECT_EQ (processor.drums.getBars(), 1);
    EXPECT_EQ (processor.drums.getCell (0, 0), DrumMachine::makeCell (120, 1));
    EXPECT_EQ (processor.drums.getCell (0, 8), DrumMachine::makeCell (100, 1));
    EXPECT_EQ (processor.drums.currentKitIndex.load(), 1);
}

TEST_F (AskFixture, AnErrorLineEndsWithStatusOneAndNoAudio)
{
    serve (
        { synthReply (500.0),
          FakeMessagesApi::entry (529, object ({ { "type", "error" },
                                                 { "error", object ({ { "type", "overloaded_error" },
                                                                      { "message", "Overloaded" } }) } })) });
    const auto run = runRenderTool (
        { "--demo", "--ask", "first", "--ask", "second", "--out", path ("x.wav").getFullPathName() });
    EXPECT_EQ (run.exitCode, 1) << run.output;
    EXPECT_TRUE (run.output.contains ("user: second\nerror: Error 529: Overloaded\n")) << run.output;
    EXPECT_FALSE (path ("x.wav").exists());

    // A picture asked for is still painted, showing the error (the status stays 1).
    serve ({ FakeMessagesApi::entry (
        401, object ({ { "type", "error" },
                       { "error", object ({ { "type", "authentication_error" },
                                            { "message", "invalid x-api-key" } }) } })) });
    const auto pictured =
        runRenderTool ({ "--ask", "brighter", "--screenshot", path ("error.png").getFullPathName() });
    EXPECT_EQ (pictured.exitCode, 1) << pictured.output;
    const auto picture = juce::ImageFileFormat::loadFrom (path ("error.png"));
    EXPECT_TRUE (picture.isValid()) << pictured.output;

    const auto timeout = runRenderTool (
        { "--demo", "--ask", "x", "--ask-timeout", "0", "--out", path ("y.wav").getFullPathName() });
    EXPECT_EQ (timeout.exitCode, 2) << timeout.output;
}

TEST_F (AskFixture, StoreApiKeyWritesAnOwnerOnlySettingsFile)
{
    const ScopedEnvironment noEnvironmentKey ("ANTHROPIC_API_KEY", {});
    juce::ChildProcess process;
    ASSERT_TRUE (process.start (juce::StringArray{
        "/bin/sh", "-c", "printf '  sk-ant-stored-42 \\n' | \"$0\" --store-api-key", VELMORA_RENDER_EXE }));
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (30000);
    ASSERT_EQ (process.getExitCode(), 0u) << output;

    const auto file = ClaudeAssistant::getSettingsFile();
    struct stat info
    {
    };
    ASSERT_EQ (stat (file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);
    EXPECT_FALSE (output.contains ("sk-ant-stored-42"));

    serve ({ synthReply (900.0) });
    const auto run =
        runRenderTool ({ "--demo", "--ask", "hi", "--out", path ("z.wav").getFullPathName(), "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    bool sent = false;
    const auto requests = server->requests(); // a range-for over a temporary's member would dangle
    for (const auto& [name, value] : requests.front().headers)
        sent = sent || (name == "x-api-key" && value == "sk-ant-stored-42");
    EXPECT_TRUE (sent);

    VelmoraProcessor reader;
    reader.assistant.setApiKey ("");
}

TEST_F (AskFixture, PrintedLinesCannotSteerTheTerminalOrPassForOtherLines)
{
    serve ({ FakeMessagesApi::okReply (
        object ({ { "reply", "line one\nerror: forged\x1b]0;title\x07\rX\x1b[2J" },
                  { "apply", false },
                  { "params", object ({}) },
                  { "save_as", object ({ { "name", "" }, { "category", "none" } }) } })) });
    const auto run =
        runRenderTool ({ "--demo", "--ask", "hello", "--out", path ("x.wav").getFullPathName(), "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("assistant: line one\n  error: forged")) << run.output;
    for (auto p = run.output.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        EXPECT_TRUE (c >= 0x20 || c == '\n') << "control character " << (int) c << " printed";
    }
}

TEST_F (AskFixture, UndoAndRedoWalkBackAndForthAfterTheChat)
{
    serve ({ synthReply (640.0) });
    const juce::StringArray render{ "--demo", "--seconds", "0.2", "--out", path ("x.wav").getFullPathName() };
    auto with = [&render] (juce::StringArray args)
    {
        args.addArray (render);
        return args;
    };
    const auto presetOnly = runRenderTool (with (
        { "--preset", "Bass: 808 Sub", "--save-state", path ("preset.state").getFullPathName(), "--quiet" }));
    ASSERT_EQ (presetOnly.exitCode, 0) << presetOnly.output;
    const float presetCutoff = restoredPlain (path ("preset.state"), "cutoff");
    ASSERT_NE (presetCutoff, 640.0f);

    const auto undone = runRenderTool (with ({ "--preset", "Bass: 808 Sub", "--ask", "make it warm", "--undo",
                                               "--save-state", path ("undone.state").getFullPathName() }));
    ASSERT_EQ (undone.exitCode, 0) << undone.output;
    EXPECT_TRUE (undone.output.contains ("undone: sound from the sound designer")) << undone.output;
    EXPECT_EQ (restoredPlain (path ("undone.state"), "cutoff"), presetCutoff);

    const auto redone =
        runRenderTool (with ({ "--preset", "Bass: 808 Sub", "--ask", "make it warm", "--undo", "--redo",
                               "--save-state", path ("redone.state").getFullPathName(), "--quiet" }));
    ASSERT_EQ (redone.exitCode, 0) << redone.output;
    EXPECT_NEAR (restoredPlain (path ("redone.state"), "cutoff"), 640.0f, 0.5f);

    // One undo goes back past the preset load to the Init sound; a second has nothing left.
    const auto tooFar =
        runRenderTool (with ({ "--preset", "Bass: 808 Sub", "--undo", "--undo", "--save-state",
                               path ("far.state").getFullPathName(), "--quiet" }));
    EXPECT_EQ (tooFar.exitCode, 2) << tooFar.output;
    EXPECT_TRUE (tooFar.output.contains ("--undo: there is nothing (more) to undo")) << tooFar.output;
    EXPECT_FALSE (path ("far.state").exists());
}
