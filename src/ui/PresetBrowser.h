#pragma once

#include "ui/HeaderButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class VelmoraProcessor;

/** The header's preset browser: category tabs, the preset box with previous and next, and Save.
    It lists a category's factory presets, then its user presets, loads the chosen one with glides
    and follows the processor's current sound when that changes elsewhere. Its controls are
    children of the view that owns it. */
class PresetBrowser
{
public:
    struct ListedPreset
    {
        bool isUser = false;
        size_t index = 0; // into factoryPresets() or the processor's userPresets
    };

    using OpenSaveDialog = std::function<void (const juce::String& name, const juce::String& category)>;

    /** The header's preset box: a click on the name opens the browser panel, the arrow at its
        right the drop-down list as before. A user preset is marked with a "USER" badge. */
    class NameBox : public juce::ComboBox
    {
    public:
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paintOverChildren (juce::Graphics&) override;

        static constexpr int arrowWidth = 26;
        std::function<void()> onNameClick;
        bool userBadge = false;

    private:
        bool nameClicked = false;
    };

    PresetBrowser (VelmoraProcessor&, OpenSaveDialog);

    /** Builds the tabs, buttons and box and adds them to the view. */
    void addTo (juce::Component& view);

    void layout();
    void setHeaderControlsVisible (bool visible);

    /** Shows one category; loads its first entry when asked. */
    void selectCategory (int index, bool loadFirst);

    /** Brings the browser in line with the processor's current sound. */
    void updatePresetDisplay();

    /** Refreshes when the processor's sound changed since the last refresh. */
    void followProcessor();

    void loadEntry (size_t position);
    void stepBy (int delta); // -1: previous, +1: next, wrapping

    /** Loads a factory or user preset with glides. */
    void load (ListedPreset entry);

    /** Whether the entry is the sound playing now (a factory preset by its program, one of
        yours by name and category). */
    bool isCurrent (ListedPreset entry) const;

    /** While the browser panel narrows the list, previous and next walk that list instead. */
    void setFilteredList (std::vector<ListedPreset> list);
    void clearFilteredList();
    const std::vector<ListedPreset>* getFilteredList() const { return filtering ? &filteredList : nullptr; }

    static constexpr const char* userHeading = "Your sounds";

    VelmoraProcessor& processor;
    juce::OwnedArray<ui::TabButton> categoryTabs;
    int currentCategory = 0;
    std::vector<ListedPreset> listedPresets;
    NameBox presetBox;
    juce::TextButton prevButton{ "<" }, nextButton{ ">" }, savePresetButton{ "Save" };
    int lastPresetSerial = 0;
    int shownPosition = -1;     // the listed entry the box shows, or -1
    bool shownModified = false; // the box marks the sound as changed from its preset ("Name *")
    juce::String markedText;

private:
    void openSaveDialog();

    std::vector<ListedPreset> filteredList;
    bool filtering = false;

    int lastParameterChanges = 0, framesSinceMarkCheck = 0;

    OpenSaveDialog onOpenSave;
};
