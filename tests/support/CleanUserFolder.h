#pragma once

#include "core/UserFolder.h"
#include "support/TestFiles.h"

#include <string>

/** A fixture whose Presets and Kits folders start and end empty, in the tests' private user
    folder (checked to lie in the temporary directory before anything is deleted). */
template <typename Base = TempFolderTest> struct CleanUserFolder : Base
{
    void SetUp() override
    {
        Base::SetUp();
        ASSERT_TRUE (userfolder::root().getFullPathName().startsWith (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()));
        userfolder::presets().deleteRecursively();
        userfolder::kits().deleteRecursively();
    }

    void TearDown() override
    {
        userfolder::presets().deleteRecursively();
        userfolder::kits().deleteRecursively();
        Base::TearDown();
    }

    /** Writes bytes exactly as given, creating the folder. */
    static void write (const juce::File& file, const std::string& text)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
    }
};
