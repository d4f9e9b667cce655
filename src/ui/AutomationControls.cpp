#include "ui/AutomationControls.h"

namespace automation
{
namespace
{
juce::String tooltipFor (const juce::RangedAudioParameter* param)
{
    if (param == nullptr)
        return {};
    return param->getName (64) + ": " + param->getCurrentValueAsText();
}
} // namespace

Slider::Slider() : Slider (RotaryHorizontalVerticalDrag, TextBoxBelow) {}

Slider::Slider (SliderStyle style, TextEntryBoxPosition textBox) : juce::Slider (style, textBox)
{
    // Ctrl (Cmd) makes a drag finer instead of switching to velocity-sensitive dragging.
    setVelocityModeParameters (1.0, 1, 0.0, false);
}

void Slider::mouseDown (const juce::MouseEvent& e)
{
    menuClick = e.mods.isPopupMenu() && param != nullptr;
    if (menuClick)
    {
        showMenu (*this, *param);
        return;
    }

    // Ctrl (Cmd on macOS) at the start of a drag makes it five times finer.
    setMouseDragSensitivity (e.mods.isCommandDown() ? 1250 : 250);
    juce::Slider::mouseDown (e);
}

void Slider::mouseDrag (const juce::MouseEvent& e)
{
    if (! menuClick)
        juce::Slider::mouseDrag (e);
}

void Slider::mouseUp (const juce::MouseEvent& e)
{
    if (menuClick)
    {
        menuClick = false;
        return;
    }
    juce::Slider::mouseUp (e);
}

juce::String Slider::getTooltip()
{
    return param != nullptr ? tooltipFor (param) : juce::Slider::getTooltip();
}

void ComboBox::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() && param != nullptr)
    {
        showMenu (*this, *param);
        return;
    }
    juce::ComboBox::mouseDown (e);
}

juce::String ComboBox::getTooltip()
{
    return param != nullptr ? tooltipFor (param) : juce::ComboBox::getTooltip();
}

void selectForAutomation (juce::RangedAudioParameter& param)
{
    param.beginChangeGesture();
    param.setValueNotifyingHost (param.getValue());
    param.endChangeGesture();
}

void resetToDefault (juce::RangedAudioParameter& param)
{
    param.beginChangeGesture();
    param.setValueNotifyingHost (param.getDefaultValue());
    param.endChangeGesture();
}

juce::String helpTitle (const juce::String& parameterName)
{
    return "Automate \"" + parameterName + "\" in FL Studio";
}

juce::String helpMessage()
{
    return juce::StringArray (
               { "1. Right-click the knob and choose \"Select for FL automation\" (or just move the knob).",
                 "2. In FL Studio's top menu choose Tools > Last tweaked > Create automation clip.",
                 "3. A clip appears in the Playlist. Draw the curve to drive the knob up and down; "
                 "the knob follows the clip while the song plays.",
                 "",
                 "Tip: Tools > Last tweaked > Link to controller connects a knob on your MIDI keyboard." })
        .joinIntoString ("\n");
}

juce::PopupMenu createOwnMenu (juce::RangedAudioParameter& param)
{
    const auto name = param.getName (64);
    auto* p = &param; // the parameter tree outlives every menu its editor opens

    juce::PopupMenu menu;
    menu.addSectionHeader (name);
    menu.addItem ("Select for FL automation (Last tweaked)", [p] { selectForAutomation (*p); });
    menu.addItem ("Reset to default", [p] { resetToDefault (*p); });
    menu.addSeparator();
    menu.addItem ("How to automate this knob...",
                  [name]
                  {
                      const auto options = juce::MessageBoxOptions()
                                               .withIconType (juce::MessageBoxIconType::InfoIcon)
                                               .withTitle (helpTitle (name))
                                               .withMessage (helpMessage())
                                               .withButton ("OK");
                      juce::AlertWindow::showAsync (options, nullptr);
                  });
    return menu;
}

void showMenu (juce::Component& control, juce::RangedAudioParameter& param)
{
    if (auto* editor = control.findParentComponentOfClass<juce::AudioProcessorEditor>())
    {
        if (auto* host = editor->getHostContext())
        {
            if (auto hostMenu = host->getContextMenuForParameter (&param))
            {
                const auto screen = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
                hostMenu->showNativeMenu (editor->getLocalPoint (nullptr, screen).roundToInt());
                return;
            }
        }
    }

    createOwnMenu (param).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control));
}
} // namespace automation
