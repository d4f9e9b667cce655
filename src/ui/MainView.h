#pragma once

#include "ui/AutomationControls.h"
#include "ui/ChatPanel.h"
#include "ui/DrumPage.h"
#include "ui/HeaderButtons.h"
#include "ui/HistoryControls.h"
#include "ui/Keyboard.h"
#include "ui/ModernLookAndFeel.h"
#include "ui/Overlays.h"
#include "ui/PresetBrowser.h"
#include "ui/PresetPanel.h"
#include "ui/Visualiser.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

class VelmoraProcessor;

/** The whole editor on a fixed 1180 x 900 canvas: header, synth page, keyboard, visualiser, the
    places of the drum page and chat panel, and the overlays above them. */
class MainView : public juce::Component, public juce::Timer, public automation::HelpPresenter
{
public:
    using Keyboard = ui::Keyboard;
    using Visualiser = ui::Visualiser;
    using GearButton = ui::GearButton;
    using TabButton = ui::TabButton;
    using SettingsOverlay = ui::SettingsOverlay;
    using SavePresetOverlay = ui::SavePresetOverlay;
    using ListedPreset = PresetBrowser::ListedPreset;

    static constexpr int canvasWidth = 1180, canvasHeight = 900;

    struct Knob
    {
        automation::Slider slider{ juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow };
        juce::Label label;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

    struct ChoiceBox
    {
        automation::ComboBox box;
        juce::Label label;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
    };

    struct Section
    {
        juce::String title;
        juce::Rectangle<int> bounds;
        std::vector<Knob*> knobs;
    };

    struct OscRow
    {
        ChoiceBox* wave = nullptr;
        Knob* semi = nullptr;
        Knob* detune = nullptr;
        Knob* level = nullptr;
    };

    explicit MainView (VelmoraProcessor&);
    ~MainView() override;

    Knob* makeKnob (const juce::String& paramId, const juce::String& labelText, bool compact);
    ChoiceBox* makeChoice (const juce::String& paramId, const juce::String& labelText);

    void selectCategory (int index, bool loadFirst) { browser.selectCategory (index, loadFirst); }
    void updatePresetDisplay() { browser.updatePresetDisplay(); }

    void showPage (bool showDrums);

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    /** Ctrl+Z undoes and Ctrl+Shift+Z (or Ctrl+Y) redoes, Cmd on macOS. The view takes the
        keyboard focus when its background (or a control, which takes none) is clicked. */
    bool keyPressed (const juce::KeyPress&) override;

    /** The key the settings overlay edits and the status pill reports. */
    juce::String getApiKey() const;

    /** What the header's status pill says, and the colour of its dot: no key, working, the last
        failure until the server answers again, or ready. */
    juce::String statusText() const;
    juce::Colour statusColour() const;

    /** The automation help of a control's menu, in a card over the page. */
    void showAutomationHelp (const juce::String& title, const juce::String& message) override;
    /** The instance's MIDI learn, for the controls' menus, tooltips and outlines. */
    MidiLearn* getMidiLearn() override;

    VelmoraProcessor& processor;
    ModernLookAndFeel lookAndFeel;
    std::vector<std::unique_ptr<Knob>> knobs;
    std::vector<std::unique_ptr<ChoiceBox>> choices;
    std::vector<Section> sections;
    std::array<OscRow, 4> oscRows;
    ChoiceBox* arpModeBox = nullptr;
    ChoiceBox* arpRateBox = nullptr;
    ChoiceBox* seqPatternBox = nullptr;
    PresetBrowser browser;
    PresetPanel presetPanel{ processor, browser };
    HistoryControls historyControls;
    int oscActiveMask = 0;
    juce::TextButton monoButton{ "MONO" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> monoAttachment;
    TabButton synthTab{ "SYNTH" }, drumsTab{ "DRUMS" };
    Visualiser visualiser;
    Keyboard keyboard;
    GearButton gearButton;
    ChatPanel chatPanel;
    DrumPage drumPage;
    SettingsOverlay settingsOverlay;
    SavePresetOverlay savePresetOverlay;
    ui::HelpOverlay helpOverlay;
    // Child of the view, so tips are drawn in its look and scaled with it.
    juce::TooltipWindow tooltipWindow{ this, 700 };
    double clockSeconds = 0.0;
    juce::String statusShown;
    int shownHistorySerial = -1;
    int shownMidiLearnSerial = -1;

    inline static const juce::Rectangle<int> presetPanelBounds{ 16, 60, 748, 706 };
    inline static const juce::Rectangle<int> statusPillBounds{ 990, 15, 132, 24 };
    inline static const juce::Rectangle<int> shineBounds{ 0, 54, canvasWidth, 2 };

private:
    ui::ApiKeyAccess apiKeyAccess();
    void addSections();
    void layoutSectionKnobs();
    void paintHeader (juce::Graphics&);
    void paintSections (juce::Graphics&);
    void paintOscillatorBadges (juce::Graphics&);
    int readOscillatorMask() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainView)
};
