/*
 * Wires undo, redo and an A/B sound compare with a copy menu to the processor; every click is
 * forwarded to it. addTo styles the buttons, adds them to a parent view and forces a first
 * refresh, and layout places them at fixed header coordinates. refresh rereads the processor's
 * history and active slot, skipping all work unless the history serial or slot changed since the
 * last call or it is forced.
 */
#include "ui/HistoryControls.h"

#include "plugin/PluginProcessor.h"
#include "ui/Theme.h"

HistoryControls::HistoryControls (VelmoraProcessor& p) : processor (p)
{
    undoButton.setButtonText (juce::String::fromUTF8 ("\xe2\x86\xb6")); // anticlockwise arrow
    redoButton.setButtonText (juce::String::fromUTF8 ("\xe2\x86\xb7"));
    slotMenuButton.setButtonText (juce::String::fromUTF8 ("\xe2\x96\xbe"));
    undoButton.setTitle ("Undo");
    redoButton.setTitle ("Redo");
    slotA.setTitle ("Sound A");
    slotB.setTitle ("Sound B");
    slotMenuButton.setTitle ("A/B options");
    slotA.setTooltip ("Compare: sound A");
    slotB.setTooltip ("Compare: sound B, a copy of A to change freely");
    slotMenuButton.setTooltip ("Copy A to B, or B to A");

    undoButton.onClick = [this] { processor.undo(); };
    redoButton.onClick = [this] { processor.redo(); };
    slotA.onClick = [this] { processor.selectSlot (0); };
    slotB.onClick = [this] { processor.selectSlot (1); };
    slotMenuButton.onClick = [this]
    {
        juce::PopupMenu menu;
        menu.addItem (copyAToB, "Copy A to B");
        menu.addItem (copyBToA, "Copy B to A");
        // The menu runs asynchronously, and the chosen item is handled in the callback rather than
        // here.
        menu.showMenuAsync (
            juce::PopupMenu::Options().withTargetComponent (&slotMenuButton),
            [this, alive = juce::Component::SafePointer<juce::Component> (&slotMenuButton)] (int item)
            {
                if (alive != nullptr) // the editor may have closed with the menu open
                    runMenuItem (item);
            });
    };
}

void HistoryControls::addTo (juce::Component& view)
{
    for (auto* b : { &undoButton, &redoButton, &slotA, &slotB, &slotMenuButton })
    {
        b->setColour (juce::TextButton::buttonColourId, theme::card);
        b->setColour (juce::TextButton::buttonOnColourId, theme::accent);
        b->setWantsKeyboardFocus (false);
        view.addAndMakeVisible (b);
    }
    refresh (true);
}

void HistoryControls::layout()
{
    undoButton.setBounds (830, 14, 28, 28);
    redoButton.setBounds (862, 14, 28, 28);
    slotA.setBounds (900, 14, 26, 28);
    slotB.setBounds (928, 14, 26, 28);
    slotMenuButton.setBounds (956, 14, 22, 28);
}

// Only the A/B trio is toggled; undo and redo stay visible.
void HistoryControls::setSlotsVisible (bool visible)
{
    for (auto* b : { &slotA, &slotB, &slotMenuButton })
        b->setVisible (visible);
}

void HistoryControls::runMenuItem (int item)
{
    // Copies between slot 0 (A) and slot 1 (B). A result matching neither item, such as a
    // dismissed menu, copies nothing.
    if (item == copyAToB)
        processor.copySlot (0, 1);
    else if (item == copyBToA)
        processor.copySlot (1, 0);
    // Forced, so the buttons are rebuilt even when the serial and slot read the same as before the
    // copy.
    refresh (true);
}

void HistoryControls::refresh (bool force)
{
    const int serial = processor.historySerial.load();
    const int slot = processor.getActiveSlot();
    // The cached serial and slot make repeated calls cheap: the buttons are touched only when
    // history or the active slot has moved.
    if (! force && serial == lastSerial && slot == lastSlot)
        return;
    lastSerial = serial;
    lastSlot = slot;

    const auto& history = processor.history;
    undoButton.setEnabled (history.canUndo());
    redoButton.setEnabled (history.canRedo());
    // Each tooltip names the step that would be undone or redone, using the label history keeps
    // for it.
    undoButton.setTooltip (history.canUndo() ? "Undo: " + history.undoLabel()
                                             : juce::String ("Nothing to undo"));
    redoButton.setTooltip (history.canRedo() ? "Redo: " + history.redoLabel()
                                             : juce::String ("Nothing to redo"));
    slotA.setToggleState (slot == 0, juce::dontSendNotification);
    slotB.setToggleState (slot == 1, juce::dontSendNotification);
}
