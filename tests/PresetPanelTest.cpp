// The preset browser's panel: opened from the preset name, search as you type, keys, filters,
// favourites, your own presets (badge, rename, delete), and previous/next through its list.
#include "support/EditorHarness.h"
#include "support/UiEvents.h"

#include "presets/Favourites.h"

namespace
{
struct PresetPanelTest : EditorTest
{
    void SetUp() override
    {
        EditorTest::SetUp();
        favourites::file().deleteFile();
    }
    void TearDown() override
    {
        favourites::file().deleteFile();
        EditorTest::TearDown();
    }

    PresetPanel& panel() { return view().presetPanel; }
    PresetBrowser& browser() { return view().browser; }
    juce::String currentName() { return processor->getPresetNameAndCategory().first; }

    /** Names of the shown rows, a user preset as "name (user)". */
    juce::StringArray shownNames()
    {
        juce::StringArray names;
        for (const auto i : panel().getShown())
        {
            const auto& row = panel().getRows()[i];
            names.add (row.name + (row.listed.isUser ? " (user)" : ""));
        }
        return names;
    }

    int shownIndexOf (const juce::String& name) { return shownNames().indexOf (name); }

    void key (int code) { panel().handleKey (juce::KeyPress (code)); }

    static constexpr int favouritesFilter = 8, yourSoundsFilter = 9;
};
} // namespace

TEST_F (PresetPanelTest, TheNameOpensTheSearchAndReturnLoadsWhatItFinds)
{
    open();
    auto& box = browser().presetBox;
    EXPECT_FALSE (panel().isVisible());
    uievents::drag (box, { 40, 14 }, {});
    ASSERT_TRUE (panel().isVisible());
    int named = 0;
    for (const auto& preset : factoryPresets())
        named += preset.name.isNotEmpty() ? 1 : 0;
    EXPECT_EQ (shownNames().size(), named);

    // Typing filters; the best match comes first and is chosen.
    panel().setQuery ("warm pad");
    ASSERT_GE (shownNames().size(), 1);
    EXPECT_EQ (shownNames()[0], "Warm Pad");
    EXPECT_EQ (panel().getSelectedRow(), 0);

    // Down and Up move; Return loads the chosen one with glides and closes.
    panel().setQuery ("pad");
    const auto pads = shownNames();
    ASSERT_GE (pads.size(), 3);
    key (juce::KeyPress::downKey);
    key (juce::KeyPress::downKey);
    key (juce::KeyPress::upKey);
    EXPECT_EQ (panel().getSelectedRow(), 1);
    key (juce::KeyPress::returnKey);
    EXPECT_EQ (currentName(), pads[1]);
    EXPECT_TRUE (processor->animator.isAnimating());
    EXPECT_FALSE (panel().isVisible());

    // Escape closes without loading anything.
    uievents::drag (box, { 40, 14 }, {});
    panel().setQuery ("bass");
    key (juce::KeyPress::escapeKey);
    EXPECT_FALSE (panel().isVisible());
    EXPECT_EQ (currentName(), pads[1]);

    // Nothing found: an empty list, and Return does nothing.
    panel().open();
    panel().setQuery ("no such sound at all");
    EXPECT_TRUE (shownNames().isEmpty());
    key (juce::KeyPress::returnKey);
    EXPECT_EQ (currentName(), pads[1]);
}

TEST_F (PresetPanelTest, PreviousAndNextWalkTheFoundListWhileItIsNarrowed)
{
    open();
    panel().open();
    panel().setQuery ("bass");
    const auto found = shownNames();
    ASSERT_GE (found.size(), 3);
    ASSERT_NE (browser().getFilteredList(), nullptr);

    panel().loadShown (0);
    view().timerCallback();
    browser().nextButton.onClick();
    EXPECT_EQ (currentName(), found[1]);
    view().timerCallback();
    browser().prevButton.onClick();
    browser().prevButton.onClick();
    EXPECT_EQ (currentName(), found[found.size() - 1]); // wraps

    // No search and no filter: the category's list again.
    panel().setQuery ("");
    panel().setFilter (0);
    EXPECT_EQ (browser().getFilteredList(), nullptr);
}

TEST_F (PresetPanelTest, FavouritesAreSharedByInstancesAndFilterTheList)
{
    open();
    panel().open();
    panel().setFilter (favouritesFilter);
    EXPECT_TRUE (shownNames().isEmpty());

    panel().setFilter (0);
    panel().setQuery ("warm pad");
    panel().toggleFavourite (0);
    EXPECT_TRUE (panel().getRows()[panel().getShown()[0]].favourite);
    panel().setQuery ("");
    panel().setFilter (favouritesFilter);
    EXPECT_EQ (shownNames(), juce::StringArray{ "Warm Pad" });

    // Another instance's panel shows the star.
    VelmoraProcessor other;
    VelmoraEditor otherEditor (other);
    otherEditor.view.presetPanel.open();
    otherEditor.view.presetPanel.setFilter (favouritesFilter);
    ASSERT_EQ (otherEditor.view.presetPanel.getShown().size(), 1u);

    // The star's own column toggles it back off.
    otherEditor.view.presetPanel.toggleFavourite (0);
    panel().open();
    panel().setFilter (favouritesFilter);
    EXPECT_TRUE (shownNames().isEmpty());
}

TEST_F (PresetPanelTest, AFavouritesFileOfTensOfThousandsOfLinesShowsEachStarOnce)
{
    // Stars of 58 000 user presets long gone, then three factory ones, each starred twice.
    const auto& factory = factoryPresets();
    juce::StringArray lines;
    for (int i = 0; i < 58000; ++i)
        lines.add (favourites::keyOf (true, "Pad", juce::String (i)));
    for (const int i : { 200, 3, 100 })
        for (int twice = 0; twice < 2; ++twice)
            lines.add (favourites::keyOf (factory[(size_t) i]));
    ASSERT_TRUE (favourites::file().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (favourites::file().replaceWithText (lines.joinIntoString ("\n"), false, false, "\n"));

    open();
    panel().open();
    panel().setFilter (favouritesFilter);
    EXPECT_EQ (shownNames(), (juce::StringArray{ factory[3].name, factory[100].name, factory[200].name }));
}

TEST_F (PresetPanelTest, YourSoundsAreMarkedAndCanBeRenamedAndDeleted)
{
    open();
    // A preset of yours named like a factory one: told apart in the list and in the header.
    processor->loadPreset (3, false);
    const auto factoryName = currentName();
    ASSERT_TRUE (processor->saveCurrentAsPreset (factoryName, factoryPresets()[3].category).has_value());
    view().timerCallback();
    EXPECT_TRUE (browser().presetBox.userBadge);
    processor->loadPreset (3, false);
    view().timerCallback();
    EXPECT_FALSE (browser().presetBox.userBadge);

    panel().open();
    panel().setFilter (yourSoundsFilter);
    EXPECT_EQ (shownNames(), juce::StringArray{ factoryName + " (user)" });
    panel().setFilter (0);
    panel().setQuery (factoryName);
    EXPECT_GE (shownIndexOf (factoryName + " (user)"), 0);
    EXPECT_GE (shownIndexOf (factoryName), 0);

    // Factory presets offer no management.
    panel().selectRow (shownIndexOf (factoryName));
    EXPECT_FALSE (panel().renameButton.isEnabled());
    EXPECT_FALSE (panel().deleteButton.isEnabled());

    // Rename: refused names say why and stay in the dialog; a good one renames.
    panel().selectRow (shownIndexOf (factoryName + " (user)"));
    ASSERT_TRUE (panel().renameButton.isEnabled());
    panel().startRename();
    EXPECT_EQ (panel().mode, PresetPanel::Mode::renaming);
    EXPECT_FALSE (panel().commitRename ("   "));
    EXPECT_TRUE (panel().messageIsError);
    EXPECT_TRUE (panel().message.startsWith ("Not renamed: ")) << panel().message;
    EXPECT_TRUE (panel().commitRename ("My Pad"));
    ASSERT_EQ (processor->userPresets.size(), 1u);
    EXPECT_EQ (processor->userPresets[0].name, "My Pad");
    EXPECT_EQ (panel().mode, PresetPanel::Mode::browsing);

    // A sound saved elsewhere while the panel is open moves the presets' places: the panel makes
    // its rows again, and acts on the preset it shows.
    ASSERT_TRUE (processor->saveCurrentAsPreset ("Aaa Pad", "Pad").has_value());
    panel().followChanges();
    panel().setQuery ("pad");
    EXPECT_GE (shownIndexOf ("Aaa Pad (user)"), 0);
    const auto other = processor->userPresets[0].file;
    ASSERT_TRUE (other.getFileName().startsWith ("Aaa Pad"));

    // Delete asks first, naming the file, and deletes on the second press.
    panel().setQuery ("my pad");
    panel().selectRow (shownIndexOf ("My Pad (user)"));
    const auto file = processor->userPresets[1].file;
    panel().startDelete();
    EXPECT_TRUE (panel().message.contains (file.getFullPathName())) << panel().message;
    EXPECT_TRUE (file.existsAsFile());
    panel().handleKey (juce::KeyPress (juce::KeyPress::escapeKey)); // cancels, the panel stays
    EXPECT_TRUE (panel().isVisible());
    EXPECT_TRUE (file.existsAsFile());
    panel().startDelete();
    EXPECT_TRUE (panel().confirmDelete());
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (other.existsAsFile());
    ASSERT_EQ (processor->userPresets.size(), 1u);
    EXPECT_EQ (processor->userPresets[0].name, "Aaa Pad");
}
