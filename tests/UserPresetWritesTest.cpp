// Every write of a user preset stays inside the Presets folder, whatever category a file claims and
// whatever links lie in the folder; refused writes lose nothing.
#include "support/TestFiles.h"

#include "core/UserFolder.h"
#include "plugin/PluginProcessor.h"
#include "presets/UserPresets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

namespace
{
/** A user folder a few levels down a fresh temporary folder, with the home folder beside it, so
    that a category climbing out of the Presets folder (or naming the home folder) still lands in
    the temporary folder, where the test sees it. */
struct UserPresetWrites : TempFolderTest
{
    void SetUp() override
    {
        TempFolderTest::SetUp();
        for (const char* name : { "XDG_CONFIG_HOME", "HOME" })
            if (const char* value = std::getenv (name))
                saved[name] = value;
        const auto config = folder.getChildFile ("config/deep/er");
        ASSERT_TRUE (config.createDirectory().wasOk());
        ASSERT_TRUE (folder.getChildFile ("home").createDirectory().wasOk());
        setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
        setenv ("HOME", folder.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
        ASSERT_EQ (userfolder::presets(), config.getChildFile ("Velmora/Presets"));
    }

    void TearDown() override
    {
        for (const char* name : { "XDG_CONFIG_HOME", "HOME" })
            if (saved.count (name) != 0)
                setenv (name, saved[name].c_str(), 1);
            else
                unsetenv (name);
        TempFolderTest::TearDown();
    }

    /** Every file, folder and link in the temporary folder outside the Presets folder, with its
        content. */
    std::map<juce::String, juce::String> outsideThePresets() const
    {
        std::map<juce::String, juce::String> entries;
        for (const auto& entry : juce::RangedDirectoryIterator (
                 folder, true, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
        {
            const auto file = entry.getFile();
            if (file == userfolder::presets() || file.isAChildOf (userfolder::presets()))
                continue;
            entries[file.getFullPathName()] = file.isSymbolicLink()
                                                  ? "link to " + file.getLinkedTarget().getFullPathName()
                                              : entry.isDirectory() ? "folder"
                                                                    : file.loadFileAsString();
        }
        return entries;
    }

    /** A hand-written preset file claiming `category`, with one setting. */
    static juce::File writePreset (const juce::File& file, const juce::String& name,
                                   const juce::String& category)
    {
        juce::XmlElement root (userpresets::rootTag);
        root.setAttribute ("name", name);
        root.setAttribute ("category", category);
        auto* param = root.createNewChildElement ("PARAM");
        param->setAttribute ("id", "cutoff");
        param->setAttribute ("value", 1234.0);
        EXPECT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        EXPECT_TRUE (root.writeTo (file));
        return file;
    }

    std::optional<Preset> listed (const juce::String& name)
    {
        processor.userPresets = loadUserPresets();
        for (const auto& p : processor.userPresets)
            if (p.name == name)
                return p;
        return std::nullopt;
    }

    std::map<std::string, std::string> saved;
    VelmoraProcessor processor;
};
} // namespace

TEST_F (UserPresetWrites, AHostileCategoryIsKeptAsTextAndItsPresetRenamedAndDeletedInsideTheFolder)
{
    const juce::String categories[] = {
        "../../../x",
        "../Outside",
        "Pad/../../../y",
        "./../z",
        folder.getChildFile ("absolute").getFullPathName(),
        folder.getChildFile ("absolute").getFullPathName() + "/../elsewhere",
        "~/in-home",
        "~",
    };
    const auto presets = userfolder::presets();
    ASSERT_TRUE (presets.createDirectory().wasOk());
    const auto before = outsideThePresets();
    for (const auto& category : categories)
    {
        SCOPED_TRACE (category.toStdString());
        ASSERT_TRUE (presets.createDirectory().wasOk());
        const auto original =
            writePreset (presets.getChildFile ("Pad/Hostile.vmpreset"), "Hostile", category);
        const auto hostile = listed ("Hostile");
        ASSERT_TRUE (hostile.has_value()) << "still listed, so it can be renamed or deleted";
        EXPECT_EQ (hostile->category, category) << "shown as it is written";

        // Renamed: the new file lies inside the folder, with the settings, and only then does the
        // original go.
        ASSERT_EQ (processor.renameUserPreset (original, "Renamed"), "");
        const auto renamed = listed ("Renamed");
        ASSERT_TRUE (renamed.has_value());
        EXPECT_EQ (renamed->category, category);
        EXPECT_TRUE (renamed->file.isAChildOf (presets)) << renamed->file.getFullPathName();
        EXPECT_EQ (renamed->file.getParentDirectory().getParentDirectory(), presets);
        ASSERT_NE (renamed->find ("cutoff"), nullptr);
        EXPECT_EQ ((double) *renamed->find ("cutoff"), 1234.0);
        EXPECT_FALSE (original.exists());

        // Playing it and saving under a category nobody knows goes to the usual one.
        processor.applyPreset (*renamed, false);
        const auto savedPreset = processor.saveCurrentAsPreset ("Saved", category);
        ASSERT_TRUE (savedPreset.has_value());
        EXPECT_EQ (savedPreset->category, "Pad");
        EXPECT_TRUE (presets.getChildFile ("Pad/Saved.vmpreset").existsAsFile());

        ASSERT_EQ (processor.deleteUserPreset (renamed->file), "");
        EXPECT_FALSE (renamed->file.exists());
        EXPECT_EQ (outsideThePresets(), before) << "nothing outside the Presets folder is made or changed";
        presets.deleteRecursively();
    }
}

TEST_F (UserPresetWrites, ACategoryFolderLinkedOutsideIsNeverWrittenThrough)
{
    // The Bass folder leads out of the Presets folder (a link someone made).
    const auto presets = userfolder::presets();
    const auto elsewhere = folder.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());
    ASSERT_TRUE (presets.createDirectory().wasOk());
    ASSERT_TRUE (elsewhere.createSymbolicLink (presets.getChildFile ("Bass"), false));
    const auto original = writePreset (presets.getChildFile ("Pad/Deep.vmpreset"), "Deep", "Bass");
    const auto bytes = original.loadFileAsString();
    const auto before = outsideThePresets();

    // Saving into it, and renaming a Bass preset (whose file moves to the Bass folder), are
    // refused; the preset stays as it was.
    EXPECT_FALSE (processor.saveCurrentAsPreset ("Through", "Bass").has_value());
    const auto deep = listed ("Deep");
    ASSERT_TRUE (deep.has_value());
    EXPECT_TRUE (processor.renameUserPreset (original, "Moved").contains ("outside the presets folder"));
    EXPECT_EQ (original.loadFileAsString(), bytes);
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (outsideThePresets(), before);

    // A link at a preset's own place is not written over either.
    const auto target = folder.getChildFile ("target.txt");
    ASSERT_TRUE (target.replaceWithText ("not a preset"));
    presets.getChildFile ("Bass").deleteFile();
    ASSERT_TRUE (presets.getChildFile ("Pad").createDirectory().wasOk());
    ASSERT_TRUE (target.createSymbolicLink (presets.getChildFile ("Pad/Linked.vmpreset"), false));
    EXPECT_FALSE (processor.saveCurrentAsPreset ("Linked", "Pad").has_value());
    EXPECT_TRUE (presets.getChildFile ("Pad/Linked.vmpreset").isSymbolicLink());
    EXPECT_EQ (target.loadFileAsString(), "not a preset");

    // Inside the folder, a linked category folder is fine.
    ASSERT_TRUE (presets.getChildFile ("Pad").createSymbolicLink (presets.getChildFile ("Lead"), false));
    juce::XmlElement document (userpresets::rootTag);
    EXPECT_EQ (userpresets::write (presets, "Lead", "Shared", document), "");
    EXPECT_TRUE (presets.getChildFile ("Pad/Shared.vmpreset").existsAsFile());
}
