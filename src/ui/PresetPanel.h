#pragma once

#include "plugin/PresetTags.h"
#include "ui/HeaderButtons.h"
#include "ui/PresetBrowser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class VelmoraProcessor;

/** The preset browser's panel over the page: a search field, filters (All, each category,
    Favourites, Your sounds) and the list of presets with their stars, categories and measured
    tags. Typing filters as you type; Up and Down move, Return loads the chosen preset (with
    glides) and closes, Escape closes, a click on a row loads it. Your own presets can be renamed,
    deleted and shown in the file manager from here. */
class PresetPanel : public juce::Component,
                    private juce::ListBoxModel,
                    private juce::Timer,
                    private juce::KeyListener
{
public:
    PresetPanel (VelmoraProcessor&, PresetBrowser&);
    ~PresetPanel() override;

    /** Shows the panel with the search field focused; every preset is listed afresh. */
    void open();
    void close();

    /** Sets the search text and lists what it finds (as typing does). */
    void setQuery (const juce::String& text);
    void setFilter (int index);

    /** One preset of the list. */
    struct Row
    {
        PresetBrowser::ListedPreset listed;
        juce::String name, category;
        juce::StringArray tags;
        bool favourite = false;
        juce::File file; // where one of yours was read from
    };

    const std::vector<Row>& getRows() const noexcept { return rows; }
    /** Positions in getRows() of the presets shown, in list order. */
    const std::vector<size_t>& getShown() const noexcept { return shown; }
    int getSelectedRow() const { return list.getSelectedRow(); }
    void selectRow (int row);

    /** Loads the preset of a shown row with glides. */
    void loadShown (int row);
    void toggleFavourite (int row);

    /** Your presets: rename, delete (after "Delete" is pressed a second time), show the file.
        Each failure is shown in the panel and leaves the file as it was. */
    void startRename();
    bool commitRename (const juce::String& newName);
    void startDelete();
    bool confirmDelete();
    void showFile();

    /** What the panel's timer does: takes in tags measured since, and makes the rows again when
        presets were saved, renamed or deleted elsewhere (not while a rename or delete asks). */
    void followChanges();

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    /** Escape, Up, Down and Return, from the panel or its search field. */
    bool handleKey (const juce::KeyPress&);
    void mouseDown (const juce::MouseEvent&) override;

    static constexpr const char* filterNames[] = { "All", "Favourites", "Your sounds" };

    juce::TextEditor search;
    juce::OwnedArray<ui::TabButton> filters;
    juce::ListBox list{ "Presets", this };
    juce::TextButton renameButton{ "Rename..." }, deleteButton{ "Delete..." }, showFileButton{ "Show file" },
        closeButton{ "Close" };
    juce::TextEditor renameEditor;
    juce::TextButton confirmButton{ "Rename" }, cancelButton{ "Cancel" };
    juce::String message; // the last failure, or what a confirmation asks
    bool messageIsError = false;

    enum class Mode
    {
        browsing,
        renaming,
        deleting
    };
    Mode mode = Mode::browsing;

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void timerCallback() override;
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return handleKey (key); }

    void rebuildRows();
    void refresh();
    void updateButtons();
    void endMode();
    const Row* selectedRow() const;

    VelmoraProcessor& processor;
    PresetBrowser& browser;
    juce::SharedResourcePointer<PresetTags> presetTags;
    std::vector<Row> rows;
    std::vector<size_t> shown;
    int filter = 0; // 0 All, 1..7 the categories, 8 Favourites, 9 Your sounds
    int shownTagSerial = -1;
    int shownPresetSerial = -1; // the processor's preset serial when the rows were made
};
