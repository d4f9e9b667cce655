// The header's preset browser: category tabs, the factory-then-user list, previous and next with
// wrap-around, the save dialog, and following sound changes made elsewhere.
#include "support/EditorHarness.h"

#include "presets/Preset.h"

namespace
{
struct PresetBrowserTest : EditorTest
{
    // Reaches the browser through the harness's view(), so open() has to run first.
    PresetBrowser& browser() { return view().browser; }
    juce::String currentName() { return processor->getPresetNameAndCategory().first; }

    /** The names listed for a category, in item order (headings as "# text"). */
    juce::StringArray boxItems()
    {
        // Walks the combo box's root menu, section headings included. Headings get a "# " prefix
        // so that tests can find "# Your sounds" among the names.
        juce::StringArray items;
        for (juce::PopupMenu::MenuItemIterator it (*browser().presetBox.getRootMenu()); it.next();)
            items.add (it.getItem().isSectionHeader ? "# " + it.getItem().text : it.getItem().text);
        return items;
    }

    std::vector<juce::String> factoryNamesOf (const juce::String& category)
    {
        // Keeps the factoryPresets order and compares categories exactly, which matches the order
        // the browser lists factory entries.
        std::vector<juce::String> names;
        for (const auto& p : factoryPresets())
            if (p.category == category)
                names.push_back (p.name);
        return names;
    }

    /** Lets the 60 Hz timer run once. */
    void tick() { view().timerCallback(); }
};
} // namespace

TEST_F (PresetBrowserTest, CategoryTabShowsItsPresetsAndLoadsTheFirstWithAGlide)
{
    open();
    EXPECT_FALSE (browser().categoryTabs.getUnchecked (0)->getToggleState()); // Init has no category

    // Calls the click handler of tab 1, "Pad", directly. This selects the tab, lists its presets
    // and loads the first one with a glide.
    browser().categoryTabs.getUnchecked (1)->onClick(); // "Pad"
    const auto pads = factoryNamesOf ("Pad");
    ASSERT_FALSE (pads.empty());
    EXPECT_EQ (browser().currentCategory, 1);
    EXPECT_TRUE (browser().categoryTabs.getUnchecked (1)->getToggleState());
    EXPECT_FALSE (browser().categoryTabs.getUnchecked (0)->getToggleState());
    EXPECT_EQ (browser().listedPresets.size(), pads.size());
    EXPECT_EQ (boxItems()[0], pads[0]);
    EXPECT_EQ (currentName(), pads[0]);

    // The continuous parameters glide towards the preset rather than jumping.
    EXPECT_TRUE (processor->animator.isAnimating());

    // The box shows the loaded preset only after the timer has run. Combo box IDs start at 1, so
    // ID 1 is the first entry.
    tick();
    EXPECT_EQ (browser().presetBox.getText(), pads[0]);
    EXPECT_EQ (browser().presetBox.getSelectedId(), 1);
}

TEST_F (PresetBrowserTest, PreviousAndNextWrapAroundTheList)
{
    open();
    browser().selectCategory (2, true);
    tick();
    const auto names = factoryNamesOf (presetCategories()[2]);
    const int n = (int) names.size();
    ASSERT_GE (n, 3);

    // ID 3 is names[2], so previous goes to names[1]. dontSendNotification keeps the selection
    // from loading a preset on its own.
    browser().presetBox.setSelectedId (3, juce::dontSendNotification);
    browser().prevButton.onClick();
    EXPECT_EQ (currentName(), names[1]);
    tick();
    browser().nextButton.onClick();
    EXPECT_EQ (currentName(), names[2]);

    tick();
    // From ID 1, previous wraps to the last entry, ID n. From there, next wraps back to names[0].
    browser().presetBox.setSelectedId (1, juce::dontSendNotification);
    browser().prevButton.onClick();
    EXPECT_EQ (currentName(), names[(size_t) n - 1]);
    tick();
    EXPECT_EQ (browser().presetBox.getSelectedId(), n);
    browser().nextButton.onClick();
    EXPECT_EQ (currentName(), names[0]);

    // With free text and no selection, both arrows load the first entry.
    for (auto* button : { &browser().prevButton, &browser().nextButton })
    {
        // Preset 5 changes the sound first, so that each arrow's load can be seen. Free text
        // leaves no selected ID.
        processor->loadPreset (5, false);
        browser().presetBox.setText ("Something else", juce::dontSendNotification);
        button->onClick();
        EXPECT_EQ (currentName(), names[0]);
    }

    // Choosing from the box loads that entry.
    browser().presetBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (currentName(), names[1]);
}

TEST_F (PresetBrowserTest, UserPresetsFollowTheFactoryOnesUnderOneHeading)
{
    // Two Bass sounds are saved in reverse alphabetical order and one Pad sound as a distractor.
    // The Bass list must show the two user entries sorted by name, with the Pad one left out.
    ASSERT_TRUE (processor->saveCurrentAsPreset ("Zed Wobble", "Bass"));
    ASSERT_TRUE (processor->saveCurrentAsPreset ("Alpha Low", "Bass"));
    ASSERT_TRUE (processor->saveCurrentAsPreset ("Other", "Pad"));
    open();
    browser().selectCategory (0, false);

    const auto factory = factoryNamesOf ("Bass");
    const auto items = boxItems();
    // Three extra items: one heading and the two Bass user entries, each shown with the prefix
    // given in fromUTF8.
    ASSERT_EQ (items.size(), (int) factory.size() + 3);
    EXPECT_EQ (items[(int) factory.size() - 1], factory.back());
    EXPECT_EQ (items[(int) factory.size()], "# Your sounds");
    EXPECT_EQ (items[(int) factory.size() + 1], juce::String::fromUTF8 ("\xe2\x98\x85 Alpha Low"));
    EXPECT_EQ (items[(int) factory.size() + 2], juce::String::fromUTF8 ("\xe2\x98\x85 Zed Wobble"));
    EXPECT_TRUE (browser().listedPresets.back().isUser);

    // Loading a user entry applies it; next from the last entry wraps to the first factory one.
    setPlain ("cutoff", 200.0f);
    // The heading takes no ID, so the user entries continue the factory IDs: F+1 is Alpha Low and
    // F+2 is Zed Wobble.
    browser().presetBox.setSelectedId ((int) factory.size() + 2, juce::sendNotificationSync);
    EXPECT_EQ (currentName(), "Zed Wobble");
    tick();
    browser().nextButton.onClick();
    EXPECT_EQ (currentName(), factory[0]);

    // A vanished user entry is ignored when chosen.
    processor->userPresets.clear();
    const auto before = processor->presetSerial.load();
    browser().loadEntry (browser().listedPresets.size() - 1);
    EXPECT_EQ (processor->presetSerial.load(), before);
}

TEST_F (PresetBrowserTest, BrowserFollowsHostProgramChangesStateRestoresAndTheAssistant)
{
    open();
    const auto& factory = factoryPresets();

    // Host program change: any category, any thread's serial bump.
    const int program = 120;
    // Program 120 may belong to any category. After a timer step the browser switches tab, text
    // and toggle to match it.
    processor->setCurrentProgram (program);
    tick();
    EXPECT_EQ (browser().currentCategory, presetCategories().indexOf (factory[program].category));
    EXPECT_EQ (browser().presetBox.getText(), factory[program].name);
    EXPECT_TRUE (browser().categoryTabs.getUnchecked (browser().currentCategory)->getToggleState());

    // State restore of another sound.
    VelmoraProcessor other;
    // A separate processor supplies the state of factory preset 3. Restoring that state must
    // select it in the box, as ID 4.
    other.loadPreset (3, false);
    juce::MemoryBlock state;
    other.getStateInformation (state);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    tick();
    EXPECT_EQ (browser().presetBox.getText(), factory[3].name);
    EXPECT_EQ (browser().presetBox.getSelectedId(), 4);

    // A sound made by the assistant: free text, and Save offers an empty name.
    Preset made;
    made.name = "Claude Sound";
    made.category = "Pad";
    // A preset applied directly, from neither list, appears as free text with ID 0. The tab still
    // follows its category, "Pad", index 1.
    processor->applyPreset (made, false);
    tick();
    EXPECT_EQ (browser().presetBox.getText(), "Claude Sound");
    EXPECT_EQ (browser().presetBox.getSelectedId(), 0);
    EXPECT_EQ (browser().currentCategory, 1);

    // For a sound that is in no list, Save offers an empty name but keeps the category.
    browser().savePresetButton.onClick();
    auto& overlay = view().savePresetOverlay;
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.nameEditor.getText(), "");
    EXPECT_EQ (overlay.categoryBox.getText(), "Pad");
}

TEST_F (PresetBrowserTest, SaveDialogAsksBeforeReplacingASound)
{
    open();
    auto& overlay = view().savePresetOverlay;
    ASSERT_TRUE (processor->saveCurrentAsPreset ("Keeper", "Bass"));
    const auto file = userfolder::presets().getChildFile ("Bass").getChildFile ("Keeper.vmpreset");
    const auto original = file.loadFileAsString();
    processor->parameters.getParameter ("cutoff")->setValueNotifyingHost (0.1f);

    browser().savePresetButton.onClick();
    overlay.nameEditor.setText ("Keeper", false);
    overlay.categoryBox.setText ("Bass", juce::dontSendNotification);
    // The first Save on an existing name only warns and turns the button into Replace. The file is
    // left unchanged.
    overlay.saveButton.onClick();
    EXPECT_TRUE (overlay.isVisible()) << "the first Save asks";
    EXPECT_EQ (overlay.getWarning(), "\"Keeper\" already exists in Bass. Replace it?");
    EXPECT_EQ (overlay.saveButton.getButtonText(), "Replace");
    EXPECT_EQ (file.loadFileAsString(), original);

    // Changing the name takes the question back; asking again and confirming replaces.
    overlay.nameEditor.setText ("Keeper!", true);
    // Text edits made with notification are posted, so the dispatch loop must run before the
    // warning clears.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // text changes are posted
    EXPECT_EQ (overlay.getWarning(), "");
    EXPECT_EQ (overlay.saveButton.getButtonText(), "Save");
    overlay.nameEditor.setText ("Keeper", true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // The first click after the name returns asks again. The second one replaces, so one user
    // preset remains and its file differs.
    overlay.saveButton.onClick();
    EXPECT_TRUE (overlay.isVisible());
    overlay.saveButton.onClick();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_NE (file.loadFileAsString(), original);
    EXPECT_EQ (processor->userPresets.size(), 1u);
}

TEST_F (PresetBrowserTest, SaveDialogRefusesBlankNamesAndSavedSoundsAppearUnderTheirTab)
{
    open();
    auto& overlay = view().savePresetOverlay;

    processor->loadPreset (0, false);
    tick();
    browser().savePresetButton.onClick();
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.nameEditor.getText(), factoryPresets()[0].name);
    EXPECT_EQ (overlay.categoryBox.getText(), factoryPresets()[0].category);

    // A name made only of spaces is refused and the dialog stays open. The later name has its
    // outer spaces trimmed when saved.
    overlay.nameEditor.setText ("   ", false);
    overlay.saveButton.onClick();
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (processor->userPresets.empty());

    overlay.nameEditor.setText ("  My Lead  ", false);
    overlay.categoryBox.setText ("SFX", juce::dontSendNotification);
    overlay.saveButton.onClick();
    EXPECT_FALSE (overlay.isVisible());
    ASSERT_EQ (processor->userPresets.size(), 1u);
    EXPECT_EQ (processor->userPresets[0].name, "My Lead");

    tick();
    // After a timer step the browser moves to the SFX tab and selects the new user entry under its
    // heading.
    EXPECT_EQ (browser().currentCategory, presetCategories().indexOf ("SFX"));
    EXPECT_EQ (browser().presetBox.getText(), juce::String::fromUTF8 ("\xe2\x98\x85 My Lead"));
    EXPECT_TRUE (boxItems().contains ("# Your sounds"));

    // Cancel and a press outside the card close without saving.
    browser().savePresetButton.onClick();
    overlay.cancelButton.onClick();
    EXPECT_FALSE (overlay.isVisible());
    browser().savePresetButton.onClick();
    // A press at 5,5 falls outside the card and closes the dialog. A press at 590,400 lands inside
    // the card and leaves it open, with nothing saved.
    overlay.mouseDown (
        mouseAt (overlay, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, { 5.0f, 5.0f }));
    EXPECT_FALSE (overlay.isVisible());
    overlay.setVisible (true);
    overlay.mouseDown (
        mouseAt (overlay, { 590.0f, 400.0f }, juce::ModifierKeys::leftButtonModifier, { 590.0f, 400.0f }));
    EXPECT_TRUE (overlay.isVisible()); // inside the card
    EXPECT_EQ (processor->userPresets.size(), 1u);
}
