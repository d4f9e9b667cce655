// Knobs, boxes and the MONO switch move their parameters and follow them; the right-click
// menus act on the parameter with the gestures a host sees.
#include "support/EditorHarness.h"

#include "ui/AutomationControls.h"
#include "ui/HostTexts.h"

namespace
{
/** Counts what a host hears of one parameter. */
struct HostEar : juce::AudioProcessorListener
{
    explicit HostEar (int index) : watched (index) {}

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        changes += index == watched ? 1 : 0;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        begins += index == watched ? 1 : 0;
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        ends += index == watched ? 1 : 0;
    }

    int watched, changes = 0, begins = 0, ends = 0;
};

/** A host that offers its own parameter menu and records where it was asked to show it. */
struct MenuHost : juce::AudioProcessorEditorHostContext
{
    struct Menu : juce::HostProvidedContextMenu
    {
        Menu (MenuHost& h, const juce::AudioProcessorParameter* p) : host (h), param (p) {}
        juce::PopupMenu getEquivalentPopupMenu() const override { return {}; }
        void showNativeMenu (juce::Point<int>) const override { host.shownFor.push_back (param); }

        MenuHost& host;
        const juce::AudioProcessorParameter* param;
    };

    std::unique_ptr<juce::HostProvidedContextMenu>
    getContextMenuForParameter (const juce::AudioProcessorParameter* p) const override
    {
        return std::make_unique<Menu> (const_cast<MenuHost&> (*this), p);
    }

    mutable std::vector<const juce::AudioProcessorParameter*> shownFor;
};

/** Runs the action of the menu item with this text, as choosing it would. */
void choose (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text && it.getItem().action != nullptr)
            return it.getItem().action();
    throw std::runtime_error ("no menu item " + text.toStdString());
}
} // namespace

TEST_F (EditorTest, DraggingAKnobMovesItsParameterAndTheKnobFollowsTheParameter)
{
    auto& v = open().view;
    auto& cutoff = knobFor (v, "cutoff").slider;
    const float before = plain ("cutoff");

    HostEar ear (param ("cutoff").getParameterIndex());
    processor->addListener (&ear);
    const auto centre = cutoff.getLocalBounds().getCentre().toFloat();
    dragComponent (cutoff, centre, { 0.0f, -60.0f }, juce::ModifierKeys::leftButtonModifier);
    processor->removeListener (&ear);

    const float raised = plain ("cutoff");
    EXPECT_GT (raised, before * 1.5f);
    EXPECT_EQ (ear.begins, 1);
    EXPECT_EQ (ear.ends, 1);
    EXPECT_GT (ear.changes, 0);

    // Ctrl-drag moves five times less for the same distance.
    setPlain ("resonance", 0.0f);
    auto& reso = knobFor (v, "resonance").slider;
    dragComponent (reso, centre, { 0.0f, -50.0f }, juce::ModifierKeys::leftButtonModifier);
    const float coarse = plain ("resonance");
    setPlain ("resonance", 0.0f);
    dragComponent (
        reso, centre, { 0.0f, -50.0f },
        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier));
    EXPECT_NEAR (plain ("resonance"), coarse / 5.0f, coarse * 0.02f);

    // The other way: a host (or a preset) moves the parameter, the knob shows it.
    setPlain ("cutoff", 440.0f);
    EXPECT_NEAR (cutoff.getValue(), 440.0, 0.5);
    EXPECT_EQ (cutoff.getTextFromValue (cutoff.getValue()), param ("cutoff").getCurrentValueAsText());
}

TEST_F (EditorTest, TypedValuesUseTheParameterTextAndDoubleClickResets)
{
    auto& v = open().view;
    auto& semi = v.oscRows[1].semi->slider;
    semi.setValue (semi.getValueFromText ("+7 st"), juce::sendNotificationSync);
    EXPECT_EQ (plain ("osc2Semi"), 7.0f);

    auto& cutoff = knobFor (v, "cutoff").slider;
    cutoff.setValue (cutoff.getValueFromText ("1.5k"), juce::sendNotificationSync);
    EXPECT_NEAR (plain ("cutoff"), 1500.0f, 1.0f);

    const auto centre = cutoff.getLocalBounds().getCentre().toFloat();
    cutoff.mouseDoubleClick (
        mouseAt (cutoff, centre, juce::ModifierKeys::leftButtonModifier, centre, false, 2));
    EXPECT_FLOAT_EQ (param ("cutoff").getValue(), param ("cutoff").getDefaultValue());

    EXPECT_EQ (cutoff.getTitle(), param ("cutoff").getName (64));
    EXPECT_TRUE (cutoff.getTooltip().startsWith (param ("cutoff").getName (64) + ": "));
    EXPECT_TRUE (cutoff.getTooltip().endsWith (param ("cutoff").getCurrentValueAsText()));
}

TEST_F (EditorTest, ChoiceBoxesAndMonoFollowTheirParametersBothWays)
{
    auto& v = open().view;
    auto& wave = v.oscRows[0].wave->box;
    wave.setSelectedId (3, juce::sendNotificationSync); // "Square"
    EXPECT_EQ (param ("osc1Wave").getCurrentValueAsText(), "Square");

    setPlain ("arpMode", 5.0f);
    EXPECT_EQ (choiceFor (v, "arpMode").box.getText(), "Chord");

    v.monoButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (plain ("mono"), 1.0f);
    setPlain ("mono", 0.0f);
    EXPECT_FALSE (v.monoButton.getToggleState());
}

TEST_F (EditorTest, OwnMenuItemsActOnTheParameterWithOneGestureEach)
{
    // FL Studio's wording, as inside FL Studio.
    hosttexts::setFlStudioForTesting (true);
    const juce::ScopeGuard backToTheRealHost{ [] { hosttexts::setFlStudioForTesting ({}); } };
    auto& p = param ("cutoff");
    setPlain ("cutoff", 300.0f);
    const float value = p.getValue();

    const auto menu = automation::createOwnMenu (p);
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().isSeparator ? "---" : it.getItem().text);
    EXPECT_EQ (texts.joinIntoString ("|"), p.getName (64) +
                                               "|Select for FL automation (Last tweaked)|Reset to default"
                                               "|---|How to automate this knob...");

    HostEar ear (p.getParameterIndex());
    processor->addListener (&ear);
    choose (menu, "Select for FL automation (Last tweaked)");
    EXPECT_EQ (p.getValue(), value);
    EXPECT_EQ (ear.begins, 1);
    EXPECT_EQ (ear.changes, 1);
    EXPECT_EQ (ear.ends, 1);

    choose (menu, "Reset to default");
    EXPECT_EQ (p.getValue(), p.getDefaultValue());
    EXPECT_EQ (ear.begins, 2);
    EXPECT_EQ (ear.ends, 2);
    processor->removeListener (&ear);

    // On a choice: back to the default choice.
    auto& mode = param ("arpMode");
    setPlain ("arpMode", 3.0f);
    choose (automation::createOwnMenu (mode), "Reset to default");
    EXPECT_EQ (mode.getValue(), mode.getDefaultValue());

    EXPECT_EQ (hosttexts::helpTitle (p.getName (64)), "Automate \"" + p.getName (64) + "\" in FL Studio");
    EXPECT_TRUE (
        hosttexts::helpMessage().contains ("clip while the song plays.\n\nTip: Tools > Last tweaked"));
    EXPECT_FALSE (hosttexts::helpMessage().endsWithChar ('\n'));
}

TEST_F (EditorTest, RightClickOpensTheHostMenuAndNeverMovesTheControl)
{
    auto& e = open();
    MenuHost host;
    e.setHostContext (&host);

    auto& cutoff = knobFor (e.view, "cutoff").slider;
    const float value = param ("cutoff").getValue();
    HostEar ear (param ("cutoff").getParameterIndex());
    processor->addListener (&ear);

    const auto centre = cutoff.getLocalBounds().getCentre().toFloat();
    dragComponent (cutoff, centre, { 0.0f, -60.0f }, juce::ModifierKeys::rightButtonModifier);
    processor->removeListener (&ear);

    ASSERT_EQ (host.shownFor.size(), 1u);
    EXPECT_EQ (host.shownFor[0], &param ("cutoff"));
    EXPECT_EQ (param ("cutoff").getValue(), value);
    EXPECT_EQ (ear.begins + ear.changes + ear.ends, 0);

    auto& box = choiceFor (e.view, "arpRate").box;
    box.mouseDown (mouseAt (box, { 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier, { 5.0f, 5.0f }));
    ASSERT_EQ (host.shownFor.size(), 2u);
    EXPECT_EQ (host.shownFor[1], &param ("arpRate"));
    EXPECT_FALSE (box.isPopupActive());
    e.setHostContext (nullptr);
}
