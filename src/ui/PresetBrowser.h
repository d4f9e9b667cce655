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

    static constexpr const char* userHeading = "Your sounds";

    VelmoraProcessor& processor;
    juce::OwnedArray<ui::TabButton> categoryTabs;
    int currentCategory = 0;
    std::vector<ListedPreset> listedPresets;
    juce::ComboBox presetBox;
    juce::TextButton prevButton{ "<" }, nextButton{ ">" }, savePresetButton{ "Save" };
    int lastPresetSerial = 0;
    int shownPosition = -1;     // the listed entry the box shows, or -1
    bool shownModified = false; // the box marks the sound as changed from its preset ("Name *")
    juce::String markedText;

private:
    void openSaveDialog();

    int lastParameterChanges = 0, framesSinceMarkCheck = 0;

    OpenSaveDialog onOpenSave;
};
