#include "ui/AutomationControls.h"

#include "ui/HostTexts.h"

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

    // While dragged, a bubble beside the control shows its value text, in the view (so in its
    // look and scale); it goes on release.
    if (auto* view = dynamic_cast<juce::Component*> (findParentComponentOfClass<HelpPresenter>()))
        setPopupDisplayEnabled (true, false, view);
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

juce::PopupMenu createOwnMenu (juce::RangedAudioParameter& param, HelpPresenter* presenter)
{
    const auto name = param.getName (64);
    auto* p = &param; // the parameter tree outlives every menu its editor opens
    // The presenter is the editor's view; the menu runs asynchronously and may outlive it.
    juce::Component::SafePointer<juce::Component> view (dynamic_cast<juce::Component*> (presenter));

    juce::PopupMenu menu;
    menu.addSectionHeader (name);
    menu.addItem (hosttexts::selectForAutomation(), [p] { selectForAutomation (*p); });
    menu.addItem ("Reset to default", [p] { resetToDefault (*p); });
    menu.addSeparator();
    menu.addItem ("How to automate this knob...",
                  [name, view, hasPresenter = presenter != nullptr]
                  {
                      if (hasPresenter)
                      {
                          if (auto* shown = dynamic_cast<HelpPresenter*> (view.getComponent()))
                              shown->showAutomationHelp (hosttexts::helpTitle (name),
                                                         hosttexts::helpMessage());
                          return;
                      }
                      const auto options = juce::MessageBoxOptions()
                                               .withIconType (juce::MessageBoxIconType::InfoIcon)
                                               .withTitle (hosttexts::helpTitle (name))
                                               .withMessage (hosttexts::helpMessage())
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

    createOwnMenu (param, control.findParentComponentOfClass<HelpPresenter>())
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control));
}
} // namespace automation
