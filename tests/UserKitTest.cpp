/*
 * Tests saving and loading user drum kits. Each saved kit is a folder under the per-user Kits
 * folder, holding copies of the pad samples named with a two-digit pad number and a kit.xml that
 * records all 16 pads, their built-in sound choices and their mixer values. The fixture points
 * XDG_CONFIG_HOME at a fresh temporary folder before the drum fixture sets up, so
 * userfolder::kits() resolves inside that folder; TearDown restores the variable and deletes
 * everything. The tests cover round trips, replacing a kit as a whole through a hidden
 * ".NAME.saving" folder, refused and escaped names, symbolic links, failed saves, listing order,
 * tolerant reading of odd kit files, sample paths kept inside the kit folder, and the render
 * tool's kit options.
 */
#include "DrumTestFixture.h"
#include "support/RenderTool.h"
#include "support/TestFiles.h"

#include "core/UserFolder.h"
#include "drums/DrumKits.h"

#include <cstdlib>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#if __has_include(<linux/fs.h>)
#include <linux/fs.h>
#endif

namespace
{
/** A drum machine whose per-user folder is a fresh temporary folder, plus a "Sources" folder
    outside it for the audio files pads are loaded from. */
class UserKitFixture : public drumtest::DrumFixture
{
protected:
    // The order matters: remember the old variable, create the folders, set the variable, confirm
    // where the Kits folder resolves, and only then set up the drum fixture. Finally loadKit(0),
    // so every test starts on factory kit 0, whose index some tests check.
    void SetUp() override
    {
        // previousConfig stays empty when the variable was not set.
        if (const char* previous = std::getenv ("XDG_CONFIG_HOME"))
            previousConfig = previous;

        sandbox = createUniqueTempFolder ("velmora-userkits");
        ASSERT_TRUE (sandbox.getChildFile ("config").createDirectory().wasOk());
        ASSERT_TRUE (sources().createDirectory().wasOk());
        // The final argument 1 overwrites any existing value, so userfolder calls in this process
        // and in child processes resolve inside the sandbox.
        setenv ("XDG_CONFIG_HOME", sandbox.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        // Asserts that the Kits folder lies under the sandbox's config folder before anything is
        // written, so no test touches the real user folder.
        ASSERT_EQ (userfolder::kits(), sandbox.getChildFile ("config/Velmora/Kits"));

        DrumFixture::SetUp();
        drums->loadKit (0);
    }

    void TearDown() override
    {
        // deleteRecursively also removes the Kits folder and every kit the test saved.
        setenv ("XDG_CONFIG_HOME", previousConfig.toRawUTF8(), 1);
        sandbox.deleteRecursively();
    }

    juce::File sources() const { return sandbox.getChildFile ("Sources"); }
    static juce::File kits() { return userfolder::kits(); }

    juce::File writeWav (const juce::File& file, double hz) { return writeDecayingSineWav (file, hz); }

    // The source files live in Sources, outside the Kits folder, so a save has to copy them.
    juce::File sourceWav (const juce::String& name, double hz)
    {
        return writeWav (sources().getChildFile (name), hz);
    }

    /** Writes `text` as kit.xml of a kit folder (created if needed). */
    static juce::File writeKitXml (const juce::String& folderName, const juce::String& text)
    {
        const auto folder = kits().getChildFile (folderName);
        EXPECT_TRUE (folder.createDirectory().wasOk());
        EXPECT_TRUE (folder.getChildFile ("kit.xml").replaceWithText (text));
        return folder;
    }

    // Lists direct children only, sorted case-sensitively (sort(false)), so comparisons against
    // literal arrays do not depend on the order the file system returns.
    static juce::StringArray fileNamesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    // Returns the 0..1 normalised value, unlike getRawParameterValue, which the other checks use
    // for values in the parameter's own units.
    float normalised (const juce::String& id) const { return host.parameters.getParameter (id)->getValue(); }

    /** Every pad's sample pointer, to show that a refused operation replaced nothing. */
    std::vector<DrumMachine::SamplePtr> padSamples() const
    {
        std::vector<DrumMachine::SamplePtr> result;
        for (int p = 0; p < DrumMachine::numPads; ++p)
            result.push_back (drums->getPadSample (p));
        return result;
    }

    // Compares channel counts and sample counts, then the bytes of channel 0 only.
    static bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        return a.getNumChannels() == b.getNumChannels() && a.getNumSamples() == b.getNumSamples() &&
               std::memcmp (a.getReadPointer (0), b.getReadPointer (0),
                            sizeof (float) * (size_t) a.getNumSamples()) == 0;
    }

    juce::String previousConfig;
    juce::File sandbox;
};
} // namespace

//==============================================================================
TEST_F (UserKitFixture, SaveThenLoadRestoresSamplesBuiltinsAndMixer)
{
    // Pad 0 gets a 110 Hz source file, and pad 5 gets built-in kit 1, sound 13. Pad numbers are
    // 0-based in these calls but 1-based in the parameter ids ("pad1Level" is pad 0).
    ASSERT_TRUE (drums->loadSample (0, sourceWav ("Kick.wav", 110.0)));
    const auto original = drums->getPadSample (0);
    drums->setBuiltinSound (5, 1, 13);
    setPad (0, "Level", 0.25f);
    setPad (5, "Pan", -0.5f);
    setPad (1, "Tune", 5.0f);
    setPad (2, "Mute", 1.0f);
    setPad (15, "Decay", 0.4f);

    // The name is given with surrounding spaces; the folder and the recorded name use the trimmed
    // "My Kit".
    ASSERT_TRUE (drums->saveUserKit ("  My Kit  "));

    const auto folder = kits().getChildFile ("My Kit");
    EXPECT_EQ (fileNamesIn (kits()), juce::StringArray ({ "My Kit" })); // no temporary folder left
    // Only pad 0 has a file, so exactly one copy is written, prefixed with its 1-based pad number
    // as two digits.
    EXPECT_EQ (fileNamesIn (folder), juce::StringArray ({ "01 - Kick.wav", "kit.xml" }));
    EXPECT_EQ (DrumMachine::listUserKits(), juce::StringArray ({ "My Kit" }));
    // Index -1 marks a user kit, as opposed to a factory kit number.
    EXPECT_EQ (drums->currentKitIndex, -1);
    EXPECT_EQ (drums->currentKitName, "My Kit");

    // The pad now plays the copy, shown without its number prefix.
    EXPECT_EQ (drums->getPadSample (0)->file, folder.getChildFile ("01 - Kick.wav").getFullPathName());
    EXPECT_EQ (drums->getPadName (0), "Kick");

    // kit.xml: JUCE's default text format, trimmed name, 16 pads, attributes in their order.
    const auto text = folder.getChildFile ("kit.xml").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VelmoraKit");
    EXPECT_EQ (xml->getStringAttribute ("name"), "My Kit");
    ASSERT_EQ (xml->getNumChildElements(), 16);
    const auto* pad0 = xml->getChildElement (0);
    // A file pad carries index, file and the five mixer values, in this order.
    const char* order[] = { "index", "file", "Level", "Pan", "Tune", "Decay", "Mute" };
    ASSERT_EQ (pad0->getNumAttributes(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (pad0->getAttributeName (i), order[i]);
    EXPECT_EQ (pad0->getStringAttribute ("file"), "01 - Kick.wav");
    EXPECT_EQ (pad0->getStringAttribute ("Level"), "0.25");
    EXPECT_EQ (xml->getChildElement (5)->getStringAttribute ("builtinKit"), "1");
    EXPECT_EQ (xml->getChildElement (5)->getStringAttribute ("builtinSound"), "13");
    // Pan is stored normalised: -0.5 in -1..1 becomes (-0.5+1)/2 = 0.25.
    EXPECT_EQ (xml->getChildElement (5)->getStringAttribute ("Pan"), "0.25");
    // Pad 1 was left on factory kit 0, and its entry records that kit together with a sound equal
    // to its index.
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("builtinKit"), "0");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("builtinSound"), "1");

    // The source may vanish: the kit keeps its copy.
    ASSERT_TRUE (sources().getChildFile ("Kick.wav").deleteFile());
    // Switching kits and resetting every pad parameter to its default means every value checked
    // after loadUserKit must come from kit.xml.
    drums->loadKit (2);
    for (int p = 0; p < DrumMachine::numPads; ++p)
        for (const char* word : { "Level", "Pan", "Tune", "Decay", "Mute" })
        {
            auto* param = host.parameters.getParameter ("pad" + juce::String (p + 1) + word);
            param->setValueNotifyingHost (param->getDefaultValue());
        }

    ASSERT_TRUE (drums->loadUserKit ("My Kit"));
    EXPECT_TRUE (sameAudio (drums->getPadSample (0)->buffer, original->buffer));
    EXPECT_EQ (drums->getPadSample (0)->sampleRate, 44100.0);
    // Pads that were never changed come back with kit 0's sounds, which shows the file records all
    // 16 pads and not only the edited ones.
    EXPECT_EQ (drums->getPadName (5), "Snap");
    EXPECT_EQ (drums->getPadName (1), "Snare");
    EXPECT_EQ (drums->getPadName (9), "Crash");
    EXPECT_FLOAT_EQ (host.parameters.getRawParameterValue ("pad1Level")->load(), 0.25f);
    EXPECT_FLOAT_EQ (host.parameters.getRawParameterValue ("pad6Pan")->load(), -0.5f);
    EXPECT_FLOAT_EQ (host.parameters.getRawParameterValue ("pad2Tune")->load(), 5.0f);
    EXPECT_FLOAT_EQ (host.parameters.getRawParameterValue ("pad3Mute")->load(), 1.0f);
    // Decay is compared with a tolerance because it round-trips through its normalised text form.
    EXPECT_NEAR (host.parameters.getRawParameterValue ("pad16Decay")->load(), 0.4f, 1.0e-6f);
    EXPECT_EQ (drums->currentKitIndex, -1);
    EXPECT_EQ (drums->currentKitName, "My Kit");
}

TEST_F (UserKitFixture, SavingOverAKitReplacesItsWholeFolder)
{
    ASSERT_TRUE (drums->loadSample (0, sourceWav ("A.wav", 200.0)));
    ASSERT_TRUE (drums->loadSample (1, sourceWav ("B.wav", 300.0)));
    ASSERT_TRUE (drums->saveUserKit ("K"));
    EXPECT_EQ (fileNamesIn (kits().getChildFile ("K")),
               juce::StringArray ({ "01 - A.wav", "02 - B.wav", "kit.xml" }));

    // Re-saving the loaded kit copies its own copies before the old folder goes, without
    // stacking another "NN - " on their names each time.
    drums->setBuiltinSound (1, 2, 1);
    // Each of these saves copies the samples out of the very folder it replaces, and the copies
    // keep the single "01 - " prefix instead of gaining another.
    for (int save = 0; save < 3; ++save)
        ASSERT_TRUE (drums->saveUserKit ("K"));
    EXPECT_EQ (fileNamesIn (kits()), juce::StringArray ({ "K" }));
    EXPECT_EQ (fileNamesIn (kits().getChildFile ("K")), juce::StringArray ({ "01 - A.wav", "kit.xml" }));
    EXPECT_TRUE (drums->getPadSample (0)->file.endsWith ("K/01 - A.wav"));

    // A leftover temporary folder of an earlier failed save is cleared, not merged in.
    const auto leftover = kits().getChildFile (".K.saving");
    ASSERT_TRUE (leftover.createDirectory().wasOk());
    ASSERT_TRUE (leftover.getChildFile ("stale.wav").replaceWithText ("x"));
    ASSERT_TRUE (drums->saveUserKit ("K"));
    EXPECT_EQ (fileNamesIn (kits()), juce::StringArray ({ "K" }));
}

TEST_F (UserKitFixture, RefusedSavesChangeNothingOnDisk)
{
    ASSERT_TRUE (kits().createDirectory().wasOk());
    // One sentinel lies beside the Kits folder and one inside it. A name that resolved to either
    // folder, or to their parent, could remove them.
    const auto precious = userfolder::root().getChildFile ("Presets/precious.vmpreset");
    ASSERT_TRUE (precious.create().wasOk());
    const auto kitsSentinel = kits().getChildFile ("Old/kit.xml");
    ASSERT_TRUE (kitsSentinel.create().wasOk());

    // These names are empty, blank, only separators, only special characters, or only dots, so
    // none of them leaves anything usable as a folder name.
    for (const char* name : { "", "   ", "///", "?*<>|", ".", "..", " .. ", "/..", "\\.\\" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (drums->saveUserKit (name));
        EXPECT_TRUE (precious.existsAsFile());
        EXPECT_TRUE (kitsSentinel.existsAsFile());
        EXPECT_EQ (fileNamesIn (kits()), juce::StringArray ({ "Old" }));
        // Stays 0 from SetUp, so a refused save leaves the machine's state untouched too.
        EXPECT_EQ (drums->currentKitIndex, 0);
    }
}

TEST_F (UserKitFixture, HostileNamesStayInsideTheKitsFolder)
{
    // Characters file systems treat specially are escaped, not dropped: every name gets a folder
    // of its own (names that differ only in dots or separators no longer replace each other), and
    // none of them leaves the Kits folder, is hidden, or is read as a home folder.
    struct Case
    {
        const char* name;
        const char* folder;
    };
    // Escaping uses %XX. A leading or trailing '.', a leading '~', and every separator, ':' and
    // '%' are escaped, while dots inside a name are kept. Escaping '%' itself keeps names
    // distinct: "100%25 Wet" becomes "100%2525 Wet", not the folder of "100% Wet".
    const Case cases[] = {
        { "../Escape", "%2E.%2FEscape" },
        { "Escape", "Escape" },
        { ".hidden", "%2Ehidden" },
        { "hidden", "hidden" },
        { "/tmp/absolute", "%2Ftmp%2Fabsolute" },
        { "tmpabsolute", "tmpabsolute" },
        { "a/../../b", "a%2F..%2F..%2Fb" },
        { "a....b", "a....b" },
        { "C:\\Windows", "C%3A%5CWindows" },
        { "~Tilde", "%7ETilde" },
        { "~", "%7E" },
        { "Dot.", "Dot%2E" },
        { "100% Wet", "100%25 Wet" },
        { "100%25 Wet", "100%2525 Wet" },
    };
    juce::StringArray folders;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (drums->saveUserKit (c.name));
        EXPECT_TRUE (kits().getChildFile (c.folder).getChildFile ("kit.xml").existsAsFile());
        EXPECT_EQ (drums->currentKitName, juce::String (c.name).trim());
        folders.add (c.folder);
    }
    // Nothing was written next to the Kits folder, and every kit is there once.
    EXPECT_EQ (fileNamesIn (userfolder::root()), juce::StringArray ({ "Kits" }));
    // Natural sorting matches the order listUserKits returns.
    folders.sortNatural();
    EXPECT_EQ (DrumMachine::listUserKits(), folders);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Loading by folder name gives back the original, unescaped name, which comes from the
        // name stored in kit.xml.
        ASSERT_TRUE (drums->loadUserKit (c.folder));
        EXPECT_EQ (drums->currentKitName, c.name);
    }
}

TEST_F (UserKitFixture, NamesWithControlCharactersOrDirectionMarksAreRefusedOnSaveAndLoad)
{
    // A name of 129 characters is refused while 128 is accepted below, which places the length
    // limit at 128.
    const juce::String refused[] = {
        juce::String::fromUTF8 ("Evil\xe2\x80\xae"
                                "3pm.exe"),             // right-to-left override
        juce::String::fromUTF8 ("Iso\xe2\x81\xa6late"), // left-to-right isolate
        "Line\nBreak",
        "Bell\a",
        juce::String::repeatedString ("x", 129),
    };
    for (const auto& name : refused)
    {
        SCOPED_TRACE (name.toStdString());
        EXPECT_FALSE (drums->saveUserKit (name));
    }
    // No refused save created anything, not even the Kits folder.
    EXPECT_FALSE (kits().exists());
    EXPECT_TRUE (drums->saveUserKit (juce::String::repeatedString ("x", 128)));

    // Made by hand: a folder whose name could not have been saved is neither listed nor loaded,
    // and a kit file's name that could not is replaced by its folder's.
    writeKitXml ("Bad\x01Folder", "<VelmoraKit name=\"Fine\"/>");
    // The folder name is acceptable but the stored name would be refused on save, so loading falls
    // back to the folder's name.
    writeKitXml ("Good", "<VelmoraKit name=\"Spoof&#x202E;gpj.exe\"/>");
    EXPECT_FALSE (DrumMachine::listUserKits().contains ("Bad\x01Folder"));
    EXPECT_FALSE (drums->loadUserKit ("Bad\x01Folder"));
    ASSERT_TRUE (drums->loadUserKit ("Good"));
    EXPECT_EQ (drums->currentKitName, "Good");
}

TEST_F (UserKitFixture, SavingThroughPlantedLinksNeverTouchesTheirTargets)
{
    const auto outside = sandbox.getChildFile ("Outside");
    ASSERT_TRUE (outside.getChildFile ("keep.txt").create().wasOk());
    ASSERT_TRUE (kits().createDirectory().wasOk());
    // Kits/Linked points at Outside, and so does Kits/.Other.saving, the temporary name a save of
    // "Other" would use.
    ASSERT_TRUE (outside.createSymbolicLink (kits().getChildFile ("Linked"), true));
    ASSERT_TRUE (outside.createSymbolicLink (kits().getChildFile (".Other.saving"), true));

    // A linked kit folder is neither listed nor loaded.
    ASSERT_TRUE (outside.getChildFile ("kit.xml").replaceWithText ("<VelmoraKit name=\"Evil\"/>"));
    // Outside now has a kit.xml, yet the link is not listed.
    EXPECT_EQ (DrumMachine::listUserKits(), juce::StringArray());
    EXPECT_FALSE (drums->loadUserKit ("Linked"));

    // Both saves succeed; Outside keeps only its two files, and Linked becomes a real folder.
    ASSERT_TRUE (drums->saveUserKit ("Linked"));
    ASSERT_TRUE (drums->saveUserKit ("Other"));

    EXPECT_TRUE (outside.getChildFile ("keep.txt").existsAsFile());
    EXPECT_EQ (fileNamesIn (outside), juce::StringArray ({ "keep.txt", "kit.xml" }));
    EXPECT_FALSE (kits().getChildFile ("Linked").isSymbolicLink());
    EXPECT_EQ (DrumMachine::listUserKits(), juce::StringArray ({ "Linked", "Other" }));
}

TEST_F (UserKitFixture, ASampleThatIsGoneOrNoLongerAudioFailsTheSaveAndKeepsTheOldKit)
{
    ASSERT_TRUE (drums->loadSample (0, sourceWav ("Kick.wav", 110.0)));
    ASSERT_TRUE (drums->saveUserKit ("Old"));
    const auto oldXml = kits().getChildFile ("Old/kit.xml").loadFileAsString();

    // Two ways a loaded pad's source can stop being audio before the save reads it again.
    const std::pair<const char*, std::function<bool (const juce::File&)>> changes[] = {
        { "deleted", [] (const juce::File& f) { return f.deleteFile(); } },
        { "overwritten with text", [] (const juce::File& f) { return f.replaceWithText ("not audio"); } },
    };
    for (const auto& [what, change] : changes)
    {
        SCOPED_TRACE (what);
        // Reloading on each pass recreates Changed.wav, which the first pass deleted.
        ASSERT_TRUE (drums->loadSample (2, sourceWav ("Changed.wav", 300.0)));
        const auto padTwo = drums->getPadSample (2);
        ASSERT_TRUE (change (sources().getChildFile ("Changed.wav")));
        // A marker value, which a failed save must leave as it is.
        drums->currentKitName = "before";

        // The failed save keeps the Old folder's files and its kit.xml text byte for byte, and pad
        // 2 keeps the same sample pointer.
        EXPECT_FALSE (drums->saveUserKit ("Old"));
        EXPECT_EQ (fileNamesIn (kits()), juce::StringArray ({ "Old" }));
        EXPECT_EQ (fileNamesIn (kits().getChildFile ("Old")),
                   juce::StringArray ({ "01 - Kick.wav", "kit.xml" }));
        EXPECT_EQ (kits().getChildFile ("Old/kit.xml").loadFileAsString(), oldXml);
        EXPECT_EQ (drums->currentKitName, "before");
        EXPECT_EQ (drums->getPadSample (2), padTwo);
    }
}

namespace
{
/** Makes a file impossible to delete while it lives: immutable where the system allows that
    (root with the capability), else inside a read-only folder (which binds everyone but root).
    Undone for every file of that name under `searchRoot`, wherever a save moved it. */
struct Undeletable
{
    // First tries the immutable flag. Failing that, and only when not running as root (root
    // ignores folder permissions), it makes the parent folder read-only with mode 0555. active
    // records whether either worked, and tests skip when it is false.
    Undeletable (const juce::File& file, const juce::File& rootToSearch)
        : name (file.getFileName()), searchRoot (rootToSearch)
    {
        active = setImmutable (file, true);
        if (! active && geteuid() != 0)
            active = chmod (file.getParentDirectory().getFullPathName().toRawUTF8(), 0555) == 0;
    }

    // Runs at the end of the test body, before TearDown deletes the sandbox. It searches
    // recursively because a save may have moved the file, then clears the flag and restores the
    // parent to 0755 for every entry with that name.
    ~Undeletable()
    {
        for (const auto& f : searchRoot.findChildFiles (juce::File::findFilesAndDirectories, true))
        {
            if (f.getFileName() == name)
            {
                setImmutable (f, false);
                chmod (f.getParentDirectory().getFullPathName().toRawUTF8(), 0755);
            }
        }
    }

    // Reads the file's flags, sets or clears only the immutable bit, and writes them back; it
    // returns false if the file cannot be opened or either ioctl fails. Without the Linux header
    // that defines these flags, it always returns false.
    static bool setImmutable (const juce::File& file, bool on)
    {
#ifdef FS_IOC_SETFLAGS
        const int fd = open (file.getFullPathName().toRawUTF8(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        close (fd);
        return ok;
#else
        juce::ignoreUnused (file, on);
        return false;
#endif
    }

    // Only the file name is kept, so the destructor can find the file wherever it ended up under
    // searchRoot.
    juce::String name;
    juce::File searchRoot;
    bool active = false;
};
} // namespace

TEST_F (UserKitFixture, AnOldKitThatCannotBeRemovedIsNeitherLostNorMixedIn)
{
    ASSERT_TRUE (drums->loadSample (0, sourceWav ("Kick.wav", 110.0)));
    ASSERT_TRUE (drums->saveUserKit ("K"));

    // Something inside the old kit's folder that cannot be deleted.
    const auto stuck = kits().getChildFile ("K/stuck/stuck.txt");
    ASSERT_TRUE (stuck.create().wasOk());
    const Undeletable undeletable (stuck, kits());
    if (! undeletable.active)
        GTEST_SKIP() << "cannot make a file undeletable here";

    // The new kit replaces the old one whole, although the old one cannot be removed: nothing of
    // it is mixed into the new folder, and no half-removed kit or stranded new one is left.
    ASSERT_TRUE (drums->loadSample (1, sourceWav ("Snare.wav", 300.0)));
    // The new K holds exactly the new kit's files, with no stuck folder, and the leftover is not
    // listed as a kit.
    ASSERT_TRUE (drums->saveUserKit ("K"));
    EXPECT_EQ (fileNamesIn (kits().getChildFile ("K")),
               juce::StringArray ({ "01 - Kick.wav", "02 - Snare.wav", "kit.xml" }));
    EXPECT_EQ (DrumMachine::listUserKits(), juce::StringArray ({ "K" }));

    // The undeletable leftover is kept out of the way of later saves too.
    drums->setBuiltinSound (1, 2, 3);
    // A third save and a reload confirm that the leftover still does not get in the way: pad 0 is
    // the copied Kick and pad 1 is built-in sound 3.
    ASSERT_TRUE (drums->saveUserKit ("K"));
    EXPECT_EQ (fileNamesIn (kits().getChildFile ("K")), juce::StringArray ({ "01 - Kick.wav", "kit.xml" }));
    drums->loadKit (0);
    ASSERT_TRUE (drums->loadUserKit ("K"));
    EXPECT_EQ (drums->getPadName (0), "Kick");
    EXPECT_EQ (drums->getPadSample (1)->builtinSound, 3);
}

//==============================================================================
TEST_F (UserKitFixture, ListingShowsFoldersWithAKitFileInNaturalOrder)
{
    // A folder counts as a kit only if it directly holds a kit.xml file, and names are listed in
    // natural, case-insensitive order, so "Kit 2" comes before "kit 10".
    EXPECT_EQ (DrumMachine::listUserKits(), juce::StringArray()); // no Kits folder yet

    for (const char* name : { "kit 10", "Kit 2", "alpha", ".Half.saving" })
        writeKitXml (name, "<VelmoraKit/>");
    // A folder without kit.xml, a kit.xml that is a folder, and a loose file are none of them
    // kits.
    ASSERT_TRUE (kits().getChildFile ("No File").createDirectory().wasOk());
    ASSERT_TRUE (kits().getChildFile ("Folder Instead/kit.xml").createDirectory().wasOk());
    ASSERT_TRUE (kits().getChildFile ("loose.xml").create().wasOk());

    // A hidden folder (such as a save's unfinished temporary one) is not a kit.
    EXPECT_EQ (DrumMachine::listUserKits(), juce::StringArray ({ "alpha", "Kit 2", "kit 10" }));
}

TEST_F (UserKitFixture, UnreadableKitFilesChangeNothing)
{
    // One file is cut off mid-element, and the other has a different root tag.
    writeKitXml ("Broken", "<VelmoraKit name='x'><PAD index='0' builtinKit='1'");
    writeKitXml ("Foreign", "<OtherKit name='x'><PAD index='0' builtinKit='1'/></OtherKit>");
    const auto before = padSamples();
    const auto revision = drums->revision.load();

    // Besides the two bad files, a missing folder, dot names, a path through "..", and a trailing
    // separator must all be refused.
    for (const char* name : { "Broken", "Foreign", "Missing", "", ".", "..", "../Kits/Broken", "Broken/" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (drums->loadUserKit (name));
    }
    // Pads, the revision counter and the kit index are all unchanged, so nothing of a refused kit
    // is applied.
    EXPECT_EQ (padSamples(), before);
    EXPECT_EQ (drums->revision.load(), revision);
    EXPECT_EQ (drums->currentKitIndex, 0);
}

TEST_F (UserKitFixture, LoadingClampsBuiltinsAndSkipsBadIndices)
{
    // Pad 4's level is changed first, so a later entry without Level can be shown to leave it
    // alone; pad 15's sample pointer is recorded as well.
    setPad (4, "Level", 0.1f);
    const auto pad15Before = drums->getPadSample (15);

    // Lower-case tags are accepted. Entries with indices 16, -1, an overflowing number or no index
    // are skipped, as is the NOTAPAD element, so pad 15 keeps its sample.
    writeKitXml ("Odd", "<velmorakit name='Odd One'>"
                        "<pad index='0' builtinKit='7' builtinSound='-4' Level='0.5' Pan='2' Mute='nan'/>"
                        "<PAD index='1'/>"
                        "<PAD index=' 3xyz' builtinKit='1'/>"
                        "<PAD index='16' builtinKit='1' builtinSound='1'/>"
                        "<PAD index='-1' builtinKit='1' builtinSound='1'/>"
                        "<PAD index='99999999999999999999' builtinKit='1' builtinSound='1'/>"
                        "<PAD builtinKit='1' builtinSound='1'/>"
                        "<NOTAPAD index='15' builtinKit='1'/>"
                        "<PAD index='4' builtinKit='1' builtinSound='4'/>"
                        "</velmorakit>");

    ASSERT_TRUE (drums->loadUserKit ("Odd"));
    EXPECT_EQ (drums->getPadName (0), "808 Kick");   // kit 7 -> 2, sound -4 -> 0
    EXPECT_EQ (drums->getPadName (1), "Trap Snare"); // defaults: kit 2, sound = index
    EXPECT_EQ (drums->getPadName (3), "Tight Hat");  // atoi reads the leading 3; Pop, sound 3
    EXPECT_EQ (drums->getPadName (4), "Open Hat");
    EXPECT_EQ (drums->getPadSample (15), pad15Before); // untouched pads keep their sound ...
    EXPECT_FLOAT_EQ (normalised ("pad5Level"), 0.1f);  // ... and their mixer values
    EXPECT_FLOAT_EQ (normalised ("pad1Level"), 0.5f);
    EXPECT_FLOAT_EQ (normalised ("pad1Pan"), 1.0f); // clamped into 0..1
    EXPECT_FLOAT_EQ (normalised ("pad1Mute"), 0.0f);
    // The name comes from the attribute, and the index is -1 as for any user kit.
    EXPECT_EQ (drums->currentKitName, "Odd One");
    EXPECT_EQ (drums->currentKitIndex, -1);

    // Without a name the folder name is the kit name.
    writeKitXml ("Plain", "<VelmoraKit/>");
    ASSERT_TRUE (drums->loadUserKit ("Plain"));
    EXPECT_EQ (drums->currentKitName, "Plain");
}

TEST_F (UserKitFixture, SampleFilesOutsideTheKitFolderAreNeverRead)
{
    // Valid audio files in every place a hostile file attribute might point to.
    writeWav (kits().getChildFile ("outside.wav"), 100.0);
    const auto absolute = sourceWav ("absolute.wav", 100.0);
    const auto folder = writeKitXml ("Evil", "<VelmoraKit/>");
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory().wasOk());
    writeWav (folder.getChildFile ("sub/inner.wav"), 100.0);
    ASSERT_TRUE (absolute.createSymbolicLink (folder.getChildFile ("link.wav"), true));
    writeWav (folder.getChildFile ("good.wav"), 100.0);

    const juce::String files[] = {
        "../outside.wav", absolute.getFullPathName(), "sub/inner.wav", "link.wav", "..", ".", "",
        "missing.wav",
    };
    // Pads 0..7 get one questionable path each, and pad 8 the plain file next to kit.xml.
    juce::String xml = "<VelmoraKit>";
    for (int i = 0; i < 8; ++i)
        xml << "<PAD index='" << i << "' file='" << files[i] << "'/>";
    xml << "<PAD index='8' file='good.wav'/></VelmoraKit>";
    // Overwrites the kit.xml written above in the same folder.
    writeKitXml ("Evil", xml);

    ASSERT_TRUE (drums->loadUserKit ("Evil"));
    // Each refused path leaves its pad with no file and with the default built-in sound, kit 2
    // with sound equal to the index, as for a pad entry with no file at all.
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (files[i]);
        const auto sample = drums->getPadSample (i);
        EXPECT_TRUE (sample->file.isEmpty());
        EXPECT_EQ (sample->builtinKit, 2);
        EXPECT_EQ (sample->builtinSound, i);
    }
    EXPECT_EQ (drums->getPadSample (8)->file, folder.getChildFile ("good.wav").getFullPathName());
}

//==============================================================================
namespace
{
// Prepends a short, quiet demo render to args, stores the tool's output text, and returns its exit
// code.
int runRender (const juce::StringArray& args, juce::String& output)
{
    juce::StringArray command{ "--demo", "--seconds", "0.2", "--quiet" };
    command.addArray (args);
    const auto run = runRenderTool (command);
    output = run.output;
    return run.exitCode;
}
} // namespace

TEST_F (UserKitFixture, RenderToolSavesAndLoadsUserKits)
{
    // The child process inherits XDG_CONFIG_HOME, so it works in this test's folder.
    const auto out = sandbox.getChildFile ("out.wav").getFullPathName();
    juce::String output;

    // The name is given with surrounding spaces and saved trimmed; --kit 1 shows up as builtinKit
    // 1 on pad 0.
    ASSERT_EQ (runRender ({ "--kit", "1", "--save-kit", " From CLI ", "--out", out }, output), 0) << output;
    const auto xml = juce::parseXML (kits().getChildFile ("From CLI/kit.xml"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("name"), "From CLI");
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("builtinKit"), "1");

    EXPECT_EQ (runRender ({ "--load-kit", "From CLI", "--out", out }, output), 0) << output;

    // Refused names exit with code 2 and name the offending option in the output.
    EXPECT_EQ (runRender ({ "--save-kit", "..", "--out", out }, output), 2);
    EXPECT_TRUE (output.contains ("--save-kit")) << output;
    EXPECT_EQ (runRender ({ "--load-kit", "../Kits/From CLI", "--out", out }, output), 2);
    EXPECT_TRUE (output.contains ("--load-kit")) << output;
}
