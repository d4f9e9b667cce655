// User preset files: saving the current sound, reading the folder back, and the renderer's preset
// options.
#include "presets/UserPresets.h"
#include "core/UserFolder.h"
#include "plugin/PluginProcessor.h"
#include "support/RenderTool.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
struct UserPresets : ::testing::Test
{
    void SetUp() override
    {
        // SetUp refuses to go on unless the presets folder lies under the system temp directory,
        // so the deleteRecursively calls in SetUp and TearDown can only wipe a test location. A
        // fatal failure in SetUp also stops the test body from running.
        ASSERT_TRUE (userfolder::presets().getFullPathName().startsWith (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()))
            << "tests must never touch the real user folder";
        // Removes anything left from an earlier run, so file counts and the "folder does not
        // exist" checks start from nothing.
        userfolder::presets().deleteRecursively();
    }

    // Emptying the folder after each test keeps its files away from the next fixture's processor,
    // which reads the folder when it is built (SavedSoundComesBackExactly relies on that reading).
    void TearDown() override { userfolder::presets().deleteRecursively(); }

    // Builds the path presets/<category>/<fileName> without creating anything on disk.
    static juce::File presetFile (const char* category, const juce::String& fileName)
    {
        return userfolder::presets().getChildFile (category).getChildFile (fileName);
    }

    // Writes hand-made file content, creating the parent folder first. An ASSERT inside this void
    // helper returns from the helper only, not from the calling test.
    static void write (const juce::File& file, const juce::String& text)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
    }

    VelmoraProcessor processor;

    // The id must name a parameter in the processor's tree, because the pointer is dereferenced
    // without a check.
    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }
    void setPlain (const char* id, float v)
    {
        // Takes a value in the parameter's own units (440 for cutoff), converts it to the
        // normalised 0..1 form and sets it through the host-notifying call, as a host edit would.
        param (id).setValueNotifyingHost (param (id).convertTo0to1 (v));
    }
    // Converts the stored normalised value back to plain units, so a value the range snapped comes
    // back snapped.
    float plain (const char* id) { return param (id).convertFrom0to1 (param (id).getValue()); }
};

// Keeps list order, so a test can check both contents and order with one joined string.
juce::StringArray names (const std::vector<Preset>& presets)
{
    juce::StringArray result;
    for (const auto& p : presets)
        result.add (p.name);
    return result;
}
} // namespace

TEST_F (UserPresets, SaveWritesTheDocumentByteForByte)
{
    // Non-default values make these parameters visible in the file. pad1Level is changed only so
    // the test can show that drum parameters stay out even after they change.
    setPlain ("cutoff", 440.0f);
    // arpRate is written as a label rather than a number; setting it to 5 must give "1/32" in the
    // file.
    setPlain ("arpRate", 5.0f);
    setPlain ("mono", 1.0f);
    setPlain ("pad1Level", 0.3f);

    // The surrounding spaces are trimmed, so both the file name and the stored name are "Night
    // Drive".
    ASSERT_TRUE (processor.saveCurrentAsPreset ("  Night Drive  ", "Bass"));

    const auto file = presetFile ("Bass", "Night Drive.vmpreset");
    ASSERT_TRUE (file.existsAsFile());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();

    // Header, blank line, root element and first two parameters must match exactly, CR LF
    // included; on failure the first 300 characters are printed.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                  "<VelmoraPreset name=\"Night Drive\" category=\"Bass\">\r\n"
                                  "  <PARAM id=\"osc1Wave\" value=\"Saw\"/>\r\n"
                                  "  <PARAM id=\"osc1Semi\" value=\"0.0\"/>\r\n"))
        << text.substring (0, 300);
    EXPECT_TRUE (text.endsWith ("  <PARAM id=\"volume\" value=\"-6.0\"/>\r\n</VelmoraPreset>\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
    EXPECT_TRUE (text.contains ("<PARAM id=\"arpRate\" value=\"1/32\"/>"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"mono\" value=\"1.0\"/>"));
    // The expected cutoff text is juce::var's string for the read-back double, so the test follows
    // var's number formatting rather than a fixed precision.
    EXPECT_TRUE (text.contains ("<PARAM id=\"cutoff\" value=\"" +
                                juce::var ((double) plain ("cutoff")).toString() + "\"/>"));
    EXPECT_FALSE (text.contains ("\"pad")) << "drum parameters stay out of sounds";
    EXPECT_FALSE (text.contains ("\"drum"));

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    // Exactly one PARAM child for each synth parameter id.
    EXPECT_EQ (xml->getNumChildElements(), params::synthParameterIds().size());

    EXPECT_EQ (processor.presetName, "Night Drive");
    EXPECT_EQ (processor.presetCategory, "Bass");
    // An index of -1 marks the current sound as not being a factory program. The processor's list
    // now holds only the new preset, flagged as a user preset.
    EXPECT_EQ (processor.presetIndex.load(), -1);
    ASSERT_EQ (processor.userPresets.size(), 1u);
    EXPECT_TRUE (processor.userPresets[0].isUser);
}

TEST_F (UserPresets, LongNamesWrapTheRootAttributes)
{
    // The name is long enough that name and category no longer share one line.
    const juce::String name ("A Very Long Preset Name For Checking How The Attribute Lines Wrap");
    ASSERT_TRUE (processor.saveCurrentAsPreset (name, "Pad"));

    const auto text = presetFile ("Pad", name + ".vmpreset").loadFileAsString();
    // The category wraps onto its own line, indented 15 spaces: the length of "<VelmoraPreset " (1
    // + 13 + 1 characters). That lines it up under name.
    EXPECT_TRUE (
        text.contains ("<VelmoraPreset name=\"" + name + "\"\r\n               category=\"Pad\">\r\n"))
        << text.substring (0, 200);
}

TEST_F (UserPresets, SavedSoundComesBackExactly)
{
    // Program 2 is loaded and then changed, so the saved sound matches no factory program.
    processor.loadPreset (2, false); // Acid Bass
    setPlain ("unison", 4.0f);
    setPlain ("lfoRate", 0.37f);
    // Records normalised values in synthParameterIds order, for comparison index by index below.
    std::vector<float> saved;
    for (const auto& id : params::synthParameterIds())
        saved.push_back (processor.parameters.getParameter (id)->getValue());

    ASSERT_TRUE (processor.saveCurrentAsPreset ("Round Trip", "Sequence"));

    // A second processor reads the folder when it is built, which shows the file alone carries the
    // sound.
    VelmoraProcessor other;
    ASSERT_EQ (other.userPresets.size(), 1u);
    const auto& preset = other.userPresets[0];
    EXPECT_EQ (preset.name, "Round Trip");
    EXPECT_EQ (preset.category, "Sequence");
    EXPECT_TRUE (preset.isUser);

    other.applyPreset (preset, false);
    for (size_t i = 0; i < saved.size(); ++i)
    {
        const auto& id = params::synthParameterIds()[(int) i];
        // The 1e-6 tolerance on normalised values allows for rounding in the text written to the
        // file.
        EXPECT_NEAR (other.parameters.getParameter (id)->getValue(), saved[i], 1.0e-6f) << id;
    }
    EXPECT_EQ (other.presetIndex.load(), -1);
    EXPECT_EQ (other.presetName, "Round Trip");
}

TEST_F (UserPresets, CategoryFallsBackToTheCurrentSoundThenPad)
{
    processor.loadPreset (0, false); // a Bass preset
    // "Drones" is not a category the save accepts, so the file goes to program 0's own category,
    // Bass.
    ASSERT_TRUE (processor.saveCurrentAsPreset ("First", "Drones"));
    EXPECT_TRUE (presetFile ("Bass", "First.vmpreset").existsAsFile());

    // With no current category the last fallback applies. "bass" does not match "Bass" because
    // case counts, so the save lands in Pad, which becomes the current category too.
    processor.presetCategory = "";
    ASSERT_TRUE (processor.saveCurrentAsPreset ("Second", "bass"));
    EXPECT_TRUE (presetFile ("Pad", "Second.vmpreset").existsAsFile()) << "category names are exact";
    EXPECT_EQ (processor.presetCategory, "Pad");
}

TEST_F (UserPresets, SameNameReplacesWithinACategoryOnly)
{
    ASSERT_TRUE (processor.saveCurrentAsPreset ("Twin", "Bass"));
    setPlain ("cutoff", 300.0f);
    // The same name in the same category rewrites the one file rather than adding a second.
    ASSERT_TRUE (processor.saveCurrentAsPreset ("Twin", "Bass"));
    EXPECT_EQ (userfolder::presets().getChildFile ("Bass").getNumberOfChildFiles (juce::File::findFiles), 1);
    ASSERT_EQ (processor.userPresets.size(), 1u);
    // find returns a pointer to the stored value; the list entry now holds the new cutoff of 300.
    EXPECT_NEAR ((double) *processor.userPresets[0].find ("cutoff"), 300.0, 0.01);

    // The same name in another category is a separate preset and file.
    ASSERT_TRUE (processor.saveCurrentAsPreset ("Twin", "Pad"));
    EXPECT_EQ (processor.userPresets.size(), 2u);
}

TEST_F (UserPresets, SavesNobodyConfirmedKeepTheExistingPreset)
{
    ASSERT_TRUE (processor.saveCurrentAsPreset ("Twin", "Bass"));
    const auto original = presetFile ("Bass", "Twin.vmpreset").loadFileAsString();
    setPlain ("cutoff", 300.0f);

    for (const auto* expected : { "Twin 2", "Twin 3" })
    {
        // With keepBoth the trimmed name "Twin" is taken, so the first pass saves "Twin 2" and the
        // second "Twin 3". The returned value carries the name actually used, and the processor's
        // current name follows it.
        const auto saved =
            processor.saveCurrentAsPreset ("  Twin ", "Bass", userpresets::OnExisting::keepBoth);
        ASSERT_TRUE (saved);
        EXPECT_EQ (saved->name, expected);
        EXPECT_EQ (saved->category, "Bass");
        EXPECT_EQ (processor.getPresetNameAndCategory().first, expected);
    }
    EXPECT_EQ (presetFile ("Bass", "Twin.vmpreset").loadFileAsString(), original) << "never replaced";
    ASSERT_EQ (processor.userPresets.size(), 3u);
    // Natural sorting gives Twin, Twin 2, Twin 3, so index 2 is the last copy, saved with cutoff
    // 300.
    EXPECT_NEAR ((double) *processor.userPresets[2].find ("cutoff"), 300.0, 0.01);

    // A free name in another category is used as asked.
    const auto other = processor.saveCurrentAsPreset ("Twin", "Pad", userpresets::OnExisting::keepBoth);
    ASSERT_TRUE (other);
    EXPECT_EQ (other->name, "Twin");
}

TEST_F (UserPresets, FailedSavesChangeNothing)
{
    // Program 3 gives a known state to compare against after the failed saves.
    processor.loadPreset (3, false);
    const auto serial = processor.presetSerial.load();
    const auto name = processor.presetName;

    // Empty and whitespace-only names return an empty result.
    EXPECT_FALSE (processor.saveCurrentAsPreset ("", "Bass"));
    EXPECT_FALSE (processor.saveCurrentAsPreset (" \t ", "Bass"));
    EXPECT_FALSE (userfolder::presets().exists()) << "nothing is written for an empty name";

    // A file where the category folder should be makes the folder impossible to create.
    write (userfolder::presets().getChildFile ("Bass"), "in the way");
    // The category folder cannot be created over the file, so this save fails as well.
    EXPECT_FALSE (processor.saveCurrentAsPreset ("Blocked", "Bass"));

    // Serial, name, index and the user list are all unchanged, so a failed save never looks like a
    // preset change.
    EXPECT_EQ (processor.presetSerial.load(), serial);
    EXPECT_EQ (processor.presetName, name);
    EXPECT_EQ (processor.presetIndex.load(), 3);
    EXPECT_TRUE (processor.userPresets.empty());
}

TEST_F (UserPresets, LoadingReadsDefaultsAndSkipsWhatIsNotAPreset)
{
    // The lowercase <param> still counts, PARAM elements missing a value or an id are kept, and
    // <OTHER> is dropped, which leaves five values.
    write (presetFile ("Bass", "Full.vmpreset"),
           "<VelmoraPreset name=\"Full\" category=\"Bass\"><PARAM id=\"cutoff\" value=\"0.25\"/>"
           "<param id=\"osc1Wave\" value=\"Saw\"/><PARAM id=\"arpRate\" value=\"1/16\"/>"
           "<PARAM id=\"drive\"/><PARAM value=\"3\"/><OTHER id=\"x\" value=\"1\"/></VelmoraPreset>");
    // A lowercase root tag with no category, in a folder that is not a category.
    write (presetFile ("Anywhere", "No Category.vmpreset"), "<velmorapreset name=\"Stray\"/>");
    // A root with no name attribute.
    write (presetFile ("Pad", "Nameless.vmpreset"), "<VelmoraPreset category=\"Soundscape\"/>");
    write (presetFile ("Pad", "Foreign.vmpreset"), "<VelmoraKit name=\"Kit\"/>");
    write (presetFile ("Pad", "Broken.vmpreset"), "<VelmoraPreset name=\"Broken\"><PARAM></VelmoraPreset>");
    write (presetFile ("Pad", "Text.vmpreset"), "name=Broken");
    write (presetFile ("Pad", "Empty.vmpreset"), "");
    write (presetFile ("Pad", "Other.xml"), "<VelmoraPreset name=\"Wrong Extension\"/>");
    // A FIFO would block the listing (and the editor opening it) until something wrote to it.
    ASSERT_EQ (mkfifo (presetFile ("Pad", "Pipe.vmpreset").getFullPathName().toRawUTF8(), 0600), 0);
    // Links back up the tree would make the search branch without end.
    for (const char* link : { "up1", "up2" })
        ASSERT_TRUE (userfolder::presets().createSymbolicLink (presetFile ("Pad", link), false));

    // Only three files load: the foreign root, malformed XML, plain text, the empty file, the
    // wrong extension, the FIFO and the looping links are all skipped.
    const auto presets = userpresets::loadFrom (userfolder::presets());
    // The result is sorted by name. The nameless file is listed under its file name.
    ASSERT_EQ (names (presets).joinIntoString ("|"), "Full|Nameless|Stray");

    const auto& full = presets[0];
    ASSERT_EQ (full.values.size(), 5u);
    // Text that reads as a number becomes a double, while "1/16" stays a string.
    EXPECT_TRUE (full.values[0].second.isDouble());
    EXPECT_EQ ((double) full.values[0].second, 0.25);
    EXPECT_EQ (full.values[1].first, "osc1Wave");
    EXPECT_EQ (full.values[1].second.toString(), "Saw");
    EXPECT_TRUE (full.values[2].second.isString());
    EXPECT_EQ (full.values[2].second.toString(), "1/16");
    EXPECT_EQ (full.values[3].first, "drive");
    EXPECT_TRUE (full.values[3].second.isDouble()) << "an empty value reads as the number 0";
    EXPECT_EQ ((double) full.values[3].second, 0.0);
    // The PARAM with no id is kept with an empty id.
    EXPECT_EQ (full.values[4].first, "");

    // A category attribute is kept even when the file sits in another folder; a missing one
    // becomes Pad rather than the folder name "Anywhere".
    EXPECT_EQ (presets[1].category, "Soundscape");
    EXPECT_EQ (presets[2].category, "Pad");
    for (const auto& p : presets)
        EXPECT_TRUE (p.isUser);

    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE (userpresets::loadFrom (userfolder::presets().getChildFile ("Missing")).empty());
}

TEST_F (UserPresets, NamesSortNaturallyIgnoringCase)
{
    for (const char* name : { "pad 10", "Zed", "Pad 2", "apple", "Pad 1" })
        ASSERT_TRUE (processor.saveCurrentAsPreset (name, "Pad"));

    // Order ignores case and compares digit runs as numbers, so "Pad 2" comes before "pad 10". The
    // processor's list and a fresh loadUserPresets() agree.
    EXPECT_EQ (names (processor.userPresets).joinIntoString ("|"), "apple|Pad 1|Pad 2|pad 10|Zed");
    EXPECT_EQ (names (loadUserPresets()).joinIntoString ("|"), "apple|Pad 1|Pad 2|pad 10|Zed");
}

TEST_F (UserPresets, NamesBecomeLegalFileNames)
{
    ASSERT_TRUE (processor.saveCurrentAsPreset ("../Up: \"Two\"?", "Pad"));
    // The recursive search finds one file directly in Pad, so the "../" in the name did not move
    // it out.
    const auto files = userfolder::presets().findChildFiles (juce::File::findFiles, true, "*.vmpreset");
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files[0].getParentDirectory(), userfolder::presets().getChildFile ("Pad"));
    ASSERT_EQ (processor.userPresets.size(), 1u);
    EXPECT_EQ (processor.userPresets[0].name, "../Up: \"Two\"?") << "the name itself is kept whole";
}

TEST_F (UserPresets, NamesAreEscapedSoEveryNameKeepsItsOwnFile)
{
    // A leading "~" once sent the file to the working folder (read as a home path), and names
    // that differ only in dots or separators replaced each other's file.
    const juce::String typed[] = { "~Home",  "A/B",   "AB",   "A:B",    ".Hidden",
                                   "Hidden", "Dots.", "Dots", "50% Mix" };
    for (const auto& name : typed)
        ASSERT_TRUE (processor.saveCurrentAsPreset (name, "Pad")) << name;

    // One file per typed name means no two names mapped to the same file.
    const auto files = userfolder::presets().findChildFiles (juce::File::findFiles, true, "*");
    EXPECT_EQ (files.size(), (int) std::size (typed));
    for (const auto& file : files)
        EXPECT_EQ (file.getParentDirectory(), userfolder::presets().getChildFile ("Pad"));
    // The leading "~" is percent-escaped as %7E in the file name.
    EXPECT_TRUE (presetFile ("Pad", "%7EHome.vmpreset").existsAsFile());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("~Home.vmpreset").exists());

    // The stored names are the typed names unchanged, in natural order.
    juce::StringArray expected (typed, (int) std::size (typed));
    expected.sortNatural();
    EXPECT_EQ (names (processor.userPresets), expected);
}

TEST_F (UserPresets, NamesThatCannotBeShownAsTypedAreRefusedOnSaveAndLoad)
{
    const juce::String refused[] = {
        juce::String::fromUTF8 ("Lead\xe2\x80\xae"
                                "3pm"),             // right-to-left override
        juce::String::fromUTF8 ("Pad\xe2\x80\x8f"), // right-to-left mark
        "Tab\tName",
        "Esc\x1b[31m",
        ".",
        "..",
        "/",
        juce::String::repeatedString ("y", 129),
        juce::String::fromUTF8 ("\xc2\xa0\xc2\xa0"),          // only no-break spaces
        juce::String::fromUTF8 ("\xe2\x80\x8b.\xe2\x80\x8b"), // zero-width spaces and a dot
        juce::String::charToString (0xd800) + "x",            // a lone surrogate
    };
    // Every name in the list is refused: control characters, direction marks, dot-only names, a
    // slash, a 129-character name, names made only of invisible spaces, and a lone surrogate.
    for (const auto& name : refused)
        EXPECT_FALSE (processor.saveCurrentAsPreset (name, "Pad")) << name;
    // No refused name creates even the presets folder.
    EXPECT_FALSE (userfolder::presets().exists());

    // Written by hand: refused on reading as well (the name would reach the editor and states).
    write (presetFile ("Pad", "a.vmpreset"), "<VelmoraPreset name=\"Bad&#x202E;gpj\"/>");
    write (presetFile ("Pad", "b.vmpreset"), "<VelmoraPreset name=\"Ok\" category=\"Pad&#7;\"/>");
    // A file with no name attribute takes its name from the file name, so a control character in
    // the file name is refused too.
    write (presetFile ("Pad", "c\x01.vmpreset"), "<VelmoraPreset/>");
    write (presetFile ("Pad", "Fine.vmpreset"), "<VelmoraPreset/>");
    // Only Fine survives, named from its file name.
    EXPECT_EQ (names (loadUserPresets()).joinIntoString ("|"), "Fine");
}

TEST_F (UserPresets, TheSearchStaysInsideThePresetsFolder)
{
    // Builds a folder outside the presets tree, holding a preset that must never be listed.
    const auto outside = createUniqueTempFolder ("velmora-outside");
    write (outside.getChildFile ("Stolen.vmpreset"), "<VelmoraPreset name=\"Stolen\"/>");
    write (presetFile ("Pad", "Mine.vmpreset"), "<VelmoraPreset name=\"Mine\"/>");

    // Links out of the folder (to the whole file system, to /proc, to another folder) are not
    // followed; links within it are, once.
    const auto pad = userfolder::presets().getChildFile ("Pad");
    ASSERT_TRUE (juce::File ("/").createSymbolicLink (pad.getChildFile ("root"), false));
    ASSERT_TRUE (juce::File ("/proc").createSymbolicLink (pad.getChildFile ("proc"), false));
    ASSERT_TRUE (outside.createSymbolicLink (pad.getChildFile ("outside"), false));
    ASSERT_TRUE (outside.getChildFile ("Stolen.vmpreset")
                     .createSymbolicLink (pad.getChildFile ("Stolen.vmpreset"), false));
    // A link inside the tree pointing back at Pad; Mine must still appear only once.
    ASSERT_TRUE (pad.createSymbolicLink (userfolder::presets().getChildFile ("Again"), false));

    // Neither the directory links nor the link to Stolen.vmpreset are followed out of the tree.
    EXPECT_EQ (names (userpresets::loadFrom (userfolder::presets())).joinIntoString ("|"), "Mine");
    outside.deleteRecursively();
}

TEST_F (UserPresets, AConfigFolderWithNonAsciiNameIsReadAsUtf8)
{
    const auto base = createUniqueTempFolder ("velmora-xdg");
    const char* const utf8Name = "\xc3\xa9t\xc3\xa9"; // "été"
    const auto config = base.getFullPathName() + "/" + juce::String::fromUTF8 (utf8Name);
    ASSERT_TRUE (juce::File (config).createDirectory().wasOk());

    // Keeps the old value so it can be restored after the save.
    const std::string previous = std::getenv ("XDG_CONFIG_HOME");
    setenv ("XDG_CONFIG_HOME", (base.getFullPathName().toStdString() + "/" + utf8Name).c_str(), 1);
    // root() is read while the variable points at the UTF-8 folder.
    const auto root = userfolder::root();
    const bool saved = processor.saveCurrentAsPreset ("Accent", "Pad").has_value();
    // Restored before any check, so a failing expectation cannot leave the variable changed.
    setenv ("XDG_CONFIG_HOME", previous.c_str(), 1);

    EXPECT_EQ (root, juce::File (config).getChildFile ("Velmora"));
    EXPECT_TRUE (saved);
    struct stat info;
    // The path is built from raw UTF-8 bytes, so stat shows the file exists at exactly those
    // bytes.
    const auto path =
        base.getFullPathName().toStdString() + "/" + utf8Name + "/Velmora/Presets/Pad/Accent.vmpreset";
    EXPECT_EQ (stat (path.c_str(), &info), 0) << "the file lands in the folder the variable names";
    base.deleteRecursively();
}

TEST_F (UserPresets, RendererListsPresetsInProgramOrder)
{
    // Runs the render tool as a separate process.
    const auto run = runRenderTool ({ "--list-presets" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::StringArray lines;
    lines.addLines (run.output.trimEnd());
    // The tool must print one line for each of the 245 programs, in index order, matching
    // getProgramName.
    ASSERT_EQ (lines.size(), 245);
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ (lines[i], processor.getProgramName (i));
}

TEST_F (UserPresets, RendererLoadsPresetsAndSavesTheSoundAsAUserPreset)
{
    // The temporary WAV file is deleted when this object goes out of scope.
    const juce::TemporaryFile wav (".wav");
    // Each run is a short quiet demo render of 0.2 seconds, plus the options under test.
    const auto render = [&] (const juce::StringArray& extra)
    {
        juce::StringArray args{ "--demo", "--quiet", "--seconds",
                                "0.2",    "--out",   wav.getFile().getFullPathName() };
        args.addArray (extra);
        return runRenderTool (args);
    };

    // By program name, then the saved sound must carry the preset's values.
    auto run =
        render ({ "--preset", "Bass: Acid Bass", "--save-preset", " Cli Acid ", "--category", "Bass" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto file = presetFile ("Bass", "Cli Acid.vmpreset");
    // The tool's output names the file it saved.
    EXPECT_TRUE (run.output.contains (file.getFullPathName())) << run.output;

    auto saved = userpresets::loadFrom (userfolder::presets());
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved[0].name, "Cli Acid");
    // The cutoff of 280 and resonance of 0.82 are the factory program's values, carried into the
    // saved file.
    EXPECT_NEAR ((double) *saved[0].find ("cutoff"), 280.0, 0.05);
    EXPECT_NEAR ((double) *saved[0].find ("resonance"), 0.82, 1.0e-5);

    // By bare name, by program number and by the user preset's name.
    struct Case
    {
        const char* preset;
        const char* category;
        double cutoff;
    };
    // A bare name, program number 175, and the user preset saved above, matched here in lower
    // case.
    const Case cases[] = { { "Warm Pad", "Pad", 1600.0 },
                           { "175", "Soundscape", 600.0 },
                           { "cli acid", "Pad", 280.0 } };
    for (const auto& c : cases)
    {
        run = render ({ "--preset", c.preset, "--save-preset", juce::String ("Copy of ") + c.preset,
                        "--category", c.category });
        ASSERT_EQ (run.exitCode, 0) << c.preset << ": " << run.output;
        // Each copy is deleted after its check, so the category read here holds only the copy just
        // saved; the user preset itself lives in Bass.
        const auto copy = userpresets::loadFrom (userfolder::presets().getChildFile (c.category));
        ASSERT_FALSE (copy.empty()) << c.preset;
        EXPECT_NEAR ((double) *copy.back().find ("cutoff"), c.cutoff, 0.1) << c.preset;
        userfolder::presets()
            .getChildFile (c.category)
            .getChildFile (juce::String ("Copy of ") + c.preset + ".vmpreset")
            .deleteFile();
    }
}

TEST_F (UserPresets, RendererRefusesUnknownPresetsAndCategories)
{
    const juce::TemporaryFile wav (".wav");
    struct Case
    {
        juce::StringArray args;
        const char* message;
    };
    // An unknown name, a program number one past the last index (244), a name under the wrong
    // category, an unknown save category, and a blank save name.
    const Case cases[] = {
        { { "--preset", "No Such Sound" }, "no preset named 'No Such Sound'" },
        { { "--preset", "245" }, "there is no program 245" },
        { { "--preset", "Pad: 808 Sub" }, "no preset named" },
        { { "--preset", "Warm Pad", "--save-preset", "X", "--category", "Drones" },
          "unknown category 'Drones'" },
        { { "--preset", "Warm Pad", "--save-preset", "   ", "--category", "Pad" }, "not blank" },
    };

    for (const auto& c : cases)
    {
        juce::StringArray args{ "--demo", "--quiet", "--seconds",
                                "0.1",    "--out",   wav.getFile().getFullPathName() };
        args.addArray (c.args);
        const auto run = runRenderTool (args);
        // Each of these cases exits with code 2 and prints its message.
        EXPECT_EQ (run.exitCode, 2) << c.message;
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
    }
    // No refused run creates the presets folder.
    EXPECT_FALSE (userfolder::presets().exists());
}
