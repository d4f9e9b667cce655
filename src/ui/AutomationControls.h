#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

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

    /** The parameter's name and value text, so hovering shows what the knob holds. */
    juce::String getTooltip() override;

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

    juce::RangedAudioParameter* param = nullptr;
};

/** What encloses the controls and can show the automation help in the editor's own look. */
struct HelpPresenter
{
    virtual ~HelpPresenter() = default;
    virtual void showAutomationHelp (const juce::String& title, const juce::String& message) = 0;
};

/** Opens the parameter menu for a control: the host's native one when the enclosing editor's
    host provides it, else the own menu, asynchronously. */
void showMenu (juce::Component& control, juce::RangedAudioParameter& param);

/** The plug-in's own menu: name heading, "Select for automation (last touched)" (FL Studio's
    wording inside FL Studio), "Reset to default", a separator and the help item, which the
    presenter shows (a plain message box without one). */
juce::PopupMenu createOwnMenu (juce::RangedAudioParameter& param, HelpPresenter* presenter = nullptr);

/** Touches the parameter in one gesture without changing it, so the host marks it last tweaked. */
void selectForAutomation (juce::RangedAudioParameter& param);

/** Sets the parameter to its default in one gesture. */
void resetToDefault (juce::RangedAudioParameter& param);

} // namespace automation
