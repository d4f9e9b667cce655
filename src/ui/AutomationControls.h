#pragma once

#include "core/MidiLearn.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

/** Knobs and choice boxes whose right-click opens a parameter menu: the host's when it offers
    one, else the plug-in's own automation menu. */
namespace automation
{
class Slider : public juce::Slider
{
public:
    Slider();
    Slider (SliderStyle, TextEntryBoxPosition);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The parameter's name and value text, so hovering shows what the knob holds, and its
        learned MIDI controller. */
    juce::String getTooltip() override;

    /** An outline while the control waits to learn a MIDI controller. */
    void paintOverChildren (juce::Graphics&) override;

    juce::RangedAudioParameter* param = nullptr;

private:
    bool menuClick = false;
};

class ComboBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    void mouseDown (const juce::MouseEvent&) override;
    juce::String getTooltip() override;
    void paintOverChildren (juce::Graphics&) override;

    juce::RangedAudioParameter* param = nullptr;
};

/** What encloses the controls: it shows the automation help in the editor's own look and lends
    the instance's MIDI learn. */
struct HelpPresenter
{
    virtual ~HelpPresenter() = default;
    virtual void showAutomationHelp (const juce::String& title, const juce::String& message) = 0;
    virtual MidiLearn* getMidiLearn() { return nullptr; }
};

/** Opens the parameter menu for a control, asynchronously: see createMenu. */
void showMenu (juce::Component& control, juce::RangedAudioParameter& param);

/** Tests without a display see the menus a right-click would show here instead; empty restores
    showing them. */
void setMenuShowerForTesting (std::function<void (const juce::PopupMenu&, juce::Component&)>);

/** The menu a control's right-click shows. Where the enclosing editor's host offers a parameter
    menu, that menu's items followed by the MIDI learn items; without MIDI learn to add, nothing
    (the host's native menu is shown instead). Elsewhere the plug-in's own menu. */
std::optional<juce::PopupMenu> createMenu (juce::Component& control, juce::RangedAudioParameter& param);

/** The plug-in's own menu: name heading, "Select for automation (last touched)" (FL Studio's
    wording inside FL Studio), "Reset to default", the MIDI learn items when the presenter lends a
    MIDI learn, a separator and the help item, which the presenter shows (a plain message box
    without one). */
juce::PopupMenu createOwnMenu (juce::RangedAudioParameter& param, HelpPresenter* presenter = nullptr);

/** "Learn MIDI CC" (or "Cancel MIDI learn" while this parameter waits for one) and, once learned,
    "Forget CC n", after a separator. */
void addMidiLearnItems (juce::PopupMenu& menu, juce::RangedAudioParameter& param, MidiLearn& learn);

/** Touches the parameter in one gesture without changing it, so the host marks it last tweaked. */
void selectForAutomation (juce::RangedAudioParameter& param);

/** Sets the parameter to its default in one gesture. */
void resetToDefault (juce::RangedAudioParameter& param);

} // namespace automation
