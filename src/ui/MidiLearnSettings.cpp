#include "ui/MidiLearnSettings.h"

#include "ui/Theme.h"

namespace ui
{
MidiLearnSettings::MidiLearnSettings (MidiLearn& l) : learn (l)
{
    list.setMultiLine (true, false);
    list.setReadOnly (true);
    list.setCaretVisible (false);
    list.setScrollbarsShown (true);
    list.setFont (theme::font (13.0f, false));
    list.setColour (juce::TextEditor::backgroundColourId, theme::track);
    list.setColour (juce::TextEditor::textColourId, theme::text);
    list.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    list.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    list.setTitle ("Learned MIDI controllers");
    addAndMakeVisible (list);

    clearButton.onClick = [this]
    {
        learn.clearAll();
        refresh();
    };
    addAndMakeVisible (clearButton);
    refresh();
}

void MidiLearnSettings::refresh()
{
    const auto mappings = learn.getMappings();
    juce::StringArray lines;
    for (const auto& m : mappings)
        lines.add ("CC " + juce::String (m.controller) + "    " + m.parameter->getName (64));
    if (lines.isEmpty())
        lines.add ("None yet. Right-click a control and choose \"Learn MIDI CC\", then move a knob "
                   "or slider on your controller.");
    list.setText (lines.joinIntoString ("\n"), false);
    clearButton.setEnabled (! mappings.empty());
}

void MidiLearnSettings::paint (juce::Graphics& g)
{
    theme::paintSettingsCard (g, getLocalBounds(), "MIDI controllers");
}

void MidiLearnSettings::resized()
{
    clearButton.setBounds (getWidth() - 24 - 90, 10, 90, 26);
    list.setBounds (24, 44, getWidth() - 48, getHeight() - 58);
}
} // namespace ui
