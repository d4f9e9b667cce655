/*
 * Gives parameter-bound knobs and choice boxes a right-click menu, a tooltip naming the parameter
 * and its value, and an outline while MIDI learn waits. A right-click goes through showMenu to
 * createMenu, which prefers the menu the editor's host offers for the parameter and adds MIDI
 * learn items to it; with nothing to add it shows the host's native menu itself. Without a host
 * menu, createOwnMenu builds the plug-in's own items. The enclosing HelpPresenter, found up the
 * component tree, lends the MIDI learn and shows the help. A test hook, kept in a function-local
 * static, can take menus in place of showing them.
 */
#include "ui/AutomationControls.h"

#include "ui/HostTexts.h"
#include "ui/Theme.h"

namespace automation
{
namespace
{
// While this holds a function, showMenu hands each menu to it instead of opening it.
std::function<void (const juce::PopupMenu&, juce::Component&)>& menuShowerForTesting()
{
    static std::function<void (const juce::PopupMenu&, juce::Component&)> shower;
    return shower;
}

// Null when no HelpPresenter encloses the control or the one found lends no MIDI learn.
MidiLearn* midiLearnFor (const juce::Component& control)
{
    auto* presenter = control.findParentComponentOfClass<HelpPresenter>();
    return presenter != nullptr ? presenter->getMidiLearn() : nullptr;
}

juce::String tooltipFor (const juce::Component& control, const juce::RangedAudioParameter& param)
{
    // The name is cut to 64 characters; a learned parameter then gets " (CC 74)" appended, with
    // its own controller number.
    auto text = param.getName (64) + ": " + param.getCurrentValueAsText();
    if (auto* learn = midiLearnFor (control))
    {
        // Waiting wins over an existing assignment, so a parameter being relearned shows only the
        // waiting note.
        if (learn->isLearning (param))
            text << " (waiting for a MIDI CC)";
        else if (const int cc = learn->controllerFor (param); cc != MidiLearn::none)
            text << " (CC " << cc << ")";
    }
    return text;
}

void paintLearning (juce::Component& control, const juce::RangedAudioParameter* param, juce::Graphics& g)
{
    // Drawn only while this very parameter is the one waiting, so other controls stay plain.
    auto* learn = param != nullptr ? midiLearnFor (control) : nullptr;
    if (learn == nullptr || ! learn->isLearning (*param))
        return;
    g.setColour (theme::accent);
    g.drawRoundedRectangle (control.getLocalBounds().toFloat().reduced (1.0f), 6.0f, 2.0f);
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
    // Kept for the whole click, so the drag and release that follow a menu-opening press never
    // reach juce::Slider and move the value.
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
    // Sensitivity and the value bubble are set before the base class takes the press, so they
    // apply to this drag.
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
    // Controls without a parameter keep JUCE's ordinary tooltip.
    return param != nullptr ? tooltipFor (*this, *param) : juce::Slider::getTooltip();
}

void Slider::paintOverChildren (juce::Graphics& g)
{
    paintLearning (*this, param, g);
}

void ComboBox::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() && param != nullptr)
    {
        showMenu (*this, *param);
        // Returning before the base class keeps the box's own item list from opening under the
        // menu.
        return;
    }
    juce::ComboBox::mouseDown (e);
}

juce::String ComboBox::getTooltip()
{
    return param != nullptr ? tooltipFor (*this, *param) : juce::ComboBox::getTooltip();
}

void ComboBox::paintOverChildren (juce::Graphics& g)
{
    paintLearning (*this, param, g);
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
    // getDefaultValue is normalised (0 to 1), the range setValueNotifyingHost takes.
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
    // Items capture the pointer and run later, when the user picks one after this function has
    // returned.
    menu.addItem (hosttexts::selectForAutomation(), [p] { selectForAutomation (*p); });
    menu.addItem ("Reset to default", [p] { resetToDefault (*p); });
    if (auto* learn = presenter != nullptr ? presenter->getMidiLearn() : nullptr)
        addMidiLearnItems (menu, param, *learn);
    menu.addSeparator();
    menu.addItem ("How to automate this knob...",
                  [name, view, hasPresenter = presenter != nullptr]
                  {
                      // If a presenter was given but its view has since gone, the item does
                      // nothing rather than falling back to the message box.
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
                      // No callback: the box only informs.
                      juce::AlertWindow::showAsync (options, nullptr);
                  });
    return menu;
}

void addMidiLearnItems (juce::PopupMenu& menu, juce::RangedAudioParameter& param, MidiLearn& learn)
{
    // The processor's MIDI learn and parameters outlive every menu its editor opens.
    auto* p = &param;
    auto* l = &learn;
    menu.addSeparator();
    // Learn or cancel, never both; "Forget" is added whenever a controller is assigned, even while
    // relearning.
    if (learn.isLearning (param))
        menu.addItem ("Cancel MIDI learn", [l] { l->cancelLearning(); });
    else
        menu.addItem ("Learn MIDI CC", [l, p] { l->learn (*p); });
    if (const int cc = learn.controllerFor (param); cc != MidiLearn::none)
        menu.addItem ("Forget CC " + juce::String (cc), [l, p] { l->forget (*p); });
}

std::optional<juce::PopupMenu> createMenu (juce::Component& control, juce::RangedAudioParameter& param)
{
    auto* presenter = control.findParentComponentOfClass<HelpPresenter>();
    // Only an enclosing editor whose host context offers a menu for this parameter leads to the
    // host's menu; every other case falls through to the plug-in's own menu.
    if (auto* editor = control.findParentComponentOfClass<juce::AudioProcessorEditor>())
    {
        if (auto* host = editor->getHostContext())
        {
            if (auto hostMenu = host->getContextMenuForParameter (&param))
            {
                auto* learn = presenter != nullptr ? presenter->getMidiLearn() : nullptr;
                if (learn == nullptr)
                {
                    // The native menu opens at the mouse, whose screen position is converted to
                    // the editor's coordinates.
                    const auto screen = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
                    hostMenu->showNativeMenu (editor->getLocalPoint (nullptr, screen).roundToInt());
                    return std::nullopt;
                }
                // The host's items as it offers them, then learning, which only the plug-in can do.
                auto menu = hostMenu->getEquivalentPopupMenu();
                addMidiLearnItems (menu, param, *learn);
                return menu;
            }
        }
    }
    return createOwnMenu (param, presenter);
}

void showMenu (juce::Component& control, juce::RangedAudioParameter& param)
{
    // An empty result means createMenu has already shown the host's native menu, so nothing more
    // is done.
    if (auto menu = createMenu (control, param))
    {
        // The test hook receives the menu in place of it being shown.
        if (menuShowerForTesting())
            return menuShowerForTesting() (*menu, control);
        menu->showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control));
    }
}

void setMenuShowerForTesting (std::function<void (const juce::PopupMenu&, juce::Component&)> shower)
{
    // Moving in an empty function turns the hook off, so menus are shown again.
    menuShowerForTesting() = std::move (shower);
}
} // namespace automation
