/*
 * Drives the header's preset controls: a tab click fills listedPresets with one category's factory
 * presets and then its user presets, and the combo box shows the same entries with id equal to
 * position plus one. The box, previous and next all load through load(), which hands factory
 * presets to the processor by program and user presets by value. updatePresetDisplay() works the
 * other way, rebuilding the list around the processor's current sound and marking it when edited.
 * followProcessor() decides when that refresh is needed from the processor's counters. While the
 * panel sets a filtered list, previous and next walk it instead of the box.
 */
#include "ui/PresetBrowser.h"

#include "plugin/PluginProcessor.h"
#include "presets/Preset.h"
#include "ui/Theme.h"

// Only stores the processor and the save callback; nothing is built or shown until addTo().
PresetBrowser::PresetBrowser (VelmoraProcessor& p, OpenSaveDialog openSave)
    : processor (p), onOpenSave (std::move (openSave))
{
}

void PresetBrowser::addTo (juce::Component& view)
{
    // Tab i stands for presetCategories()[i]; each click lambda captures that index, which
    // selectCategory() clamps again.
    const auto& categories = presetCategories();
    for (int i = 0; i < categories.size(); ++i)
    {
        auto* tab = categoryTabs.add (new ui::TabButton (categories[i]));
        tab->setWantsKeyboardFocus (false);
        tab->onClick = [this, i]
        {
            clearFilteredList(); // the tab's list is the one previous and next walk now
            selectCategory (i, true);
        };
        view.addAndMakeVisible (tab);
    }

    presetBox.setWantsKeyboardFocus (false);
    presetBox.setJustificationType (juce::Justification::centred);
    presetBox.setTitle ("Preset");
    presetBox.onChange = [this]
    {
        const int id = presetBox.getSelectedId();
        // Ids are list positions plus one, so id 0 (no selection, or free text such as a marked
        // name) and ids past the list load nothing.
        if (id > 0 && (size_t) (id - 1) < listedPresets.size())
            loadEntry ((size_t) (id - 1));
    };

    prevButton.onClick = [this] { stepBy (-1); };
    nextButton.onClick = [this] { stepBy (1); };
    savePresetButton.onClick = [this] { openSaveDialog(); };
    prevButton.setTitle ("Previous preset");
    nextButton.setTitle ("Next preset");
    savePresetButton.setTitle ("Save preset");

    for (auto* b : { &prevButton, &nextButton, &savePresetButton })
    {
        b->setColour (juce::TextButton::buttonColourId, theme::card);
        b->setWantsKeyboardFocus (false);
        view.addAndMakeVisible (b);
    }
    view.addAndMakeVisible (presetBox);
}

void PresetBrowser::layout()
{
    // Fixed header coordinates; the tabs share a 748-pixel row from x = 16 with 4-pixel gaps. With
    // 6 tabs, w = (748 - 24) / 6 = 120, placing them at x = 16, 140, 264 and on; integer division
    // can leave a few pixels unused at the right.
    prevButton.setBounds (440, 14, 28, 28);
    presetBox.setBounds (474, 14, 240, 28);
    nextButton.setBounds (720, 14, 28, 28);
    savePresetButton.setBounds (756, 14, 64, 28);

    const int n = categoryTabs.size();
    // Guards the division below when no tabs were built.
    if (n == 0)
        return;
    const int w = (748 - 4 * n) / n;
    for (int i = 0; i < n; ++i)
        categoryTabs[i]->setBounds (16 + i * (w + 4), 66, w, 28);
}

void PresetBrowser::setHeaderControlsVisible (bool visible)
{
    // Only the preset box and its three buttons; the category tabs keep their visibility.
    for (juce::Component* c : { (juce::Component*) &prevButton, (juce::Component*) &presetBox,
                                (juce::Component*) &nextButton, (juce::Component*) &savePresetButton })
        c->setVisible (visible);
}

// Rebuilds listedPresets and the box without notifying onChange, so nothing is loaded unless
// loadFirst asks for it.
void PresetBrowser::selectCategory (int index, bool loadFirst)
{
    const auto& categories = presetCategories();
    // The index is clamped into the category list; with no categories the range collapses to 0.
    currentCategory = juce::jlimit (0, juce::jmax (0, categories.size() - 1), index);

    for (int i = 0; i < categoryTabs.size(); ++i)
        categoryTabs[i]->setToggleState (i == currentCategory, juce::dontSendNotification);

    const auto name = categories[currentCategory];
    listedPresets.clear();
    presetBox.clear (juce::dontSendNotification);

    const auto& factory = factoryPresets();
    for (size_t i = 0; i < factory.size(); ++i)
    {
        if (factory[i].category != name)
            continue;
        // Every factory preset of the category takes a slot, but one with an empty name gets no
        // box item; ids still follow listedPresets.size(), so they stay equal to position plus one
        // and simply skip that slot.
        listedPresets.push_back ({ false, i });
        if (factory[i].name.isNotEmpty())
            presetBox.addItem (factory[i].name, (int) listedPresets.size());
    }

    bool headingAdded = false;
    for (size_t i = 0; i < processor.userPresets.size(); ++i)
    {
        const auto& preset = processor.userPresets[i];
        if (preset.category != name)
            continue;
        // The heading goes in once, just before the first user preset of this category, and takes
        // no id.
        if (! headingAdded)
        {
            presetBox.addSectionHeading (userHeading);
            headingAdded = true;
        }
        listedPresets.push_back ({ true, i });
        presetBox.addItem (juce::String::fromUTF8 ("\xe2\x98\x85 ") + preset.name,
                           (int) listedPresets.size());
    }

    // Entry 0 is the category's first factory preset when it has any, else its first user preset.
    if (loadFirst && ! listedPresets.empty())
        loadEntry (0);
}

void PresetBrowser::loadEntry (size_t position)
{
    if (position < listedPresets.size())
        load (listedPresets[position]);
}

void PresetBrowser::load (ListedPreset entry)
{
    // A user entry whose index no longer fits userPresets is ignored rather than loaded.
    if (! entry.isUser)
        processor.loadPreset ((int) entry.index, true);
    else if (entry.index < processor.userPresets.size())
        processor.applyPreset (processor.userPresets[entry.index], true);
}

bool PresetBrowser::isCurrent (ListedPreset entry) const
{
    // A user entry can only be current while presetIndex is negative; two user presets sharing
    // name and category would then both count as current.
    const int program = processor.presetIndex.load();
    if (! entry.isUser)
        return program >= 0 && (size_t) program == entry.index;
    if (program >= 0 || entry.index >= processor.userPresets.size())
        return false;
    const auto [name, category] = processor.getPresetNameAndCategory();
    const auto& preset = processor.userPresets[entry.index];
    return preset.name == name && preset.category == category;
}

void PresetBrowser::setFilteredList (std::vector<ListedPreset> list)
{
    filteredList = std::move (list);
    // The flag, not the list's size, decides the mode: an empty filtered list makes stepBy() do
    // nothing rather than fall back to the box.
    filtering = true;
}

void PresetBrowser::clearFilteredList()
{
    filteredList.clear();
    filtering = false;
}

void PresetBrowser::stepBy (int delta)
{
    if (filtering)
    {
        // Through the panel's list: from the sound playing when it is listed, else from the start.
        const int n = (int) filteredList.size();
        if (n == 0)
            return;
        // The first current entry in the filtered list wins; with none current, entry 0 loads
        // whatever delta is.
        int current = -1;
        for (int i = 0; i < n && current < 0; ++i)
            if (isCurrent (filteredList[(size_t) i]))
                current = i;
        // The double modulo wraps negative steps: with n = 5 and current 0, delta -1 gives ((-1 %
        // 5) + 5) % 5 = 4, the last entry.
        load (filteredList[(size_t) (current < 0 ? 0 : ((current + delta) % n + n) % n)]);
        return;
    }

    const int n = (int) listedPresets.size();
    if (n == 0)
        return;

    // The entry chosen in the box; while the box marks the sound as changed ("Name *"), the entry
    // it came from.
    int current = presetBox.getSelectedId() - 1;
    // Setting the box to text that matches no item leaves it with id 0, so a marked name reads as
    // -1 here; shownPosition recovers the entry only while the box still shows exactly markedText.
    if (current < 0 && shownModified && presetBox.getText() == markedText)
        current = shownPosition;
    // With nothing selected or marked, entry 0 itself loads, not entry 0 + delta.
    const int index = current < 0 ? 0 : ((current + delta) % n + n) % n;
    loadEntry ((size_t) index);
}

void PresetBrowser::updatePresetDisplay()
{
    // Both counters are recorded first, so followProcessor() treats this state as already shown.
    lastPresetSerial = processor.presetSerial.load();
    lastParameterChanges = processor.parameterChanges.load();
    const auto [name, category] = processor.getPresetNameAndCategory();
    shownModified = processor.soundDiffersFromItsPreset();
    const juce::String mark = shownModified ? " *" : "";

    // A category not among the tabs leaves currentCategory as it was, so the box keeps listing the
    // category shown last.
    const int categoryIndex = presetCategories().indexOf (category);
    if (categoryIndex >= 0)
        currentCategory = categoryIndex;

    // loadFirst is false: this only mirrors the processor and must not load anything back into it.
    selectCategory (currentCategory, false);

    // A sound of no category (Init) lights no tab; the box still lists the last category shown.
    if (categoryIndex < 0)
        for (auto* tab : categoryTabs)
            tab->setToggleState (false, juce::dontSendNotification);

    // Reset before the search, so a sound that matches no entry leaves no position and no badge.
    shownPosition = -1;
    presetBox.userBadge = false;
    const auto& factory = factoryPresets();
    // The entry that is playing: a factory preset by its program, else one of yours; a sound
    // that is neither (a reply, a restored state) is found by name.
    auto position = std::find_if (listedPresets.begin(), listedPresets.end(),
                                  [this] (const ListedPreset& entry) { return isCurrent (entry); });
    // The fallback compares names only, so the first listed entry of that name is taken, factory
    // entries before user ones.
    if (position == listedPresets.end())
        position = std::find_if (listedPresets.begin(), listedPresets.end(),
                                 [this, &factory, shownName = name] (const ListedPreset& entry)
                                 {
                                     return (entry.isUser ? processor.userPresets[entry.index].name
                                                          : factory[entry.index].name) == shownName;
                                 });
    presetBox.repaint(); // the badge
    if (position != listedPresets.end())
    {
        const auto i = (size_t) std::distance (listedPresets.begin(), position);
        presetBox.userBadge = position->isUser;
        {
            shownPosition = (int) i;
            presetBox.setSelectedId ((int) i + 1, juce::dontSendNotification);
            if (shownModified)
            {
                // markedText keeps the exact string shown, which stepBy() compares with the box
                // text to recover shownPosition.
                markedText = presetBox.getItemText ((int) i) + mark;
                presetBox.setText (markedText, juce::dontSendNotification);
            }
            return;
        }
    }

    // With no matching entry the box shows the processor's name as free text and has no selected
    // id.
    presetBox.setText (name + mark, juce::dontSendNotification);
}

//==============================================================================
void PresetBrowser::NameBox::mouseDown (const juce::MouseEvent& event)
{
    const auto local = event.getEventRelativeTo (this);
    // A name click needs a handler, must not be a popup-menu click, and must land left of the
    // arrowWidth pixels at the right; such a click is kept from ComboBox, so no drop-down opens.
    nameClicked = onNameClick != nullptr && ! event.mods.isPopupMenu() && local.x < getWidth() - arrowWidth;
    if (! nameClicked)
        juce::ComboBox::mouseDown (event);
}

void PresetBrowser::NameBox::mouseUp (const juce::MouseEvent& event)
{
    // std::exchange clears the flag on every release, so each name click fires at most once;
    // releases of clicks that went to ComboBox go back to it.
    if (! std::exchange (nameClicked, false))
        return juce::ComboBox::mouseUp (event);
    // Releasing outside the box cancels the name click.
    if (getLocalBounds().contains (event.getEventRelativeTo (this).getPosition()))
        onNameClick();
}

void PresetBrowser::NameBox::paintOverChildren (juce::Graphics& g)
{
    if (! userBadge)
        return;
    // A 36 by 16 badge at x = 7, vertically centred: for a 28-pixel box its top is 28 * 0.5 - 8 =
    // 6.
    const juce::Rectangle<float> badge (7.0f, (float) getHeight() * 0.5f - 8.0f, 36.0f, 16.0f);
    g.setColour (theme::accent2.withAlpha (0.2f));
    g.fillRoundedRectangle (badge, 8.0f);
    g.setColour (theme::accent2);
    g.setFont (theme::font (10.0f, true));
    g.drawText ("USER", badge, juce::Justification::centred);
}

void PresetBrowser::followProcessor()
{
    // A new presetSerial always refreshes at once, without waiting for the frame count.
    if (processor.presetSerial.load() != lastPresetSerial)
    {
        updatePresetDisplay();
        return;
    }

    // Whether the sound still matches its preset is looked at a few times a second while
    // parameters move, not on every frame.
    if (++framesSinceMarkCheck < 6 || processor.parameterChanges.load() == lastParameterChanges)
        return;
    framesSinceMarkCheck = 0;
    lastParameterChanges = processor.parameterChanges.load();
    // The full refresh runs only when the shown mark must appear or go.
    if (processor.soundDiffersFromItsPreset() != shownModified)
        updatePresetDisplay();
}

void PresetBrowser::openSaveDialog()
{
    auto name = processor.getPresetNameAndCategory().first;
    // The two names checked here give the dialog an empty name, so it starts blank instead of
    // offering them.
    if (name == "Claude Sound" || name == VelmoraProcessor::initName)
        name = {};

    const auto& categories = presetCategories();
    // The category is that of the tab shown, or empty when currentCategory is out of range.
    const auto category = juce::isPositiveAndBelow (currentCategory, categories.size())
                              ? categories[currentCategory]
                              : juce::String();
    // Without a callback the Save button does nothing.
    if (onOpenSave)
        onOpenSave (name, category);
}
