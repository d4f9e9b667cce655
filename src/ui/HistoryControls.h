#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VelmoraProcessor;

/** The header's undo and redo buttons and the A/B compare slots. The buttons are children of the
    view that owns them; refresh() brings them in line with the processor's history and slots. */
class HistoryControls
{
public:
    explicit HistoryControls (VelmoraProcessor&);

    void addTo (juce::Component& view);
    void layout();
    void setSlotsVisible (bool visible);

    /** Updates enabled states, tooltips and the lit slot when anything changed. */
    void refresh (bool force = false);

    /** The A/B menu's commands, by item id. */
    enum MenuItem
    {
        copyAToB = 1,
        copyBToA = 2
    };
    void runMenuItem (int item);

    VelmoraProcessor& processor;
    juce::TextButton undoButton, redoButton;
    juce::TextButton slotA{ "A" }, slotB{ "B" }, slotMenuButton;

private:
    int lastSerial = -1, lastSlot = -1;
};
