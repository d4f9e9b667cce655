// velmora-render given hostile paths and files: FIFOs, devices, folders, huge or endless inputs,
// MIDI files that would render for days, and save arguments it cannot honour. Each is refused
// with one line and exit status 2, before any work, and nothing at the paths is replaced.

#include "support/RenderTool.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
RenderToolRun runQuiet (const juce::StringArray& args)
{
    juce::StringArray quiet{ "--quiet" };
    quiet.addArray (args);
    return runRenderTool (quiet);
}

bool isFifo (const juce::File& file)
{
    struct stat info;
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
}

struct RenderToolSafety : TempFolderTest
{
    juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }

    juce::String fifo (const char* name) const
    {
        const auto p = path (name);
        EXPECT_EQ (::mkfifo (p.toRawUTF8(), 0600), 0);
        return p;
    }

    /** A sparse file of `bytes`: costs no disk, but its size is what a reader sees. */
    juce::String sparse (const char* name, juce::int64 bytes) const
    {
        const auto p = path (name);
        EXPECT_TRUE (juce::File (p).create().wasOk());
        EXPECT_EQ (::truncate (p.toRawUTF8(), (off_t) bytes), 0);
        return p;
    }

    juce::String midiWithNoteAt (const char* name, int offTick) const
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), offTick);
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        juce::FileOutputStream out (juce::File (path (name)));
        out.setPosition (0);
        midi.writeTo (out, 1);
        return path (name);
    }

    void expectRefused (const juce::StringArray& args, const char* mustMention = nullptr)
    {
        const auto result = runQuiet (args);
        EXPECT_EQ (result.exitCode, 2) << args.joinIntoString (" ") << "\n" << result.output;
        EXPECT_TRUE (result.output.startsWith ("velmora-render: ")) << result.output;
        EXPECT_EQ (result.output.trim().indexOfChar ('\n'), -1) << result.output;
        if (mustMention != nullptr)
        {
            EXPECT_TRUE (result.output.contains (mustMention)) << result.output;
        }
        EXPECT_FALSE (juce::File (path ("out.wav")).exists()) << args.joinIntoString (" ");
    }
};
} // namespace

TEST_F (RenderToolSafety, InputsMustBePlainFilesOfBoundedSize)
{
    const auto out = path ("out.wav");
    const auto pipe = fifo ("pipe");
    const auto hugeMidi = sparse ("huge.mid", 2 * 1024 * 1024 + 1);
    const auto hugeState = sparse ("huge.state", 65 * 1024 * 1024);
    const auto hugeGroove = sparse ("huge.txt", 2 * 1024 * 1024);

    for (const auto* option : { "--midi", "--state", "--groove" })
    {
        SCOPED_TRACE (option);
        const bool midi = juce::String (option) == "--midi";
        auto with = [&] (const juce::String& file)
        {
            juce::StringArray args{ "--out", out, option, file };
            if (! midi)
                args.add ("--demo");
            return args;
        };

        expectRefused (with (pipe), "not a plain file");
        expectRefused (with ("/dev/zero"), "not a plain file");
        expectRefused (with (folder.getFullPathName()), "not a plain file");
        expectRefused (with (midi ? hugeMidi : juce::String (option) == "--state" ? hugeState : hugeGroove),
                       "larger than");
    }
}

TEST_F (RenderToolSafety, OutputsReplaceOnlyPlainFilesOrNewPaths)
{
    const auto pipe = fifo ("pipe.wav");
    const auto link = path ("link.wav");
    ASSERT_EQ (::symlink (pipe.toRawUTF8(), link.toRawUTF8()), 0);

    for (const auto& target : { pipe, link, folder.getFullPathName() })
    {
        SCOPED_TRACE (target);
        expectRefused ({ "--demo", "--seconds", "1", "--out", target });
        expectRefused ({ "--demo", "--seconds", "1", "--out", path ("out.wav"), "--save-state", target });
    }
    EXPECT_TRUE (isFifo (juce::File (pipe)));
    EXPECT_TRUE (juce::File (link).isSymbolicLink());

    // A plain file is replaced.
    const auto existing = path ("existing.wav");
    juce::File (existing).replaceWithText ("old");
    ASSERT_EQ (runQuiet ({ "--demo", "--seconds", "1", "--out", existing }).exitCode, 0);
    EXPECT_GT (juce::File (existing).getSize(), 48000);
}

TEST_F (RenderToolSafety, MidiLengthIsCappedLikeSeconds)
{
    // A 42-byte file whose note ends 280 000 beats in: 39 hours at 120 BPM.
    const auto far = midiWithNoteAt ("far.mid", 480 * 280000);
    expectRefused ({ "--midi", far, "--out", path ("out.wav") }, "3600");

    // Cut with --seconds, it renders.
    const auto result = runQuiet ({ "--midi", far, "--seconds", "1", "--out", path ("cut.wav") });
    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_EQ (readWav (juce::File (path ("cut.wav"))).getNumSamples(), 48000);
}

TEST_F (RenderToolSafety, BadSaveArgumentsAreRefusedBeforeAnyAudioIsWritten)
{
    const auto out = path ("out.wav");
    const std::vector<juce::StringArray> cases{
        { "--demo", "--out", out, "--save-kit", "..." },
        { "--demo", "--out", out, "--save-kit", " / " },
        { "--demo", "--out", out, "--save-preset", "   ", "--category", "Pad" },
        { "--demo", "--out", out, "--save-preset", "Fine", "--category", "NoSuchCategory" },
    };
    for (const auto& args : cases)
        expectRefused (args);

    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (RenderToolSafety, SaveKitRefusesAPadSourceThatIsNoLongerAPlainFile)
{
    const auto tone = juce::File (path ("tone.wav"));
    writeDecayingSineWav (tone, 440.0);

    // The source is swapped for a FIFO while the tool renders, after every check before it.
    juce::ChildProcess process;
    ASSERT_TRUE (process.start (juce::StringArray{ VELMORA_RENDER_EXE, "--quiet", "--demo", "--seconds", "600",
                                                   "--sample-rate", "8000", "--sample", "1=" + tone.getFullPathName(),
                                                   "--save-kit", "Swapped", "--out", path ("out.wav") }));

    // The hidden temporary WAV appears once rendering starts.
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (folder.getNumberOfChildFiles (juce::File::findFiles, ".*") == 0 &&
           juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (1);

    ASSERT_TRUE (tone.deleteFile());
    ASSERT_EQ (::mkfifo (tone.getFullPathName().toRawUTF8(), 0600), 0);

    const auto output = process.readAllProcessOutput();
    ASSERT_TRUE (process.waitForProcessToFinish (120000));
    EXPECT_EQ (process.getExitCode(), 2u) << output;
    EXPECT_TRUE (output.contains ("no longer a plain sound file")) << output;
    EXPECT_FALSE (juce::File (path ("out.wav")).exists());
    EXPECT_TRUE (isFifo (tone));
}
