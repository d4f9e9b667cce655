/*
 * Lists every named factory preset and every user preset as searchable rows, with filter tabs,
 * favourite stars and rename, delete and show-file actions for user presets. rebuildRows()
 * snapshots presets, favourites and tags into rows; refresh() narrows them by filter and search
 * text into shown, indexes into rows that the ListBox draws, and passes that list to the
 * PresetBrowser for its previous and next. The mode field holds a pending rename or delete, during
 * which followChanges() leaves the rows alone. While open, a 4 Hz timer rebuilds when the preset
 * or tag serial moves.
 */
#include "ui/PresetPanel.h"

#include "core/UserFolder.h"
#include "plugin/PluginProcessor.h"
#include "presets/Favourites.h"
#include "presets/PresetSearch.h"
#include "presets/UserPresets.h"
#include "ui/Theme.h"

namespace
{
// Each list row's height in pixels.
constexpr int rowHeight = 30;
// Filter indexes: 0 shows all, 1 to numCategories one category each, numCategories + 1 favourites
// and numCategories + 2 user presets.
constexpr int numCategories = 7;

// Returns one of two fixed glyph strings for the favourite column, chosen by on.
juce::String star (bool on)
{
    return juce::String::fromUTF8 (on ? "\xe2\x98\x85" : "\xe2\x98\x86");
}
} // namespace

PresetPanel::PresetPanel (VelmoraProcessor& p, PresetBrowser& b) : processor (p), browser (b)
{
    search.setTextToShowWhenEmpty ("Search: a name, a category or what it sounds like (bright, plucky...)",
                                   theme::textDim);
    search.setFont (theme::font (15.0f, false));
    // Each change of the search text refilters at once.
    search.onTextChange = [this] { refresh(); };
    // The panel hears the search editor's keys, so arrows, Return and Escape steer the list while
    // typing stays in the editor.
    search.addKeyListener (this);
    addAndMakeVisible (search);

    // Tab order: the first filter name, every category, then the other two names, giving the
    // indexes refresh() tests.
    juce::StringArray names{ filterNames[0] };
    names.addArray (presetCategories());
    names.add (filterNames[1]);
    names.add (filterNames[2]);
    for (int i = 0; i < names.size(); ++i)
    {
        auto* tab = filters.add (new ui::TabButton (names[i]));
        tab->setWantsKeyboardFocus (false);
        tab->onClick = [this, i] { setFilter (i); };
        addAndMakeVisible (tab);
    }

    list.setRowHeight (rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setWantsKeyboardFocus (false);
    addAndMakeVisible (list);

    renameButton.onClick = [this] { startRename(); };
    deleteButton.onClick = [this] { startDelete(); };
    showFileButton.onClick = [this] { showFile(); };
    closeButton.onClick = [this] { close(); };
    // One confirm button serves both modes; startRename() and startDelete() set its text.
    confirmButton.onClick = [this]
    {
        if (mode == Mode::renaming)
            commitRename (renameEditor.getText());
        else if (mode == Mode::deleting)
            confirmDelete();
    };
    cancelButton.onClick = [this] { endMode(); };
    renameEditor.onReturnKey = [this] { commitRename (renameEditor.getText()); };
    renameEditor.onEscapeKey = [this] { endMode(); };
    renameEditor.setFont (theme::font (14.0f, false));

    for (auto* button :
         { &renameButton, &deleteButton, &showFileButton, &closeButton, &confirmButton, &cancelButton })
    {
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (button);
    }
    // The editor and the confirm and cancel buttons start hidden; only a rename shows the editor.
    addChildComponent (renameEditor);
    confirmButton.setVisible (false);
    cancelButton.setVisible (false);
    setWantsKeyboardFocus (true);
    // Runs a first refresh; rows stay empty until open() or followChanges() calls rebuildRows().
    setFilter (0);
}

PresetPanel::~PresetPanel()
{
    // Undoes the addKeyListener() made in the constructor.
    search.removeKeyListener (this);
}

//==============================================================================
void PresetPanel::rebuildRows()
{
    // Favourites are read from their store on every rebuild; factory rows come first in factory
    // order and skip empty names, user rows follow in userPresets order.
    rows.clear();
    const auto favourites = favourites::load();
    const auto& factory = factoryPresets();

    std::vector<Preset> measured;
    for (size_t i = 0; i < factory.size(); ++i)
        if (factory[i].name.isNotEmpty())
            rows.push_back ({ { false, i },
                              factory[i].name,
                              factory[i].category,
                              {},
                              favourites.contains (favourites::keyOf (factory[i])),
                              {} });
    for (size_t i = 0; i < processor.userPresets.size(); ++i)
    {
        const auto& preset = processor.userPresets[i];
        rows.push_back ({ { true, i },
                          preset.name,
                          preset.category,
                          {},
                          favourites.contains (favourites::keyOf (preset)),
                          preset.file });
    }

    // Tags are looked up per preset; a preset with none recorded keeps an empty list.
    for (auto& row : rows)
    {
        const auto& preset =
            row.listed.isUser ? processor.userPresets[row.listed.index] : factory[row.listed.index];
        if (auto tags = presetTags->tagsFor (preset))
            row.tags = *tags;
    }
    // Recording both serials lets followChanges() tell later changes from those this snapshot
    // already holds.
    shownTagSerial = presetTags->serial.load();
    shownPresetSerial = processor.presetSerial.load();
}

void PresetPanel::refresh()
{
    std::vector<size_t> candidates;
    const auto& categories = presetCategories();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        // With 7 categories, filter 3 keeps rows of categories[2], filter 8 favourites and filter
        // 9 user presets.
        const bool keep = filter == 0 ||
                          (filter <= numCategories && row.category == categories[filter - 1]) ||
                          (filter == numCategories + 1 && row.favourite) ||
                          (filter == numCategories + 2 && row.listed.isUser);
        if (keep)
            candidates.push_back (i);
    }

    std::vector<presetsearch::Entry> entries;
    entries.reserve (candidates.size());
    for (const auto i : candidates)
        entries.push_back ({ rows[i].name, rows[i].category, rows[i].tags });

    shown.clear();
    // find() returns positions into entries, which line up with candidates, so each is turned back
    // into an index into rows; its order is the order shown.
    for (const auto position : presetsearch::find (entries, search.getText()))
        shown.push_back (candidates[position]);

    // Previous and next in the header walk this list while a search or filter narrows it.
    if (filter != 0 || search.getText().trim().isNotEmpty())
    {
        std::vector<PresetBrowser::ListedPreset> listed;
        for (const auto i : shown)
            listed.push_back (rows[i].listed);
        browser.setFilteredList (std::move (listed));
    }
    else
    {
        browser.clearFilteredList();
    }

    list.updateContent();
    list.repaint();
    // After every refresh the first shown row is selected, so each keystroke resets the selection.
    if (! shown.empty())
        list.selectRow (0, false, true);
    else
        list.deselectAllRows();
    updateButtons();
}

void PresetPanel::open()
{
    endMode();
    message.clear();
    messageIsError = false;
    // Presets saved, renamed or deleted by another instance since; the header lists them too.
    processor.userPresets = loadUserPresets();
    // The serial is raised before rebuildRows() records it, so the header's followProcessor()
    // refreshes while this panel's timer sees nothing new.
    ++processor.presetSerial;
    rebuildRows();
    refresh();
    setVisible (true);
    toFront (false);
    // Polling for followChanges() lasts until close().
    startTimerHz (4);
    search.grabKeyboardFocus();
    // Selecting the old query lets typing replace it.
    search.selectAll();
}

void PresetPanel::close()
{
    // Stopping the timer first keeps followChanges() from running while hidden; endMode() drops
    // any pending rename or delete.
    stopTimer();
    endMode();
    setVisible (false);
}

void PresetPanel::setQuery (const juce::String& text)
{
    // Set without notification, so refresh() runs once here rather than twice.
    search.setText (text, false);
    refresh();
}

void PresetPanel::setFilter (int index)
{
    // Out-of-range indexes are clamped to the tabs.
    filter = juce::jlimit (0, filters.size() - 1, index);
    for (int i = 0; i < filters.size(); ++i)
        filters[i]->setToggleState (i == filter, juce::dontSendNotification);
    refresh();
}

void PresetPanel::selectRow (int row)
{
    // Out-of-range rows are ignored.
    if (juce::isPositiveAndBelow (row, (int) shown.size()))
    {
        list.selectRow (row);
        list.scrollToEnsureRowIsOnscreen (row);
    }
}

void PresetPanel::loadShown (int row)
{
    if (! juce::isPositiveAndBelow (row, (int) shown.size()))
        return;
    // Loading goes through the browser, so the processor gets the same call as from the header.
    browser.load (rows[shown[(size_t) row]].listed);
}

void PresetPanel::toggleFavourite (int row)
{
    if (! juce::isPositiveAndBelow (row, (int) shown.size()))
        return;
    auto& entry = rows[shown[(size_t) row]];
    // The flag flips locally only after the store reports success; a failure leaves the star as it
    // was and names the file that could not be saved.
    if (! favourites::set (favourites::keyOf (entry.listed.isUser, entry.category, entry.name),
                           ! entry.favourite))
    {
        message = "The favourites could not be saved in " + favourites::file().getFullPathName();
        messageIsError = true;
        repaint();
        return;
    }
    entry.favourite = ! entry.favourite;
    list.repaintRow (row);
}

const PresetPanel::Row* PresetPanel::selectedRow() const
{
    const int row = list.getSelectedRow();
    // Returns a pointer into rows, which a rebuild invalidates, so fields needed afterwards are
    // copied first, as followChanges() does; null when nothing valid is selected.
    return juce::isPositiveAndBelow (row, (int) shown.size()) ? &rows[shown[(size_t) row]] : nullptr;
}

//==============================================================================
void PresetPanel::startRename()
{
    const auto* row = selectedRow();
    // Only user presets can be renamed; a factory or empty selection does nothing.
    if (row == nullptr || ! row->listed.isUser)
        return;
    mode = Mode::renaming;
    message = "New name for \"" + row->name + "\":";
    messageIsError = false;
    renameEditor.setText (row->name, false);
    renameEditor.setVisible (true);
    confirmButton.setButtonText ("Rename");
    // resized() shortens the list to make room for the prompt and the editor.
    resized();
    updateButtons();
    renameEditor.grabKeyboardFocus();
    renameEditor.selectAll();
    repaint();
}

bool PresetPanel::commitRename (const juce::String& newName)
{
    const auto* row = selectedRow();
    // The row is read when the rename is committed; selectedRowsChanged() ends the mode on any
    // selection change, so the rename stays on the row it began on.
    if (mode != Mode::renaming || row == nullptr || ! row->listed.isUser)
        return false;

    // An empty error string means success; on failure the mode stays so the name can be corrected.
    if (auto error = processor.renameUserPreset (row->file, newName); error.isNotEmpty())
    {
        message = "Not renamed: " + error;
        messageIsError = true;
        repaint();
        return false;
    }

    // Rows are matched on the trimmed name; if several user rows share it, the last one ends up
    // selected.
    const auto renamed = newName.trim();
    message.clear();
    messageIsError = false;
    endMode();
    rebuildRows();
    refresh();
    for (size_t i = 0; i < shown.size(); ++i)
        if (rows[shown[i]].listed.isUser && rows[shown[i]].name == renamed)
            selectRow ((int) i);
    return true;
}

void PresetPanel::startDelete()
{
    const auto* row = selectedRow();
    if (row == nullptr || ! row->listed.isUser)
        return;
    mode = Mode::deleting;
    message = "Delete \"" + row->name + "\"? This removes the file " + row->file.getFullPathName();
    messageIsError = false;
    confirmButton.setButtonText ("Delete");
    resized();
    updateButtons();
    repaint();
}

bool PresetPanel::confirmDelete()
{
    const auto* row = selectedRow();
    // Same checks as commitRename(); on failure the mode and message stay for another try or a
    // cancel.
    if (mode != Mode::deleting || row == nullptr || ! row->listed.isUser)
        return false;

    if (auto error = processor.deleteUserPreset (row->file); error.isNotEmpty())
    {
        message = "Not deleted: " + error;
        messageIsError = true;
        repaint();
        return false;
    }
    message.clear();
    messageIsError = false;
    endMode();
    rebuildRows();
    // refresh() selects the first shown row afresh.
    refresh();
    return true;
}

void PresetPanel::showFile()
{
    // Allowed in any mode, but only for a user row whose file still exists.
    if (const auto* row = selectedRow(); row != nullptr && row->listed.isUser && row->file.existsAsFile())
        row->file.revealToUser();
}

void PresetPanel::endMode()
{
    mode = Mode::browsing;
    renameEditor.setVisible (false);
    // An error survives leaving the mode so it stays readable; a plain prompt is cleared.
    if (! messageIsError)
        message.clear();
    // Needed because the list's height depends on the mode and the message.
    resized();
    updateButtons();
    repaint();
}

void PresetPanel::updateButtons()
{
    // Rename and delete need a user row and no pending action; show-file needs only a user row;
    // confirm and cancel show exactly while a mode is active.
    const auto* row = selectedRow();
    const bool user = row != nullptr && row->listed.isUser;
    const bool browsing = mode == Mode::browsing;
    renameButton.setEnabled (user && browsing);
    deleteButton.setEnabled (user && browsing);
    showFileButton.setEnabled (user);
    confirmButton.setVisible (! browsing);
    cancelButton.setVisible (! browsing);
}

//==============================================================================
int PresetPanel::getNumRows()
{
    return (int) shown.size();
}

void PresetPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (! juce::isPositiveAndBelow (row, (int) shown.size()))
        return;
    const auto& entry = rows[shown[(size_t) row]];
    // The row playing now gets the track colour and a bold name; selection draws the accent colour
    // instead.
    const bool current = browser.isCurrent (entry.listed);

    if (selected || current)
    {
        g.setColour (selected ? theme::accent.withAlpha ((juce::uint8) 0x40) : theme::track);
        g.fillRoundedRectangle (
            juce::Rectangle<float> (2.0f, 1.0f, (float) width - 4.0f, (float) height - 2.0f), 6.0f);
    }

    g.setColour (entry.favourite ? juce::Colour (0xffffc95c) : theme::textDim);
    g.setFont (theme::font (16.0f, false));
    g.drawText (star (entry.favourite), 8, 0, 22, height, juce::Justification::centred);

    g.setColour (theme::text);
    g.setFont (theme::font (14.0f, current));
    // The name is as wide as its text plus 4 pixels, capped at 260. For a 100-pixel name x becomes
    // 38 + 104 + 6 = 148, then 192 after a user badge; the category starts at 340 unless the name
    // reaches further.
    const int nameWidth = juce::jmin (260, g.getCurrentFont().getStringWidth (entry.name) + 4);
    g.drawText (entry.name, 38, 0, nameWidth, height, juce::Justification::centredLeft, true);

    int x = 38 + nameWidth + 6;
    if (entry.listed.isUser)
    {
        const juce::Rectangle<float> badge ((float) x, (float) height * 0.5f - 8.0f, 38.0f, 16.0f);
        g.setColour (theme::accent2.withAlpha (0.2f));
        g.fillRoundedRectangle (badge, 8.0f);
        g.setColour (theme::accent2);
        g.setFont (theme::font (10.0f, true));
        g.drawText ("USER", badge, juce::Justification::centred);
        x += 44;
    }

    g.setColour (theme::textDim);
    g.setFont (theme::font (12.0f, false));
    g.drawText (entry.category, juce::jmax (x, 340), 0, 90, height, juce::Justification::centredLeft, true);
    // Tags fill from x = 440 to 8 pixels short of the right edge.
    g.drawText (entry.tags.joinIntoString (", "), 440, 0, width - 448, height,
                juce::Justification::centredLeft, true);
}

void PresetPanel::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    // The first 34 pixels hold the star drawn at x 8 to 30; a click there only toggles the
    // favourite and loads nothing.
    if (event.x < 34)
        return toggleFavourite (row);
    // A click on a row ends a pending rename or delete before loading.
    if (mode != Mode::browsing)
        endMode();
    loadShown (row);
    list.repaint();
}

void PresetPanel::selectedRowsChanged (int)
{
    // A pending rename or delete acts on whatever row is selected when confirmed, so changing the
    // selection cancels it.
    if (mode != Mode::browsing)
        endMode();
    updateButtons();
}

void PresetPanel::timerCallback()
{
    followChanges();
}

void PresetPanel::followChanges()
{
    // A rename or delete being asked keeps its row: the list catches up afterwards.
    if (mode != Mode::browsing)
        return;

    // Presets saved elsewhere meanwhile (the header, the sound designer) move the user presets'
    // places: the rows are made again. Otherwise only tags measured since are taken in.
    const bool presetsChanged = processor.presetSerial.load() != shownPresetSerial;
    // Neither serial moved: nothing to do.
    if (! presetsChanged && presetTags->serial.load() == shownTagSerial)
        return;

    const auto* before = selectedRow();
    // The selection is kept by value, because rebuildRows() invalidates the old row.
    const auto selectedName = before != nullptr ? before->name : juce::String();
    const auto selectedFile = before != nullptr ? before->file : juce::File();
    const bool selectedUser = before != nullptr && before->listed.isUser;
    rebuildRows();
    // Tags only matter to the search, so with presets unchanged and no search text a repaint shows
    // them without touching the selection.
    if (! presetsChanged && search.getText().trim().isEmpty())
    {
        list.repaint();
        return;
    }
    // refresh() reselects row 0; the loop then moves the selection back to the row with the same
    // kind, name and file, the last such match if several.
    refresh();
    for (size_t i = 0; i < shown.size(); ++i)
    {
        const auto& row = rows[shown[i]];
        if (row.listed.isUser == selectedUser && row.name == selectedName && row.file == selectedFile)
            list.selectRow ((int) i);
    }
}

bool PresetPanel::keyPressed (const juce::KeyPress& key)
{
    return handleKey (key);
}

bool PresetPanel::handleKey (const juce::KeyPress& key)
{
    // Escape first leaves a pending rename or delete; only a second press closes the panel.
    if (key == juce::KeyPress::escapeKey)
    {
        if (mode != Mode::browsing)
            endMode();
        else
            close();
        return true;
    }
    // Up and down clamp rather than wrap: with nothing selected (-1), down gives row 0 and up is
    // clamped to 0.
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey)
    {
        const int n = (int) shown.size();
        if (n > 0)
            selectRow (
                juce::jlimit (0, n - 1, list.getSelectedRow() + (key == juce::KeyPress::upKey ? -1 : 1)));
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        // Return loads the selected row and closes; with no selection it is still consumed.
        if (list.getSelectedRow() >= 0)
        {
            loadShown (list.getSelectedRow());
            close();
        }
        return true;
    }
    return false;
}

void PresetPanel::mouseDown (const juce::MouseEvent&)
{
    // A click on the panel's own background keeps it open and the search typing.
    search.grabKeyboardFocus();
}

//==============================================================================
void PresetPanel::paint (juce::Graphics& g)
{
    g.setColour (theme::card);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 10.0f);
    g.setColour (theme::cardEdge);
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 10.0f, 1.0f);

    g.setColour (theme::textDim);
    g.setFont (theme::font (11.0f, true));
    // The count reports shown, after filter and search.
    g.drawText (juce::String ((int) shown.size()) + (shown.size() == 1 ? " preset" : " presets"),
                getWidth() - 130, 96, 114, 16, juce::Justification::centredRight);

    // The message sits in the 48-pixel gap resized() leaves under the list while a message or mode
    // is present.
    if (message.isNotEmpty())
    {
        g.setColour (messageIsError ? theme::danger : theme::text);
        g.setFont (theme::font (12.5f, false));
        g.drawFittedText (message, 16, getHeight() - 84, getWidth() - 32, 34,
                          juce::Justification::centredLeft, 2, 0.8f);
    }
}

void PresetPanel::resized()
{
    search.setBounds (16, 14, getWidth() - 120, 32);
    closeButton.setBounds (getWidth() - 96, 14, 80, 32);

    // Each filter as wide as its name (in the tabs' font) plus an equal share of the room left.
    const auto tabFont = theme::font (12.0f, true);
    const int n = filters.size();
    int textWidth = 0;
    for (auto* tab : filters)
        textWidth += tabFont.getStringWidth (tab->getButtonText());
    // Spare room is split evenly. At width 900 with 10 tabs whose names measure 500 pixels, spare
    // = (900 - 32 - 36 - 500) / 10 = 33, so each tab is its text plus 33; when names overflow,
    // spare is 0.
    const int spare = juce::jmax (0, getWidth() - 32 - 4 * (n - 1) - textWidth) / juce::jmax (1, n);
    int x = 16;
    for (auto* tab : filters)
    {
        const int w = tabFont.getStringWidth (tab->getButtonText()) + spare;
        tab->setBounds (x, 58, w, 28);
        x += w + 4;
    }

    const int bottom = getHeight() - 44;
    // At height 600 the buttons sit at y 556, and a message or mode ends the list at 508, above
    // the message drawn from 516.
    list.setBounds (8, 116, getWidth() - 16,
                    bottom - 116 - (message.isNotEmpty() || mode != Mode::browsing ? 48 : 8));

    renameButton.setBounds (16, bottom, 96, 30);
    deleteButton.setBounds (118, bottom, 96, 30);
    showFileButton.setBounds (220, bottom, 96, 30);
    renameEditor.setBounds (330, bottom, getWidth() - 330 - 200, 30);
    confirmButton.setBounds (getWidth() - 190, bottom, 84, 30);
    cancelButton.setBounds (getWidth() - 100, bottom, 84, 30);
}
