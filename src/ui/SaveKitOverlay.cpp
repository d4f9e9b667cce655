/*
 * Shows a dimmed layer over the drum page with a centred card for naming and saving the current
 * kit. open() fills in and selects a suggested name, and every edit then runs nameChanged(), which
 * enables Save only when kitNameProblem() returns an empty string and warns when a saved kit
 * already uses that file name. save() checks the name again, asks the page's drum machine to save
 * the kit, and on success hides the card and refreshes the page's kit list. Escape, Cancel or a
 * click outside the card hide it without saving. Layout and painting both place everything
 * relative to cardBounds().
 */
#include "core/UserNames.h"
#include "drums/DrumMachine.h"
#include "ui/DrumPage.h"
#include "ui/Theme.h"

namespace
{
// The card's fixed size; paint() draws the 1-pixel edge at these sizes less one, so the two must
// change together.
constexpr int cardWidth = 440, cardHeight = 220;
} // namespace

DrumPage::SaveKitOverlay::SaveKitOverlay (DrumPage& page) : owner (page)
{
    nameEditor.setFont (theme::font (14.0f, false));
    nameEditor.setIndents (10, 9);
    nameEditor.setTextToShowWhenEmpty ("Name your kit", theme::textDim);
    nameEditor.setTitle ("Kit name");
    nameEditor.onTextChange = [this] { nameChanged(); };
    // Return acts as a press of Save rather than calling save() directly.
    nameEditor.onReturnKey = [this] { saveButton.triggerClick(); };
    nameEditor.onEscapeKey = [this] { hide(); };
    addAndMakeVisible (nameEditor);

    saveButton.setColour (juce::TextButton::buttonColourId, theme::accent);
    saveButton.onClick = [this] { save(); };
    cancelButton.onClick = [this] { hide(); };
    addAndMakeVisible (saveButton);
    addAndMakeVisible (cancelButton);
}

juce::Rectangle<int> DrumPage::SaveKitOverlay::cardBounds() const
{
    // The card is centred in the overlay and keeps its size; in an overlay narrower than 440
    // pixels, x goes negative (width 400 gives -20).
    return { (getWidth() - cardWidth) / 2, (getHeight() - cardHeight) / 2, cardWidth, cardHeight };
}

void DrumPage::SaveKitOverlay::open (const juce::String& name)
{
    nameEditor.setText (name, true);
    // Called directly so the warning and the Save button match the new text before the overlay
    // shows.
    nameChanged();
    setVisible (true);
    // Brings the overlay above its siblings without taking focus; the name field takes focus on
    // the next line.
    toFront (false);
    nameEditor.grabKeyboardFocus();
    // The whole suggested name is selected, so typing replaces it.
    nameEditor.selectAll();
}

void DrumPage::SaveKitOverlay::hide()
{
    setVisible (false);
    // The page repaints the area the overlay's dimming covered.
    owner.repaint();
}

void DrumPage::SaveKitOverlay::nameChanged()
{
    const auto trimmed = nameEditor.getText().trim();
    // A name the kit files would refuse is never offered for saving.
    const auto problem = kitNameProblem (trimmed);
    // An empty field shows no warning, so a cleared field is not flagged as an error, but Save
    // still follows the problem check.
    warning = trimmed.isEmpty() ? juce::String() : problem;
    saveButton.setEnabled (problem.isEmpty());

    // An existing kit only raises a warning; Save stays enabled and saving overwrites it.
    if (warning.isEmpty() && DrumMachine::listUserKits().contains (usernames::toFileName (trimmed)))
        warning = "A kit with this name already exists - saving will replace it.";
    repaint();
}

void DrumPage::SaveKitOverlay::save()
{
    const auto name = nameEditor.getText().trim();
    if (const auto problem = kitNameProblem (name); problem.isNotEmpty())
    {
        // For an empty name the field only takes focus again, with no warning text.
        if (name.isNotEmpty())
            warning = problem;
        nameEditor.grabKeyboardFocus();
        repaint();
        return;
    }

    // Hidden before the list is refreshed; the overlay stays open on failure so the name can be
    // kept and retried.
    if (owner.drums.saveUserKit (name))
    {
        hide();
        owner.refreshKitList();
    }
    else
    {
        warning = "Couldn't save the kit. Check that the sample files still exist.";
        repaint();
    }
}

bool DrumPage::SaveKitOverlay::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        hide();
        return true;
    }
    return false;
}

void DrumPage::SaveKitOverlay::mouseDown (const juce::MouseEvent& event)
{
    // A click on the dimmed area outside the card cancels.
    if (! cardBounds().contains (event.getPosition()))
        hide();
}

void DrumPage::SaveKitOverlay::resized()
{
    const auto card = cardBounds();
    const int x0 = card.getX(), y0 = card.getY();
    // Offsets from the card's corner: the field sits below the description (y0+50 to y0+90), and
    // the warning line painted at y0+138 fits between the field's bottom (y0+134) and the buttons
    // (y0+162).
    nameEditor.setBounds (x0 + 24, y0 + 98, 392, 36);
    saveButton.setBounds (x0 + 316, y0 + 162, 100, 32);
    cancelButton.setBounds (x0 + 218, y0 + 162, 90, 32);
}

void DrumPage::SaveKitOverlay::paint (juce::Graphics& g)
{
    // Translucent black over the whole overlay dims the page under it.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x99));

    const auto card = cardBounds();
    const int x0 = card.getX(), y0 = card.getY();
    g.setColour (theme::card);
    g.fillRoundedRectangle (card.toFloat(), 14.0f);
    g.setColour (theme::cardEdge);
    // The half-pixel offset puts the 1-pixel line on pixel centres so it stays sharp.
    g.drawRoundedRectangle ((float) x0 + 0.5f, (float) y0 + 0.5f, 439.0f, 219.0f, 14.0f, 1.0f);

    g.setColour (theme::text);
    g.setFont (theme::font (17.0f, true));
    g.drawText ("Save kit", x0 + 24, y0 + 24, 392, 26, juce::Justification::centredLeft, true);

    g.setColour (theme::textDim);
    g.setFont (theme::font (12.5f, false));
    g.drawFittedText (
        "Saves all 16 pads: your samples (copied into the kit), volumes, pan, tune, decay and mutes. "
        "Open it again from \"My kits\".",
        x0 + 24, y0 + 50, 392, 40, juce::Justification::topLeft, 2);

    if (warning.isNotEmpty())
    {
        g.setColour (theme::danger);
        g.setFont (theme::font (11.5f, false));
        // The warning takes one line and is clipped with an ellipsis if it runs too long.
        g.drawText (warning, x0 + 24, y0 + 138, 392, 18, juce::Justification::centredLeft, true);
    }
}
