// The history in the editor: the header's undo and redo buttons and keys, the A/B slots, a
// reply's Undo link in the chat, and the header's name for the sound (Init, the modified mark).
#include "support/EditorHarness.h"
#include "support/FakeMessagesApi.h"
#include "support/UiEvents.h"

#include "assistant/HttpPost.h"

namespace
{
struct EditorHistory : EditorTest
{
    void tick() { view().timerCallback(); }
    HistoryControls& controls() { return view().historyControls; }

    void dragKnob (const char* id, float dy)
    {
        auto& slider = knobFor (view(), id).slider;
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        dragComponent (slider, centre, { 0.0f, dy }, juce::ModifierKeys::leftButtonModifier);
        dispatch(); // the step is recorded from the message loop
    }
};
} // namespace

TEST_F (EditorHistory, HeaderButtonsAndKeysUndoAndRedoAKnobDrag)
{
    open();
    tick();
    EXPECT_FALSE (controls().undoButton.isEnabled());
    EXPECT_FALSE (controls().redoButton.isEnabled());
    EXPECT_FALSE (controls().undoButton.getWantsKeyboardFocus());

    const float before = plain ("cutoff");
    dragKnob ("cutoff", -60.0f);
    const float after = plain ("cutoff");
    ASSERT_NE (after, before);
    EXPECT_EQ (processor->history.numUndoSteps(), 1u) << "one step per gesture, not per value";
    tick();
    EXPECT_TRUE (controls().undoButton.isEnabled());
    EXPECT_EQ (controls().undoButton.getTooltip(), "Undo: cutoff");

    uievents::click (&controls().undoButton);
    EXPECT_EQ (plain ("cutoff"), before);
    tick();
    EXPECT_FALSE (controls().undoButton.isEnabled());
    EXPECT_EQ (controls().redoButton.getTooltip(), "Redo: cutoff");

    const auto command = juce::ModifierKeys::commandModifier;
    EXPECT_TRUE (view().keyPressed (juce::KeyPress ('Z', command | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (plain ("cutoff"), after);
    EXPECT_TRUE (view().keyPressed (juce::KeyPress ('Z', command, 0)));
    EXPECT_EQ (plain ("cutoff"), before);
    EXPECT_FALSE (view().keyPressed (juce::KeyPress ('Z', 0, 0)));
    EXPECT_TRUE (view().getWantsKeyboardFocus()) << "a click on the background gives the editor the keys";

    // A preset load is one step, named after the preset.
    processor->loadPreset (7, true);
    tick();
    EXPECT_EQ (controls().undoButton.getTooltip(), "Undo: Preset " + factoryPresets()[7].name);
}

TEST_F (EditorHistory, ABButtonsSwitchAndCopy)
{
    open();
    processor->loadPreset (20, false);
    tick();
    EXPECT_TRUE (controls().slotA.getToggleState());

    uievents::click (&controls().slotB);
    tick();
    EXPECT_TRUE (controls().slotB.getToggleState());
    setPlain ("cutoff", 250.0f);

    uievents::click (&controls().slotA);
    EXPECT_NE (plain ("cutoff"), 250.0f);
    controls().runMenuItem (HistoryControls::copyBToA);
    EXPECT_NEAR (plain ("cutoff"), 250.0f, 0.01f);
}

TEST_F (EditorHistory, InitAndTheModifiedMarkInTheHeader)
{
    open();
    tick();
    auto& browser = view().browser;
    EXPECT_EQ (browser.presetBox.getText(), "Init");
    for (auto* tab : browser.categoryTabs)
        EXPECT_FALSE (tab->getToggleState()) << tab->getButtonText();

    processor->loadPreset (2, false);
    tick();
    const auto name = factoryPresets()[2].name;
    EXPECT_EQ (browser.presetBox.getText(), name);

    setPlain ("cutoff", 123.0f);
    for (int i = 0; i < 8; ++i)
        tick();
    EXPECT_EQ (browser.presetBox.getText(), name + " *");

    // Previous and next still step from the preset the sound came from.
    const int listed = browser.shownPosition;
    browser.stepBy (1);
    tick();
    EXPECT_EQ (browser.shownPosition, (listed + 1) % (int) browser.listedPresets.size());
    EXPECT_FALSE (browser.presetBox.getText().endsWith (" *"));
}

TEST_F (EditorHistory, AReplysUndoLinkGoesBackAndForth)
{
    open();
    auto& chat = view().chatPanel;
    const auto before = processor->captureSound();

    httppost::Response response;
    response.outcome = httppost::Outcome::complete;
    response.status = 200;
    response.body = juce::JSON::toString (FakeMessagesApi::okReply (juce::JSON::parse (
                                              R"({"reply":"Brighter.","apply":true,"params":{"cutoff":7000},)"
                                              R"("save_as":{"name":"","category":"none"}})"))["json"])
                        .toStdString();
    processor->assistant.handleResponse (response, juce::var(), ClaudeAssistant::Mode::synth);
    tick();
    chat.resized();

    const auto bubbles = chat.bubblesFor (chat.messageList.getWidth());
    ASSERT_EQ (bubbles.size(), 1u);
    ASSERT_NE (bubbles[0].stepId, 0);
    EXPECT_EQ (chat.linkTextFor (bubbles[0].stepId), "Undo");

    const auto link = bubbles[0].linkBounds.getCentre().toInt();
    uievents::drag (chat.messageList, link, { link });
    EXPECT_TRUE (processor->captureSound() == before);
    EXPECT_EQ (chat.linkTextFor (bubbles[0].stepId), "Redo");

    uievents::drag (chat.messageList, link, { link });
    EXPECT_NEAR (plain ("cutoff"), 7000.0f, 0.5f);
    EXPECT_EQ (chat.linkTextFor (bubbles[0].stepId), "Undo");
}
