// Knobs, boxes and the MONO switch move their parameters and follow them; the right-click
// menus act on the parameter with the gestures a host sees.
#include "support/EditorHarness.h"

#include "ui/AutomationControls.h"
#include "ui/HostTexts.h"
#include "ui/Theme.h"

namespace
{
/** Counts what a host hears of one parameter. */
struct HostEar : juce::AudioProcessorListener
{
    explicit HostEar (int index) : watched (index) {}

    // Only callbacks for the watched index count, so other parameters that move during a drag
    // leave the totals alone.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        changes += index == watched ? 1 : 0;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    // Gesture begins and ends are counted apart, so a test can check that each gesture opens and
    // closes exactly once.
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

/** A host that offers its own parameter menu and records for which parameters it was asked. */
struct MenuHost : juce::AudioProcessorEditorHostContext
{
    // Records the parameter each time the editor asks for the equivalent menu, and offers one item
    // whose action counts choices. showNativeMenu only counts, so tests can check the native menu
    // is never used.
    struct Menu : juce::HostProvidedContextMenu
    {
        Menu (MenuHost& h, const juce::AudioProcessorParameter* p) : host (h), param (p) {}
        juce::PopupMenu getEquivalentPopupMenu() const override
        {
            host.shownFor.push_back (param);
            juce::PopupMenu menu;
            menu.addItem ("Show automation lane", [h = &host] { ++h->chosen; });
            return menu;
        }
        void showNativeMenu (juce::Point<int>) const override { ++host.nativeMenus; }

        MenuHost& host;
        const juce::AudioProcessorParameter* param;
    };

    std::unique_ptr<juce::HostProvidedContextMenu>
    getContextMenuForParameter (const juce::AudioProcessorParameter* p) const override
    {
        // getContextMenuForParameter is const in the interface, so the menu gets a non-const host
        // through const_cast, and shownFor is mutable so it can be appended to from there.
        return std::make_unique<Menu> (const_cast<MenuHost&> (*this), p);
    }

    mutable std::vector<const juce::AudioProcessorParameter*> shownFor;
    int chosen = 0, nativeMenus = 0;
};

/** Holds on to the menus right-clicks show, instead of opening them. */
struct ShownMenus
{
    ShownMenus()
    {
        // Replaces the way right-click menus are shown with a hook that stores them. The
        // destructor installs an empty hook again, so an instance must outlive the clicks it
        // watches.
        automation::setMenuShowerForTesting ([this] (const juce::PopupMenu& m, juce::Component&)
                                             { menus.push_back (m); });
    }
    ~ShownMenus() { automation::setMenuShowerForTesting ({}); }

    // Joins the texts of the index-th stored menu with "|", showing separators as "---", for
    // example "Show automation lane|---|Learn MIDI CC". at() throws if that menu was never shown.
    juce::String texts (size_t index) const
    {
        juce::StringArray result;
        for (juce::PopupMenu::MenuItemIterator it (menus.at (index)); it.next();)
            result.add (it.getItem().isSeparator ? "---" : it.getItem().text);
        return result.joinIntoString ("|");
    }

    std::vector<juce::PopupMenu> menus;
};

/** Runs the action of the menu item with this text, as choosing it would. */
void choose (const juce::PopupMenu& menu, const juce::String& text)
{
    // Runs the first item with this text that has an action. Throwing when none matches makes the
    // test fail instead of silently doing nothing.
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
    // A 60-pixel upward left-drag should raise cutoff by more than half and send exactly one
    // gesture begin and one end around its changes.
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
    // The same 50-pixel drag with the command modifier must land at a fifth of the plain drag's
    // value, within 2 %.
    EXPECT_NEAR (plain ("resonance"), coarse / 5.0f, coarse * 0.02f);

    // The other way: a host (or a preset) moves the parameter, the knob shows it.
    setPlain ("cutoff", 440.0f);
    EXPECT_NEAR (cutoff.getValue(), 440.0, 0.5);
    // The knob's text for its value must match the parameter's own text, so both show the same
    // units.
    EXPECT_EQ (cutoff.getTextFromValue (cutoff.getValue()), param ("cutoff").getCurrentValueAsText());
}

TEST_F (EditorTest, TypedValuesUseTheParameterTextAndDoubleClickResets)
{
    auto& v = open().view;
    auto& semi = v.oscRows[1].semi->slider;
    // getValueFromText parses through the parameter's text, so "+7 st" becomes 7 semitones and
    // "1.5k" becomes 1500 Hz.
    semi.setValue (semi.getValueFromText ("+7 st"), juce::sendNotificationSync);
    EXPECT_EQ (plain ("osc2Semi"), 7.0f);

    auto& cutoff = knobFor (v, "cutoff").slider;
    cutoff.setValue (cutoff.getValueFromText ("1.5k"), juce::sendNotificationSync);
    EXPECT_NEAR (plain ("cutoff"), 1500.0f, 1.0f);

    const auto centre = cutoff.getLocalBounds().getCentre().toFloat();
    // A click count of 2 makes this a double-click, which must return cutoff to its default.
    cutoff.mouseDoubleClick (
        mouseAt (cutoff, centre, juce::ModifierKeys::leftButtonModifier, centre, false, 2));
    EXPECT_FLOAT_EQ (param ("cutoff").getValue(), param ("cutoff").getDefaultValue());

    // The title is the parameter name, and the tooltip reads "name: value".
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

    // Plain value 5 of arpMode must show as "Chord" in its box.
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
    // The guard restores the detected host even when an ASSERT ends the test early.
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
    // The select item sends one full gesture with one change that leaves the value as it was: the
    // current value is sent again.
    choose (menu, "Select for FL automation (Last tweaked)");
    EXPECT_EQ (p.getValue(), value);
    EXPECT_EQ (ear.begins, 1);
    EXPECT_EQ (ear.changes, 1);
    EXPECT_EQ (ear.ends, 1);

    // Reset runs as a second gesture of its own and lands on the default value.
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
    // The help text must not end with a newline.
    EXPECT_FALSE (hosttexts::helpMessage().endsWithChar ('\n'));
}

TEST_F (EditorTest, RightClickOpensTheHostMenuWithMidiLearnAndNeverMovesTheControl)
{
    auto& e = open();
    MenuHost host;
    // The editor asks this host for parameter menus. It is set back to nullptr at the end, before
    // the local host goes out of scope.
    e.setHostContext (&host);
    ShownMenus shown;

    auto& cutoff = knobFor (e.view, "cutoff").slider;
    const float value = param ("cutoff").getValue();
    HostEar ear (param ("cutoff").getParameterIndex());
    processor->addListener (&ear);

    const auto centre = cutoff.getLocalBounds().getCentre().toFloat();
    // A right-button drag of 60 pixels must show the host menu once and leave cutoff untouched,
    // with no gestures at all.
    dragComponent (cutoff, centre, { 0.0f, -60.0f }, juce::ModifierKeys::rightButtonModifier);
    processor->removeListener (&ear);

    ASSERT_EQ (host.shownFor.size(), 1u);
    EXPECT_EQ (host.shownFor[0], &param ("cutoff"));
    EXPECT_EQ (param ("cutoff").getValue(), value);
    EXPECT_EQ (ear.begins + ear.changes + ear.ends, 0);

    // The host's items, then learning, which only the plug-in can offer.
    ASSERT_EQ (shown.menus.size(), 1u);
    // The host's items come first, then a separator, then the plug-in's learn item.
    EXPECT_EQ (shown.texts (0), "Show automation lane|---|Learn MIDI CC");
    choose (shown.menus[0], "Show automation lane");
    EXPECT_EQ (host.chosen, 1);
    choose (shown.menus[0], "Learn MIDI CC");
    EXPECT_TRUE (processor->midiLearn.isLearning (param ("cutoff")));

    auto& box = choiceFor (e.view, "arpRate").box;
    // A right-click on a box also asks the host, this time for arpRate's menu, and must not open
    // the box's own list.
    box.mouseDown (mouseAt (box, { 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier, { 5.0f, 5.0f }));
    ASSERT_EQ (host.shownFor.size(), 2u);
    EXPECT_EQ (host.shownFor[1], &param ("arpRate"));
    EXPECT_FALSE (box.isPopupActive());
    // The host's native menu is never used; its items are shown through the captured menu instead.
    EXPECT_EQ (host.nativeMenus, 0);
    e.setHostContext (nullptr);
}

TEST_F (EditorTest, MidiLearnFromTheMenuShowsInTheControlItsTooltipAndTheSettings)
{
    auto& v = open().view;
    ShownMenus shown;
    auto& cutoff = knobFor (v, "cutoff").slider;
    const auto centre = cutoff.getLocalBounds().getCentre().toFloat();
    cutoff.mouseDown (mouseAt (cutoff, centre, juce::ModifierKeys::rightButtonModifier, centre));
    ASSERT_EQ (shown.menus.size(), 1u);
    EXPECT_TRUE (
        shown.texts (0).contains ("|Reset to default|---|Learn MIDI CC|---|How to automate this knob..."))
        << shown.texts (0);
    choose (shown.menus[0], "Learn MIDI CC");

    // Waiting: an outline in the accent colour, the tooltip says so, the menu offers to cancel.
    dispatch (100);
    const auto knobInView = v.getLocalArea (&cutoff, cutoff.getLocalBounds());
    EXPECT_EQ (snapshot().getPixelAt (knobInView.getCentreX(), knobInView.getY() + 1), theme::accent);
    EXPECT_TRUE (cutoff.getTooltip().endsWith (" (waiting for a MIDI CC)"));
    cutoff.mouseDown (mouseAt (cutoff, centre, juce::ModifierKeys::rightButtonModifier, centre));
    EXPECT_TRUE (shown.texts (1).contains ("|Cancel MIDI learn|")) << shown.texts (1);

    // The controller arrives through the host's MIDI.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // CC 74 at its top value 127, arriving while cutoff waits to learn, should take the parameter
    // to normalised 1.0.
    midi.addEvent (juce::MidiMessage::controllerEvent (9, 74, 127), 0);
    processor->prepareToPlay (48000.0, 256);
    processor->processBlock (buffer, midi);
    // processBlock hands the controller to midiLearn. flush and a dispatch run before the
    // parameter, knob, tooltip and outline are checked.
    processor->midiLearn.flush();
    dispatch (100);
    EXPECT_FLOAT_EQ (param ("cutoff").getValue(), 1.0f);
    EXPECT_EQ (cutoff.getValue(), param ("cutoff").convertFrom0to1 (1.0f)) << "the knob follows";
    EXPECT_TRUE (cutoff.getTooltip().endsWith (param ("cutoff").getCurrentValueAsText() + " (CC 74)"));
    EXPECT_NE (snapshot().getPixelAt (knobInView.getCentreX(), knobInView.getY() + 1), theme::accent);

    cutoff.mouseDown (mouseAt (cutoff, centre, juce::ModifierKeys::rightButtonModifier, centre));
    // Once a CC is learned, the menu offers to forget it next to learning again.
    EXPECT_TRUE (shown.texts (2).contains ("|Learn MIDI CC|Forget CC 74|")) << shown.texts (2);

    // The settings list it, and "Clear all" forgets every one.
    processor->midiLearn.assign ("drumVolume", 7);
    v.settingsOverlay.show();
    EXPECT_EQ (v.settingsOverlay.midi.list.getText(), "CC 7    Drum Volume\nCC 74    Cutoff");
    EXPECT_TRUE (v.getLocalBounds().contains (v.settingsOverlay.midi.getBounds()));
    // Clearing every mapping leaves the list showing "None yet." and disables the button.
    v.settingsOverlay.midi.clearButton.triggerClick();
    dispatch (100);
    EXPECT_TRUE (processor->midiLearn.getMappings().empty());
    EXPECT_TRUE (v.settingsOverlay.midi.list.getText().startsWith ("None yet."));
    EXPECT_FALSE (v.settingsOverlay.midi.clearButton.isEnabled());
    choose (shown.menus[2], "Forget CC 74"); // a stale menu does no harm
}
