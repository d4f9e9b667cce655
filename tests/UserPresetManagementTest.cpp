// Favourites and the management of the user's own presets: rename, delete, and what must be
// refused without losing or touching anything.
#include "support/CleanUserFolder.h"

#include "plugin/PluginProcessor.h"
#include "presets/Favourites.h"
#include "presets/UserPresets.h"

#include <gtest/gtest.h>

#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct UserPresetManagement : CleanUserFolder<>
{
    void SetUp() override
    {
        CleanUserFolder<>::SetUp();
        favourites::file().deleteFile();
    }
    void TearDown() override
    {
        favourites::file().deleteFile();
        CleanUserFolder<>::TearDown();
    }

    /** Saves the current sound as a user preset and returns its index in userPresets. */
    size_t save (const juce::String& name, const juce::String& category = "Pad")
    {
        EXPECT_TRUE (processor.saveCurrentAsPreset (name, category).has_value()) << name;
        for (size_t i = 0; i < processor.userPresets.size(); ++i)
            if (processor.userPresets[i].name == name && processor.userPresets[i].category == category)
                return i;
        ADD_FAILURE() << "no preset " << name;
        return 0;
    }

    juce::StringArray userNames() const
    {
        juce::StringArray names;
        for (const auto& p : processor.userPresets)
            names.add (p.category + "/" + p.name);
        return names;
    }

    VelmoraProcessor processor;
};
} // namespace

TEST_F (UserPresetManagement, FavouritesAreKeptPerUserAndBadFilesMeanNone)
{
    const auto& warm = factoryPresets()[3];
    const auto key = favourites::keyOf (warm);
    EXPECT_TRUE (favourites::load().isEmpty());
    ASSERT_TRUE (favourites::set (key, true));
    ASSERT_TRUE (favourites::set (favourites::keyOf (true, "Pad", "Mine"), true));
    EXPECT_EQ (favourites::load(), (juce::StringArray{ key, favourites::keyOf (true, "Pad", "Mine") }));
    ASSERT_TRUE (favourites::set (key, false));
    EXPECT_EQ (favourites::load(), juce::StringArray{ favourites::keyOf (true, "Pad", "Mine") });

    // Missing, not UTF-8, oversized, a folder, or lines that name nothing: no favourites, and no failure.
    const auto file = favourites::file();
    const std::string notUtf8 = "user\tPad\tMine\n\xc0\xaf\n";
    for (const auto& bytes :
         { std::string ("garbage\n\t\t\nfactory\tPad\n"), notUtf8, std::string (2 << 20, 'x') })
    {
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        EXPECT_TRUE (favourites::load().isEmpty());
    }
    file.deleteFile();
    ASSERT_TRUE (file.createDirectory());
    EXPECT_TRUE (favourites::load().isEmpty());
    EXPECT_FALSE (favourites::set (key, true)); // cannot replace a folder, and says so
    EXPECT_TRUE (file.isDirectory());
    file.deleteRecursively();
}

TEST_F (UserPresetManagement, RenameAndDeleteChangeOnlyTheirPresetsFile)
{
    save ("Other");
    const auto first = save ("Warm Pad");
    ASSERT_TRUE (favourites::set (favourites::keyOf (processor.userPresets[first]), true));
    const auto oldFile = processor.userPresets[first].file;
    ASSERT_TRUE (oldFile.existsAsFile());
    processor.applyPreset (processor.userPresets[first], false);

    // Renamed: the file moves, the document's name follows, the star too, and the sound playing
    // keeps its preset under the new name.
    ASSERT_EQ (processor.renameUserPreset (oldFile, "  Warmer Pad "), "");
    EXPECT_FALSE (oldFile.exists());
    EXPECT_EQ (userNames(), (juce::StringArray{ "Pad/Other", "Pad/Warmer Pad" }));
    EXPECT_EQ (processor.getPresetNameAndCategory().first, "Warmer Pad");
    EXPECT_TRUE (favourites::load().contains (favourites::keyOf (true, "Pad", "Warmer Pad")));
    EXPECT_FALSE (favourites::load().contains (favourites::keyOf (true, "Pad", "Warm Pad")));
    const auto renamed = userpresets::loadFrom (userfolder::presets());
    EXPECT_EQ (renamed[1].name, "Warmer Pad");

    // Refused with the reason, nothing changed: a name taken, a name that cannot be a preset's,
    // an index that is gone.
    const auto before = userNames();
    const auto warmer = processor.userPresets[1].file;
    EXPECT_TRUE (processor.renameUserPreset (warmer, "Other").contains ("already exists in Pad"));
    EXPECT_TRUE (processor.renameUserPreset (warmer, "..").contains ("cannot name a preset"));
    EXPECT_TRUE (processor.renameUserPreset (warmer, "a\nb").contains ("cannot name a preset"));
    // A file no listed preset was read from (gone, or never one of them).
    EXPECT_EQ (processor.renameUserPreset (oldFile, "x"), "the preset is no longer there");
    EXPECT_EQ (processor.deleteUserPreset (folder.getChildFile ("x.vmpreset")),
               "the preset is no longer there");
    EXPECT_EQ (userNames(), before);

    // A preset read through a link is never renamed or deleted through it.
    const auto other = processor.userPresets[0].file;
    const auto link = userfolder::presets().getChildFile ("Pad").getChildFile ("Linked.vmpreset");
    ASSERT_TRUE (other.createSymbolicLink (link, true));
    processor.userPresets = loadUserPresets();
    ASSERT_EQ (processor.userPresets.size(), 3u);
    size_t linked = 0;
    for (size_t i = 0; i < processor.userPresets.size(); ++i)
        if (processor.userPresets[i].file == link)
            linked = i;
    ASSERT_EQ (processor.userPresets[linked].file, link);
    EXPECT_TRUE (processor.deleteUserPreset (link).contains ("is not a preset file"));
    EXPECT_TRUE (processor.renameUserPreset (link, "Moved").contains ("is not a preset file"));
    EXPECT_TRUE (other.existsAsFile());
    EXPECT_TRUE (link.isSymbolicLink());
    link.deleteFile();
    processor.userPresets = loadUserPresets();

    // A folder that cannot be written keeps the file as it was (root is not bound by permissions).
    if (geteuid() != 0)
    {
        const auto pad = userfolder::presets().getChildFile ("Pad");
        ASSERT_EQ (chmod (pad.getFullPathName().toRawUTF8(), 0555), 0);
        EXPECT_FALSE (processor.renameUserPreset (processor.userPresets[0].file, "Renamed").isEmpty());
        EXPECT_FALSE (processor.deleteUserPreset (processor.userPresets[0].file).isEmpty());
        chmod (pad.getFullPathName().toRawUTF8(), 0755);
        EXPECT_EQ (userNames(), (juce::StringArray{ "Pad/Other", "Pad/Warmer Pad" }));
        EXPECT_EQ (pad.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
    }

    // Deleted: its file and star go; the other preset stays.
    ASSERT_EQ (processor.deleteUserPreset (processor.userPresets[1].file), "");
    EXPECT_EQ (userNames(), juce::StringArray{ "Pad/Other" });
    EXPECT_FALSE (favourites::load().contains (favourites::keyOf (true, "Pad", "Warmer Pad")));
}

TEST_F (UserPresetManagement, AFavouritesFileOfTensOfThousandsOfLinesLoadsWholeInOrderWithoutRepeats)
{
    // Nearly 1 MB: 58 871 lines, every tenth a repeat of an earlier one, some naming nothing.
    const char* const categories[] = { "Pad", "SFX", "Bass" };
    juce::StringArray lines;
    for (int i = 0; i < 58871; ++i)
    {
        if (i % 10 == 9)
            lines.add (lines[i / 2]);
        else if (i % 97 == 0)
            lines.add ("user\tPad");
        else
            lines.add (favourites::keyOf (i % 3 != 0, categories[i % 3], juce::String (i)));
    }
    const auto text = lines.joinIntoString ("\n") + "\n";
    ASSERT_LE (text.getNumBytesAsUTF8(), (size_t) 1024 * 1024);
    ASSERT_TRUE (favourites::file().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (favourites::file().replaceWithText (text, false, false, "\n"));

    juce::StringArray expected;
    std::set<juce::String> seen;
    for (const auto& line : lines)
        if (line != "user\tPad" && seen.insert (line).second)
            expected.add (line);
    ASSERT_GT (expected.size(), 50000);
    EXPECT_EQ (favourites::load(), expected);

    // A star moved onto one already there leaves one, where the first of them was.
    const auto from = expected[40000], to = expected[10];
    ASSERT_TRUE (favourites::rename (from, to));
    expected.remove (40000);
    EXPECT_EQ (favourites::load(), expected);
    ASSERT_TRUE (favourites::set (from, true));
    expected.add (from);
    EXPECT_EQ (favourites::load(), expected);
}
