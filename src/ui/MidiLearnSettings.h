#pragma once

#include "core/MidiLearn.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
/** The "MIDI controllers" card under the settings: every learned controller with the parameter it
    moves, and "Clear all". It covers its whole card, so a click on it never reaches the scrim that
    closes the overlay. */
class MidiLearnSettings : public juce::Component
{
public:
    explicit MidiLearnSettings (MidiLearn&);

    /** Lists the mappings again. */
    void refresh();

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TextEditor list;
    juce::TextButton clearButton{ "Clear all" };

    static constexpr int preferredHeight = 132;

private:
    MidiLearn& learn;
};
} // namespace ui
