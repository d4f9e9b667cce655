// Texts that speak of the host name FL Studio only inside FL Studio; the help opens in the
// editor's own card; tooltips and the drag read-out appear in the theme's look.
#include "support/EditorHarness.h"
#include "support/UiEvents.h"

#include "ui/AutomationControls.h"
#include "ui/HostTexts.h"
#include "ui/Theme.h"

namespace
{
juce::StringArray menuTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().text);
    return texts;
}

void choose (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text && it.getItem().action != nullptr)
            return it.getItem().action();
    FAIL() << "no menu item " << text;
}

/** Every text of the plug-in that speaks of the host, as the editor shows it. */
juce::StringArray hostTexts (MainView& v)
{
    auto& cutoff = *v.processor.parameters.getParameter ("cutoff");
    auto texts = menuTexts (automation::createOwnMenu (cutoff, &v));
    texts.add (hosttexts::helpTitle (cutoff.getName (64)));
    texts.add (hosttexts::helpMessage());
    texts.add (v.drumPage.syncButton.getButtonText());
    texts.add (v.drumPage.syncButton.getTooltip());
    texts.add (v.drumPage.previewButton.getTooltip());
    texts.add (v.drumPage.midiModeBox.getTooltip());
    return texts;
}

struct HostTextsTest : EditorTest
{
    ~HostTextsTest() override { hosttexts::setFlStudioForTesting ({}); }
};
} // namespace

TEST_F (HostTextsTest, OnlyFlStudioIsToldAboutFlStudio)
{
    hosttexts::setFlStudioForTesting (false);
    {
        auto& v = open().view;
        const auto texts = hostTexts (v).joinIntoString ("\n");
        for (const char* host : { "FL", "Fruity", "Studio", "Ableton", "Live", "Logic", "Bitwig", "Reaper",
                                  "Cubase", "Ardour", "Carla" })
            EXPECT_FALSE (texts.contains (host)) << host << " in:\n" << texts;

        EXPECT_TRUE (
            menuTexts (automation::createOwnMenu (*v.processor.parameters.getParameter ("cutoff"), &v))
                .contains ("Select for automation (last touched)"));
        EXPECT_EQ (v.drumPage.syncButton.getButtonText(), "Sync");
        EXPECT_EQ (v.drumPage.syncButton.getTooltip(), "Play the groove in time with the host's transport");
        EXPECT_EQ (v.drumPage.previewButton.getTooltip(), "Play the groove while the host is stopped");
        EXPECT_TRUE (
            v.drumPage.midiModeBox.getTooltip().startsWith ("What your keyboard or the host's piano roll"));
    }
    editor.reset();

    hosttexts::setFlStudioForTesting (true);
    auto& v = open().view;
    const auto texts = hostTexts (v);
    EXPECT_TRUE (texts.contains ("Select for FL automation (Last tweaked)"));
    EXPECT_TRUE (texts.contains ("Automate \"Cutoff\" in FL Studio"));
    EXPECT_EQ (v.drumPage.syncButton.getButtonText(), "Sync FL");
    EXPECT_EQ (v.drumPage.syncButton.getTooltip(), "Play the groove in time with FL Studio's transport");
    EXPECT_EQ (v.drumPage.previewButton.getTooltip(), "Play the groove while FL Studio is stopped");
    EXPECT_TRUE (
        v.drumPage.midiModeBox.getTooltip().startsWith ("What your keyboard / FL's piano roll plays."));
}

TEST_F (HostTextsTest, HelpOpensInTheEditorsOwnCard)
{
    hosttexts::setFlStudioForTesting (false);
    auto& v = open().view;
    auto& cutoff = *v.processor.parameters.getParameter ("cutoff");
    choose (automation::createOwnMenu (cutoff, &v), "How to automate this knob...");

    ASSERT_TRUE (v.helpOverlay.isVisible());
    EXPECT_EQ (v.helpOverlay.getTitle(), "Automate \"Cutoff\"");
    EXPECT_EQ (v.helpOverlay.getMessage(), hosttexts::helpMessage());
    const auto card = v.helpOverlay.cardBounds();
    EXPECT_TRUE (v.getLocalBounds().contains (card));
    const auto image = snapshot();
    EXPECT_EQ (image.getPixelAt (card.getX() + 8, card.getBottom() - 8), theme::card);

    v.helpOverlay.okButton.onClick();
    EXPECT_FALSE (v.helpOverlay.isVisible());
}

TEST_F (HostTextsTest, TooltipsAndTheDragReadOutAppearInTheThemesLook)
{
    auto& v = open().view;

    // The tooltip window belongs to the view: painted in the card colour, scaled with the view.
    EXPECT_EQ (v.tooltipWindow.getParentComponent(), &v);
    auto* knob = &v.knobs.front()->slider;
    const auto tip = knob->getTooltip();
    EXPECT_TRUE (tip.startsWith (knob->param->getName (64) + ": ")) << tip;
    v.tooltipWindow.displayTip (knob->getScreenPosition(), tip);
    ASSERT_TRUE (v.tooltipWindow.isVisible());
    const auto tipBounds = v.tooltipWindow.getBounds();
    const auto image = snapshot();
    EXPECT_EQ (image.getPixelAt (tipBounds.getX() + 2, tipBounds.getCentreY()), theme::card);
    v.tooltipWindow.hideTip();

    // While a knob is dragged, a bubble in the view shows its value text; it goes on release.
    const auto centre = knob->getLocalBounds().getCentre();
    knob->mouseDown (uievents::mouse (*knob, centre, centre));
    knob->mouseDrag (uievents::mouse (*knob, centre.translated (0, -40), centre, uievents::left, true));
    auto* readOut = knob->getCurrentPopupDisplay();
    ASSERT_NE (readOut, nullptr);
    EXPECT_TRUE (readOut->isVisible());
    EXPECT_EQ (readOut->getParentComponent(), &v);
    const auto drawn = snapshot();
    const auto at = readOut->getBounds().getCentre();
    EXPECT_NE (drawn.getPixelAt (at.x, at.y), image.getPixelAt (at.x, at.y));

    knob->mouseUp (uievents::mouse (*knob, centre.translated (0, -40), centre, uievents::left, true));
    dispatch (400);
    EXPECT_EQ (knob->getCurrentPopupDisplay(), nullptr);
}
