#pragma once

#include "ui/KeysSettings.h"
#include "ui/MidiLearnSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
/** A modal card over the whole editor: a dark scrim, a 440 x 230 card in the middle, a title and
    a body text. A press outside the card closes it. */
class OverlayCard : public juce::Component
{
public:
    OverlayCard (juce::String title, juce::String body, int bodyHeight, int bodyLines);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Top-left corner of the card. */
    juce::Point<int> cardOrigin() const;
    juce::Rectangle<int> cardBounds() const;

    void hide();

    static constexpr int cardWidth = 440, cardHeight = 230;

protected:
    /** For cards whose texts change between openings, or that need more room than the standard
        height. */
    void setTexts (const juce::String& newTitle, const juce::String& newBody);
    void setCardHeight (int newHeight) { height = newHeight; }

private:
    juce::String title, body;
    int height = cardHeight;
    int bodyHeight, bodyLines;
};

/** Where the settings overlay reads and stores the API key. */
struct ApiKeyAccess
{
    std::function<juce::String()> get;
    std::function<void (const juce::String&)> set;
};

/** The API key entry ("Connect Claude"); the key is shown only as bullets. Below its card, a
    second card says how the keys play (MPE, tuning), a third lists the learned MIDI controllers. */
class SettingsOverlay : public OverlayCard
{
public:
    SettingsOverlay (ApiKeyAccess, VelmoraProcessor&);

    /** Opens with the stored key in the (masked) field and the cursor in it. */
    void show();

    void resized() override;

    ApiKeyAccess apiKey;
    juce::TextEditor keyEditor;
    juce::TextButton saveButton{ "Save" }, cancelButton{ "Cancel" };
    KeysSettings keys;
    MidiLearnSettings midi;

private:
    void save();
};

/** The automation help, drawn in the editor's look: a title, the steps and "OK". */
class HelpOverlay : public OverlayCard
{
public:
    HelpOverlay();

    void open (const juce::String& heading, const juce::String& steps);
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

    juce::String getTitle() const { return shownTitle; }
    juce::String getMessage() const { return shownMessage; }

    juce::TextButton okButton{ "OK" };
    static constexpr int helpHeight = 320;

private:
    juce::String shownTitle, shownMessage;
};

/** The save-sound dialog: a name and a category. */
class SavePresetOverlay : public OverlayCard
{
public:
    SavePresetOverlay();

    /** Fills the fields, shows the overlay and selects the name for typing over. */
    void open (const juce::String& name, const juce::String& category);

    void resized() override;
    void paint (juce::Graphics&) override;

    /** Saves, replacing a preset of that name and category when there is one. */
    std::function<void (const juce::String& name, const juce::String& category)> onSave;
    /** True when the category already holds a preset of that name: the overlay then asks first. */
    std::function<bool (const juce::String& name, const juce::String& category)> exists;

    juce::TextEditor nameEditor;
    juce::ComboBox categoryBox;
    juce::TextButton saveButton{ "Save" }, cancelButton{ "Cancel" };

    /** The question shown while a save would replace a preset; empty otherwise. */
    juce::String getWarning() const { return warning; }

private:
    void save();
    void forgetConfirmation();

    juce::String warning;
};
} // namespace ui
