#include "ui/Overlays.h"

#include "plugin/PluginProcessor.h"
#include "presets/Preset.h"
#include "ui/Theme.h"

namespace ui
{
namespace
{
void styleEditor (juce::TextEditor& editor, const juce::String& placeholder)
{
    editor.setFont (theme::font (14.0f, false));
    editor.setIndents (10, 9);
    editor.setTextToShowWhenEmpty (placeholder, theme::textDim);
}

const juce::String consoleAddress = "console.anthropic.com";
} // namespace

OverlayCard::OverlayCard (juce::String titleText, juce::String bodyText, int bodyAreaHeight, int maxBodyLines)
    : title (std::move (titleText)), body (std::move (bodyText)), bodyHeight (bodyAreaHeight),
      bodyLines (maxBodyLines)
{
    setVisible (false);
}

juce::Point<int> OverlayCard::cardOrigin() const
{
    return { (getWidth() - cardWidth) / 2, (getHeight() - height) / 2 };
}

juce::Rectangle<int> OverlayCard::cardBounds() const
{
    return { cardOrigin().x, cardOrigin().y, cardWidth, height };
}

void OverlayCard::setTexts (const juce::String& newTitle, const juce::String& newBody)
{
    title = newTitle;
    body = newBody;
    repaint();
}

void OverlayCard::hide()
{
    setVisible (false);
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void OverlayCard::mouseDown (const juce::MouseEvent& e)
{
    if (! cardBounds().contains (e.getPosition()))
        hide();
}

void OverlayCard::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x99000000));

    const auto o = cardOrigin().toFloat();
    g.setColour (theme::card);
    g.fillRoundedRectangle (o.x, o.y, (float) cardWidth, (float) height, 14.0f);
    g.setColour (theme::cardEdge);
    g.drawRoundedRectangle (o.x + 0.5f, o.y + 0.5f, (float) cardWidth - 1.0f, (float) height - 1.0f, 14.0f,
                            1.0f);

    const auto x0 = cardOrigin().x, y0 = cardOrigin().y;
    g.setColour (theme::text);
    g.setFont (theme::font (17.0f, true));
    g.drawText (title, x0 + 24, y0 + 24, 392, 26, juce::Justification::centredLeft, true);

    g.setColour (theme::textDim);
    g.setFont (theme::font (12.5f, false));
    g.drawFittedText (body, x0 + 24, y0 + 50, 392, bodyHeight, juce::Justification::topLeft, bodyLines);
}

//==============================================================================
SettingsOverlay::SettingsOverlay (ApiKeyAccess access, VelmoraProcessor& processor)
    : OverlayCard ("Connect Claude",
                   "Paste your Anthropic API key (create one at " + consoleAddress +
                       "). It's saved only on this computer, not in your projects. Uses Claude Opus 5.5.",
                   54, 3),
      apiKey (std::move (access)), keyEditor ("API key", (juce::juce_wchar) 0x2022), keys (processor),
      midi (processor.midiLearn)
{
    addAndMakeVisible (keys);
    addAndMakeVisible (midi);
    styleEditor (keyEditor, "sk-ant-...");
    keyEditor.setTitle ("Anthropic API key");
    keyEditor.onReturnKey = [this] { saveButton.triggerClick(); };
    keyEditor.onEscapeKey = [this] { hide(); };
    saveButton.setColour (juce::TextButton::buttonColourId, theme::accent);
    saveButton.onClick = [this] { save(); };
    cancelButton.onClick = [this] { hide(); };

    addAndMakeVisible (keyEditor);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (saveButton);
}

void SettingsOverlay::show()
{
    keyEditor.setText (apiKey.get ? apiKey.get() : juce::String(), false);
    keys.refresh();
    midi.refresh();
    setVisible (true);
    toFront (false);
    keyEditor.grabKeyboardFocus();
}

void SettingsOverlay::save()
{
    if (apiKey.set)
        apiKey.set (keyEditor.getText().trim());
    hide();
}

void SettingsOverlay::resized()
{
    const auto o = cardOrigin();
    keyEditor.setBounds (o.x + 24, o.y + 112, 392, 38);
    saveButton.setBounds (o.x + 326, o.y + 168, 90, 32);
    cancelButton.setBounds (o.x + 228, o.y + 168, 90, 32);
    keys.setBounds (o.x, o.y + cardHeight + 12, cardWidth, KeysSettings::preferredHeight);
    midi.setBounds (keys.getBounds()
                        .translated (0, keys.getHeight() + 12)
                        .withHeight (MidiLearnSettings::preferredHeight));
}

//==============================================================================
HelpOverlay::HelpOverlay() : OverlayCard ({}, {}, helpHeight - 120, 14)
{
    setCardHeight (helpHeight);
    okButton.setColour (juce::TextButton::buttonColourId, theme::accent);
    okButton.onClick = [this] { hide(); };
    addAndMakeVisible (okButton);
    setWantsKeyboardFocus (true);
}

void HelpOverlay::open (const juce::String& heading, const juce::String& steps)
{
    shownTitle = heading;
    shownMessage = steps;
    setTexts (heading, steps);
    setVisible (true);
    toFront (true);
}

bool HelpOverlay::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey || key == juce::KeyPress::returnKey)
    {
        hide();
        return true;
    }
    return false;
}

void HelpOverlay::resized()
{
    const auto card = cardBounds();
    okButton.setBounds (card.getRight() - 24 - 90, card.getBottom() - 24 - 32, 90, 32);
}

//==============================================================================
SavePresetOverlay::SavePresetOverlay()
    : OverlayCard ("Save sound",
                   "Saved sounds appear under their category tab, marked with a star. Tip: you can also type "
                   "\"save as <name> in <category>\" in the chat.",
                   40, 2)
{
    styleEditor (nameEditor, "Name your sound");
    nameEditor.setTitle ("Sound name");
    nameEditor.onReturnKey = [this] { saveButton.triggerClick(); };
    nameEditor.onEscapeKey = [this] { hide(); };
    nameEditor.onTextChange = [this] { forgetConfirmation(); };
    categoryBox.addItemList (presetCategories(), 1);
    categoryBox.setTitle ("Category");
    categoryBox.onChange = [this] { forgetConfirmation(); };
    saveButton.setColour (juce::TextButton::buttonColourId, theme::accent);
    saveButton.onClick = [this] { save(); };
    cancelButton.onClick = [this] { hide(); };

    addAndMakeVisible (nameEditor);
    addAndMakeVisible (categoryBox);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (saveButton);
}

void SavePresetOverlay::open (const juce::String& name, const juce::String& category)
{
    nameEditor.setText (name, false);
    categoryBox.setText (category, juce::dontSendNotification);
    forgetConfirmation();
    setVisible (true);
    toFront (false);
    nameEditor.grabKeyboardFocus();
    nameEditor.selectAll();
}

void SavePresetOverlay::save()
{
    const auto name = nameEditor.getText().trim();
    if (name.isEmpty())
    {
        nameEditor.grabKeyboardFocus();
        return;
    }

    // A save that would replace a preset asks first; a second Save (now "Replace") confirms.
    const auto category = categoryBox.getText();
    if (warning.isEmpty() && exists && exists (name, category))
    {
        warning = "\"" + name + "\" already exists in " + category + ". Replace it?";
        saveButton.setButtonText ("Replace");
        repaint();
        return;
    }

    if (onSave)
        onSave (name, category);
    hide();
}

void SavePresetOverlay::forgetConfirmation()
{
    if (warning.isEmpty())
        return;
    warning.clear();
    saveButton.setButtonText ("Save");
    repaint();
}

void SavePresetOverlay::paint (juce::Graphics& g)
{
    OverlayCard::paint (g);
    if (warning.isEmpty())
        return;
    const auto o = cardOrigin();
    g.setColour (theme::danger);
    g.setFont (theme::font (11.5f, false));
    g.drawText (warning, o.x + 24, o.y + 136, 392, 18, juce::Justification::centredLeft, true);
}

void SavePresetOverlay::resized()
{
    const auto o = cardOrigin();
    nameEditor.setBounds (o.x + 24, o.y + 98, 254, 36);
    categoryBox.setBounds (o.x + 286, o.y + 98, 130, 36);
    saveButton.setBounds (o.x + 326, o.y + 156, 90, 32);
    cancelButton.setBounds (o.x + 228, o.y + 156, 90, 32);
}
} // namespace ui
