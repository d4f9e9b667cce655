/*
 * Builds the synth editor: parameter-bound knobs and choice boxes, header controls, visualiser,
 * keyboard, chat panel, drum page and overlays, all placed at fixed pixel positions on the canvas.
 * makeKnob and makeChoice create each bound control, keep it in the knobs or choices vector and
 * attach it to the processor's AudioProcessorValueTreeState when the ID exists. A 60 Hz timer
 * polls the processor (history serial, MIDI-learn serial, oscillator levels, assistant status) and
 * repaints only what changed, apart from the header shine band, which it repaints on every tick.
 * showPage switches between the synth and drum pages and stores the choice in
 * processor.currentPage, where the constructor and resized read it back.
 */
#include "ui/MainView.h"

#include "core/UserFolder.h"
#include "plugin/PluginProcessor.h"
#include "ui/Theme.h"

namespace
{
// One box of the synth page: its title, its rectangle in canvas pixels, and the knobs that
// layoutSectionKnobs spreads across it.
struct SectionSpec
{
    const char* title;
    juce::Rectangle<int> bounds;
    // Each pair is a parameter ID and the label shown above its knob.
    std::vector<std::pair<const char*, const char*>> knobs; // parameter ID, label
};

const std::vector<SectionSpec>& sectionTable()
{
    // A function-local static, so the table is built once on first use. OSCILLATORS lists no
    // knobs: its rows are made separately in the constructor and placed in resized, and
    // layoutSectionKnobs skips it.
    static const std::vector<SectionSpec> table{
        { "OSCILLATORS", { 16, 194, 400, 288 }, {} },
        { "FILTER",
          { 426, 194, 334, 140 },
          { { "cutoff", "Cutoff" }, { "resonance", "Reso" }, { "filterEnv", "Env" }, { "drive", "Drive" } } },
        { "CHARACTER",
          { 426, 342, 334, 140 },
          { { "noise", "Noise" }, { "spread", "Spread" }, { "chorus", "Chorus" }, { "reverb", "Reverb" } } },
        { "FILTER ENV",
          { 16, 492, 236, 130 },
          { { "fAttack", "A" }, { "fDecay", "D" }, { "fSustain", "S" }, { "fRelease", "R" } } },
        { "AMP ENV",
          { 262, 492, 236, 130 },
          { { "attack", "A" }, { "decay", "D" }, { "sustain", "S" }, { "release", "R" } } },
        { "LFO",
          { 508, 492, 170, 130 },
          { { "lfoRate", "Rate" }, { "lfoCutoff", "Cutoff" }, { "lfoPitch", "Pitch" } } },
        { "OUT", { 688, 492, 72, 130 }, { { "volume", "Volume" } } },
        { "ARP / SEQUENCER",
          { 16, 632, 480, 130 },
          { { "arpOctaves", "Octaves" }, { "arpGate", "Gate" }, { "arpSwing", "Swing" } } },
        { "VOICE",
          { 506, 632, 254, 130 },
          { { "unison", "Unison" },
            { "unisonDetune", "Detune" },
            { "glide", "Glide" },
            { "velocity", "Velocity" } } },
    };
    return table;
}

// For example, oscId(2, "Level") gives "osc2Level".
juce::String oscId (int n, const char* what)
{
    return "osc" + juce::String (n) + what;
}
} // namespace

MainView::MainView (VelmoraProcessor& p)
    : processor (p), browser (p, [this] (const juce::String& name, const juce::String& category)
                              { savePresetOverlay.open (name, category); }),
      historyControls (p), visualiser (p), keyboard (p.keyboardState),
      chatPanel (p.assistant, [this] { settingsOverlay.show(); }), drumPage (p),
      settingsOverlay (apiKeyAccess(), p)
{
    // The view's LookAndFeel is set before the children are created; the destructor clears it
    // again before the member is destroyed.
    setLookAndFeel (&lookAndFeel);

    // Each oscillator row gets a wave box and three compact knobs with no label text, so their
    // value boxes sit to the right and no label is added.
    for (int n = 1; n <= 4; ++n)
    {
        auto& row = oscRows[(size_t) (n - 1)];
        row.wave = makeChoice (oscId (n, "Wave"), {});
        row.semi = makeKnob (oscId (n, "Semi"), {}, true);
        row.detune = makeKnob (oscId (n, "Detune"), {}, true);
        row.level = makeKnob (oscId (n, "Level"), {}, true);
    }
    // These boxes are kept as pointers because resized places them and their labels by hand
    // instead of through a section.
    arpModeBox = makeChoice ("arpMode", "Mode");
    arpRateBox = makeChoice ("arpRate", "Rate");
    seqPatternBox = makeChoice ("seqPattern", "Sequence pattern");
    addSections();

    monoButton.setClickingTogglesState (true);
    monoButton.setColour (juce::TextButton::buttonOnColourId, theme::accent);
    monoButton.setColour (juce::TextButton::buttonColourId, theme::track);
    monoButton.setWantsKeyboardFocus (false);
    // Without a "mono" parameter the button still toggles, but it drives nothing.
    if (processor.parameters.getParameter ("mono") != nullptr)
        monoAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            processor.parameters, "mono", monoButton);
    addAndMakeVisible (monoButton);

    browser.addTo (*this);
    browser.presetBox.onNameClick = [this] { presetPanel.open(); };
    historyControls.addTo (*this);
    setWantsKeyboardFocus (true);
    // The chat panel reaches the processor's history only through these lambdas, which read it
    // fresh each time they are called.
    chatPanel.stepLinks.undoId = [this] { return processor.history.undoId(); };
    chatPanel.stepLinks.redoId = [this] { return processor.history.redoId(); };
    chatPanel.stepLinks.undo = [this] { processor.undo(); };
    chatPanel.stepLinks.redo = [this] { processor.redo(); };
    savePresetOverlay.onSave = [this] (const juce::String& name, const juce::String& category)
    { processor.saveCurrentAsPreset (name, category, userpresets::OnExisting::replace); };
    // Tells the save overlay whether a preset file with this name already exists in the resolved
    // category; onSave then saves with replace.
    savePresetOverlay.exists = [this] (const juce::String& name, const juce::String& category) {
        return userpresets::fileFor (userfolder::presets(), processor.categoryForSave (category), name)
            .exists();
    };

    addAndMakeVisible (visualiser);
    addAndMakeVisible (keyboard);
    addAndMakeVisible (chatPanel);
    gearButton.onClick = [this] { settingsOverlay.show(); };
    addAndMakeVisible (gearButton);
    for (auto* tab : { &synthTab, &drumsTab })
    {
        tab->setWantsKeyboardFocus (false);
        addAndMakeVisible (tab);
    }
    synthTab.onClick = [this] { showPage (false); };
    drumsTab.onClick = [this] { showPage (true); };

    // Added hidden; showPage and the open or show calls decide when each of these appears.
    addChildComponent (drumPage);
    addChildComponent (presetPanel);
    addChildComponent (settingsOverlay);
    addChildComponent (savePresetOverlay);
    addChildComponent (helpOverlay);

    // Seeds the cached values, so the first timer tick only repaints what has actually changed
    // since construction.
    updatePresetDisplay();
    oscActiveMask = readOscillatorMask();
    statusShown = statusText();
    setOpaque (true); // the page gradient covers every pixel
    // setSize triggers resized, so all children are placed before the first paint.
    setSize (canvasWidth, canvasHeight);
    // Reopening the editor returns to the page stored in the processor.
    showPage (processor.currentPage.load() == 1);
    startTimerHz (60);
}

MainView::~MainView()
{
    stopTimer();
    processor.abandonOpenSteps(); // a drag or grid stroke cut short by closing the editor
    // Clears the LookAndFeel before the member is destroyed, so no child is left pointing at a
    // deleted LookAndFeel.
    setLookAndFeel (nullptr);
}

ui::ApiKeyAccess MainView::apiKeyAccess()
{
    // The key lives in the assistant's owner-only settings file.
    return { [this] { return processor.assistant.getApiKey(); },
             [this] (const juce::String& key) { processor.assistant.setApiKey (key); } };
}

MidiLearn* MainView::getMidiLearn()
{
    return &processor.midiLearn;
}

void MainView::showAutomationHelp (const juce::String& title, const juce::String& message)
{
    helpOverlay.open (title, message);
}

juce::String MainView::statusText() const
{
    const auto& assistant = processor.assistant;
    // The checks run in order of priority: a missing key comes before busy, and busy comes before
    // a stored problem.
    if (getApiKey().isEmpty())
        return "Add API key";
    if (assistant.busy)
        return "Claude working";
    return assistant.problem.isNotEmpty() ? assistant.problem : juce::String ("Claude ready");
}

juce::Colour MainView::statusColour() const
{
    // Follows the same cases as statusText: danger for no key or for an idle problem, accent while
    // busy, accent2 when ready.
    if (getApiKey().isEmpty() || (! processor.assistant.busy && processor.assistant.problem.isNotEmpty()))
        return theme::danger;
    return processor.assistant.busy ? theme::accent : theme::accent2;
}

juce::String MainView::getApiKey() const
{
    // The getter is a std::function that may be empty; calling an empty one would throw, so an
    // empty string is returned instead.
    return settingsOverlay.apiKey.get ? settingsOverlay.apiKey.get() : juce::String();
}

MainView::Knob* MainView::makeKnob (const juce::String& paramId, const juce::String& labelText, bool compact)
{
    // Each knob lives behind a unique_ptr, so the returned pointer stays valid when the vector
    // grows and reallocates.
    auto& knob = *knobs.emplace_back (std::make_unique<Knob>());
    auto& slider = knob.slider;

    if (compact)
        slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 48, 16);
    else
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 64, 16);
    slider.setWantsKeyboardFocus (false);

    // With an unknown ID, the slider is left unattached, untitled and without a parameter.
    if (auto* param = processor.parameters.getParameter (paramId))
    {
        knob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            processor.parameters, paramId, slider);
        slider.param = param;
        slider.setTitle (param->getName (64));
    }
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);

    knob.label.setText (labelText, juce::dontSendNotification);
    knob.label.setFont (theme::font (11.0f, true));
    knob.label.setColour (juce::Label::textColourId, theme::textDim);
    knob.label.setJustificationType (juce::Justification::centred);

    addAndMakeVisible (slider);
    if (labelText.isNotEmpty())
        addAndMakeVisible (knob.label);
    return &knob;
}

MainView::ChoiceBox* MainView::makeChoice (const juce::String& paramId, const juce::String& labelText)
{
    auto& choice = *choices.emplace_back (std::make_unique<ChoiceBox>());
    auto& box = choice.box;

    auto* param = processor.parameters.getParameter (paramId);
    // Item IDs start at 1 because a ComboBox reserves 0 for "nothing selected". The attachment
    // maps choice index i to item ID i + 1.
    if (auto* options = dynamic_cast<juce::AudioParameterChoice*> (param))
        for (int i = 0; i < options->choices.size(); ++i)
            box.addItem (options->choices[i], i + 1);

    box.setWantsKeyboardFocus (false);
    box.setScrollWheelEnabled (true);
    if (param != nullptr)
    {
        choice.attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
            processor.parameters, paramId, box);
        box.param = param;
        box.setTitle (param->getName (64));
    }

    choice.label.setText (labelText, juce::dontSendNotification);
    choice.label.setFont (theme::font (11.0f, true));
    choice.label.setColour (juce::Label::textColourId, theme::textDim);

    addAndMakeVisible (box);
    if (labelText.isNotEmpty())
        addAndMakeVisible (choice.label);
    return &choice;
}

void MainView::addSections()
{
    for (const auto& spec : sectionTable())
    {
        // Each section copies its title and bounds from the spec and owns pointers to the knobs
        // made for it.
        Section section{ spec.title, spec.bounds, {} };
        for (const auto& [id, label] : spec.knobs)
            section.knobs.push_back (makeKnob (id, label, false));
        sections.push_back (std::move (section));
    }
}

void MainView::resized()
{
    synthTab.setBounds (232, 14, 84, 28);
    drumsTab.setBounds (322, 14, 84, 28);
    gearButton.setBounds (1132, 13, 28, 28);
    browser.layout();
    historyControls.layout();
    visualiser.setBounds (16, 104, 744, 80);
    keyboard.setBounds (16, 774, 1148, 112);
    // Called after setBounds, because the key width is computed from the width just set.
    keyboard.fitKeysToWidth();
    // The chat panel is taller on the drum page (820 against 696), using the same numbers as
    // showPage.
    chatPanel.setBounds (772, 66, 392, processor.currentPage.load() == 1 ? 820 : 696);
    drumPage.setBounds (0, 60, 772, 840);

    for (int n = 0; n < 4; ++n)
    {
        const auto& row = oscRows[(size_t) n];
        // Rows are 58 px apart, so the wave boxes sit at y = 247, 305, 363 and 421.
        row.wave->box.setBounds (58, 247 + 58 * n, 96, 26);
        row.semi->slider.setBounds (152, 236 + 58 * n, 88, 48);
        row.detune->slider.setBounds (236, 236 + 58 * n, 88, 48);
        row.level->slider.setBounds (318, 236 + 58 * n, 88, 48);
    }

    arpModeBox->label.setBounds (28, 656, 104, 16);
    arpModeBox->box.setBounds (28, 672, 104, 26);
    arpRateBox->label.setBounds (140, 656, 104, 16);
    arpRateBox->box.setBounds (140, 672, 104, 26);
    seqPatternBox->label.setBounds (28, 704, 216, 16);
    seqPatternBox->box.setBounds (28, 720, 216, 26);
    monoButton.setBounds (694, 638, 54, 20);

    layoutSectionKnobs();

    presetPanel.setBounds (presetPanelBounds);
    // The overlays cover the whole view, so their scrims can catch any click while they are open.
    settingsOverlay.setBounds (getLocalBounds());
    helpOverlay.setBounds (getLocalBounds());
    savePresetOverlay.setBounds (getLocalBounds());
}

void MainView::layoutSectionKnobs()
{
    for (const auto& section : sections)
    {
        if (section.knobs.empty())
            continue;

        const auto& b = section.bounds;
        // For FILTER, the 334 px width leaves 318 px for 4 knobs, so k = 79 and x starts at 434.
        // ARP / SEQUENCER reserves 232 of its 464 px for the mode, rate and pattern boxes placed
        // in resized, which leaves 77 px for each of its 3 knobs.
        int remaining = juce::jmax (0, b.getWidth() - 16);
        const int reserve = section.title == "ARP / SEQUENCER" ? juce::jmin (remaining, 232) : 0;
        remaining -= reserve;

        const int k = remaining / (int) section.knobs.size();
        // In a 130 px tall section this gives 96 px below the title: a 16 px label and an 80 px
        // slider, starting 26 px below the top edge.
        const int innerHeight = juce::jmax (0, b.getHeight() - 34);
        const int labelHeight = juce::jmin (innerHeight, 16);
        int x = b.getX() + 8 + reserve;
        const int y = b.getY() + 26;

        for (auto* knob : section.knobs)
        {
            // jmin keeps the last knob from running past the space that is left; any rounding
            // remainder stays unused at the right.
            const int width = juce::jmin (remaining, k);
            knob->label.setBounds (x, y, width, labelHeight);
            knob->slider.setBounds (x, y + labelHeight, width, innerHeight - labelHeight);
            x += width;
            remaining -= width;
        }
    }
}

void MainView::showPage (bool showDrums)
{
    // Stored so that resized and a reopened editor size the chat panel and choose the page to
    // match.
    processor.currentPage.store (showDrums ? 1 : 0);
    synthTab.setToggleState (! showDrums, juce::dontSendNotification);
    drumsTab.setToggleState (showDrums, juce::dontSendNotification);
    drumPage.setVisible (showDrums);
    if (showDrums)
        presetPanel.close();
    keyboard.setVisible (! showDrums);
    browser.setHeaderControlsVisible (! showDrums);
    historyControls.setSlotsVisible (! showDrums);
    chatPanel.setDrumMode (showDrums);
    chatPanel.setBounds (772, 66, 392, showDrums ? 820 : 696);
    repaint();
}

int MainView::readOscillatorMask() const
{
    // Bit n-1 is set when oscillator n has a level above 0.001. For example, with only oscillators
    // 1 and 3 audible the mask is 0b101 = 5. A missing parameter leaves its bit clear.
    int mask = 0;
    for (int n = 1; n <= 4; ++n)
        if (auto* level = processor.parameters.getRawParameterValue (oscId (n, "Level")))
            if (level->load() > 0.001f)
                mask |= 1 << (n - 1);
    return mask;
}

bool MainView::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Only command-key shortcuts without Alt are handled here; every other key returns false, so
    // it can travel on to other handlers.
    if (! mods.isCommandDown() || mods.isAltDown())
        return false;
    const auto code = key.getKeyCode();
    const bool z = code == 'Z' || code == 'z';
    // Command+Z is undo; Command+Shift+Z or Command+Y is redo. Both the upper- and lower-case key
    // codes are checked.
    if (z && ! mods.isShiftDown())
        processor.undo();
    else if ((z && mods.isShiftDown()) || code == 'Y' || code == 'y')
        processor.redo();
    else
        return false;
    return true;
}

void MainView::timerCallback()
{
    clockSeconds = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    visualiser.clock = clockSeconds;
    visualiser.repaint();

    // The return value is not needed, because updateGlow already repaints the keys it changed.
    keyboard.updateGlow();

    browser.followProcessor();

    // Comparing against the last serial shown means the history controls update only after the
    // processor's history has moved.
    if (const int serial = processor.historySerial.load(); serial != shownHistorySerial)
    {
        shownHistorySerial = serial;
        historyControls.refresh();
        chatPanel.messageList.repaint(); // the replies' Undo and Redo links follow the history
    }

    // A control starting or ending to learn draws or drops its outline; the settings list follows.
    if (const int serial = processor.midiLearn.getSerial(); serial != shownMidiLearnSerial)
    {
        shownMidiLearnSerial = serial;
        settingsOverlay.midi.refresh();
        repaint();
    }

    if (const int mask = readOscillatorMask(); mask != oscActiveMask)
    {
        oscActiveMask = mask;
        // Only the oscillator section is repainted, clipped to the view, since only that box
        // depends on which oscillators are audible.
        repaint (sections.front().bounds.getIntersection (getLocalBounds()));
    }

    if (processor.assistant.busy)
    {
        // The chat animation clock advances only while the assistant is busy; when it is idle the
        // list is left as it was last painted.
        chatPanel.messageList.animationTime = clockSeconds;
        chatPanel.messageList.repaint();
    }

    if (const auto status = statusText(); status != statusShown)
    {
        statusShown = status;
        repaint (statusPillBounds);
    }

    // The moving shine is a thin band under the header; the rest of the header only changes with
    // the key status above.
    repaint (shineBounds);
}
