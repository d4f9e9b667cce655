/*
 * Builds and runs the drum machine's page. The constructor lays out the kit pills, the 16 Pads,
 * the editor card and the sequencer card, then syncs kit, mute and solo state at once. A 30 Hz
 * timer runs only while the page is visible. It compares the drum machine's atomics and the mute
 * parameters with the last values it saw, and repaints just what changed. Sample loads from the
 * menu, the file chooser or a file drop all pass through loadFileIntoPad. That function checks the
 * file, wraps the load in one undo step, and leaves any refusal in padMessage for the editor card.
 */
#include "ui/DrumPage.h"

#include "drums/DrumKits.h"
#include "drums/DrumMachine.h"
#include "plugin/PluginProcessor.h"
#include "ui/HostTexts.h"
#include "ui/Theme.h"

namespace
{
// The order matches padKnobs. Each name is also the suffix of the pad parameter its knob binds to.
const char* const padKnobNames[] = { "Level", "Pan", "Tune", "Decay" };

void styleKnobLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (theme::font (11.0f, true));
    label.setColour (juce::Label::textColourId, theme::textDim);
    label.setJustificationType (juce::Justification::centred);
}

// The value popup is turned off because the text box below the knob already shows the value.
void styleRotary (automation::Slider& knob, int textBoxWidth)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBoxWidth, 16);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    knob.setWantsKeyboardFocus (false);
    knob.setPopupDisplayEnabled (false, false, nullptr);
}
} // namespace

// The cards sit at fixed page coordinates; resized and paint both place things inside these
// rectangles.
const juce::Rectangle<int> DrumPage::padArea{ 16, 44, 744, 340 };
const juce::Rectangle<int> DrumPage::editorCard{ 16, 394, 744, 106 };
const juce::Rectangle<int> DrumPage::seqCard{ 16, 510, 744, 316 };

juce::String DrumPage::padParamId (int pad, const char* what)
{
    // For example, pad 0 and "Level" give "pad1Level", so IDs count pads from 1.
    return "pad" + juce::String (pad + 1) + what;
}

DrumPage::DrumPage (VelmoraProcessor& p) : processor (p), drums (p.drums)
{
    setOpaque (true);
    buildEditorCard();

    for (int i = 0; i < drumkits::kitNames().size(); ++i)
    {
        auto* pill = kitPills.add (new Pill (drumkits::kitNames()[i]));
        pill->setWantsKeyboardFocus (false);
        pill->onClick = [this, i]
        {
            // The kit change is bracketed by beginStep and endStep, so the whole kit swap undoes
            // as one step named after the kit.
            processor.beginStep();
            drums.loadKit (i);
            processor.endStep ("kit " + drumkits::kitNames()[i]);
        };
        addAndMakeVisible (pill);
    }
    for (int i = 0; i < numPads; ++i)
        addAndMakeVisible (pads.add (new Pad (*this, i)));

    buildSequencerCard();
    addChildComponent (saveKitOverlay);

    // Later changes to the play state reach the Preview button through timerCallback.
    previewButton.setToggleState (drums.playing.load(), juce::dontSendNotification);
    showView (0);
    selectPad (0);
    // A new page shows the kit and mutes at once rather than after its first tick.
    followRevision();
    // Reading the mask here replaces the initial -1, so pads do not paint as all muted until the
    // first tick.
    lastMuteMask = readMuteMask();
    showSolos();
    if (isVisible())
        startTimerHz (30);
}

void DrumPage::visibilityChanged()
{
    // Behind the synth page there is nothing to show: the timer stops instead of waking the
    // message thread 30 times a second, and catches up at once when the page comes back.
    if (isVisible())
    {
        // The counters are caught up first, so timerCallback below sees no change and starts no
        // flash.
        for (auto* pad : pads) // hits played while hidden are long over: no stale flashes
            lastTriggerCounts[(size_t) pad->index] = drums.triggerCounters[(size_t) pad->index].load();
        timerCallback();
        startTimerHz (30);
    }
    else
    {
        stopTimer();
    }
}

DrumPage::~DrumPage()
{
    stopTimer();
}

void DrumPage::buildEditorCard()
{
    for (auto* button : { &loadSampleButton, &useKitSoundButton, &saveKitButton })
    {
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (button);
    }
    loadSampleButton.onClick = [this] { loadIntoPad (selectedPad); };
    useKitSoundButton.onClick = [this] { useKitSound (selectedPad); };

    midiModeBox.addItemList (DrumMachine::midiModeNames, 1);
    midiModeBox.setTooltip (hosttexts::keyModeTooltip());
    midiModeBox.setWantsKeyboardFocus (false);
    // The box is attached only when that parameter exists; without it the box is shown unbound.
    if (processor.parameters.getParameter ("drumMidiMode") != nullptr)
        midiModeAttachment =
            std::make_unique<ComboBoxAttachment> (processor.parameters, "drumMidiMode", midiModeBox);
    addAndMakeVisible (midiModeBox);

    kitBox.setTextWhenNoChoicesAvailable ("No saved kits yet: \"Save kit\" keeps the pads as one");
    kitBox.setWantsKeyboardFocus (false);
    kitBox.onChange = [this]
    {
        // An ID of 0 means nothing is selected. refreshKitList clears and selects without
        // notification, so only the user's picks reach this point.
        if (kitBox.getSelectedId() >= 1)
        {
            processor.beginStep();
            drums.loadUserKit (kitBox.getText());
            processor.endStep ("kit " + kitBox.getText());
        }
    };
    addAndMakeVisible (kitBox);
    saveKitButton.setColour (juce::TextButton::buttonColourId, theme::accent);
    saveKitButton.onClick = [this] { openSaveKit(); };
    refreshKitList();

    for (size_t k = 0; k < padKnobs.size(); ++k)
    {
        styleRotary (padKnobs[k], 60);
        styleKnobLabel (padKnobLabels[k], padKnobNames[k]);
        addAndMakeVisible (padKnobs[k]);
        addAndMakeVisible (padKnobLabels[k]);
    }

    styleRotary (drumVolumeKnob, 64);
    styleKnobLabel (drumVolumeLabel, "Drums");
    if (auto* param = processor.parameters.getParameter ("drumVolume"))
    {
        drumVolumeAttachment =
            std::make_unique<SliderAttachment> (processor.parameters, "drumVolume", drumVolumeKnob);
        // The knob keeps the parameter as well as the attachment; selectPad sets this field the
        // same way for the pad knobs.
        drumVolumeKnob.param = param;
    }
    addAndMakeVisible (drumVolumeKnob);
    addAndMakeVisible (drumVolumeLabel);
}

//==============================================================================
void DrumPage::selectPad (int pad)
{
    // Out-of-range pads are clamped; for example, -1 selects pad 0 and 20 selects pad 15.
    selectedPad = juce::jlimit (0, numPads - 1, pad);
    for (size_t k = 0; k < padKnobs.size(); ++k)
    {
        // The old attachment is dropped before the knob is rebound, so the knob never stays tied
        // to the previous pad's parameter.
        padKnobAttachments[k].reset();
        const auto id = padParamId (selectedPad, padKnobNames[k]);
        padKnobs[k].param = processor.parameters.getParameter (id);
        if (padKnobs[k].param != nullptr)
            padKnobAttachments[k] =
                std::make_unique<SliderAttachment> (processor.parameters, id, padKnobs[k]);
    }
    repaint();
}

void DrumPage::refreshKitList()
{
    kitBox.clear (juce::dontSendNotification);
    // Item IDs start at 1 because ComboBox treats 0 as no selection. Empty names are skipped, so
    // the IDs stay consecutive.
    int id = 1;
    for (const auto& name : DrumMachine::listUserKits())
        if (name.isNotEmpty())
            kitBox.addItem (name, id++);

    // With nothing saved yet, the box says so itself rather than offering an empty list.
    const bool none = kitBox.getNumItems() == 0;
    kitBox.setTextWhenNothingSelected (none ? "No saved kits yet" : "My kits...");
    kitBox.setTooltip (none ? "Kits you save with \"Save kit\" appear here" : "Open a kit you saved");

    // A negative index means a user kit is loaded, so its name is looked for in the list and
    // selected quietly.
    if (drums.currentKitIndex.load() < 0)
    {
        const auto current = drums.getCurrentKitName();
        for (int i = 0; i < kitBox.getNumItems(); ++i)
            if (kitBox.getItemText (i) == current)
            {
                kitBox.setSelectedItemIndex (i, juce::dontSendNotification);
                break;
            }
    }
}

void DrumPage::audition (int pad, float velocity)
{
    drums.triggerPad (pad, velocity);
}

void DrumPage::useKitSound (int pad)
{
    const int kit = drums.currentKitIndex.load();
    processor.beginStep();
    // While a user kit is active there is no built-in kit to draw from, so kit 2 supplies the
    // sound.
    drums.setBuiltinSound (pad, kit >= 0 ? kit : 2, pad);
    processor.endStep ("kit sound on pad " + juce::String (pad + 1));
    padMessage.clear();
    repaint();
}

void DrumPage::openSaveKit()
{
    // A user kit's name is offered for saving over it; a built-in kit offers the default name
    // instead.
    saveKitOverlay.open (drums.currentKitIndex.load() < 0 ? drums.getCurrentKitName()
                                                          : juce::String ("My Kit"));
}

//==============================================================================
void DrumPage::loadIntoPad (int pad)
{
    // The chooser is kept as a member so it stays alive while the asynchronous dialog is open.
    fileChooser =
        std::make_unique<juce::FileChooser> ("Load a sample into pad " + juce::String (pad + 1), juce::File(),
                                             "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg;*.m4a;*.caf");
    juce::Component::SafePointer<DrumPage> safeThis (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode |
                                  juce::FileBrowserComponent::canSelectFiles,
                              [safeThis, pad] (const juce::FileChooser& chooser)
                              {
                                  // The page may be gone by the time the dialog closes.
                                  if (safeThis == nullptr)
                                      return;
                                  const auto file = chooser.getResult();
                                  if (file.existsAsFile())
                                      safeThis->loadFileIntoPad (pad, file);
                              });
}

bool DrumPage::loadFileIntoPad (int pad, const juce::File& file)
{
    // Checks run from cheap to costly: the file itself, then whether a reader opens it, then its
    // length.
    auto problem = sampleFileProblem (file);
    if (problem.isEmpty())
    {
        std::unique_ptr<juce::AudioFormatReader> reader (drums.getFormatManager().createReaderFor (file));
        if (reader == nullptr || reader->sampleRate <= 0.0 || reader->lengthInSamples <= 0)
            problem = "This file could not be read as audio.";
        else if ((double) reader->lengthInSamples / reader->sampleRate > 20.0)
            problem = "This sample is longer than 20 seconds - trim it to load it onto a pad.";
    }

    // The undo step brackets the load even when the file was refused, so the step is closed either
    // way.
    processor.beginStep();
    if (problem.isEmpty() && ! drums.loadSample (pad, file))
        problem = "This file could not be read as audio.";
    processor.endStep ("sample on pad " + juce::String (pad + 1));

    // The message is tied to this pad, so paintEditorCard shows it only while this pad is
    // selected. A success clears it.
    padMessagePad = pad;
    padMessage =
        problem.isEmpty() ? juce::String() : "Couldn't load \"" + file.getFileName() + "\": " + problem;
    repaint();
    return problem.isEmpty();
}

//==============================================================================
int DrumPage::padAt (juce::Point<int> point) const
{
    // Pad bounds are in page coordinates, which matches the drag and drop positions.
    for (auto* pad : pads)
        if (pad->getBounds().contains (point))
            return pad->index;
    return -1;
}

bool DrumPage::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Every drop is taken, so files that cannot be loaded can say why on the editor card.
    return ! files.isEmpty();
}

void DrumPage::updateDropTarget (int x, int y)
{
    const int target = padAt ({ x, y });
    // Repainting only on a change avoids repainting for every mouse move within the same pad.
    if (target != dropTargetPad)
    {
        dropTargetPad = target;
        repaint();
    }
}

void DrumPage::fileDragEnter (const juce::StringArray&, int x, int y)
{
    updateDropTarget (x, y);
}

void DrumPage::fileDragMove (const juce::StringArray&, int x, int y)
{
    updateDropTarget (x, y);
}

void DrumPage::fileDragExit (const juce::StringArray&)
{
    // Leaving the page clears the outline from every pad.
    dropTargetPad = -1;
    repaint();
}

void DrumPage::filesDropped (const juce::StringArray& files, int x, int y)
{
    int target = padAt ({ x, y });
    // Drops that land outside the pads go to the selected pad.
    if (target < 0)
        target = selectedPad;

    juce::String firstProblem;
    for (const auto& path : files)
    {
        // Files fill pads upward from the target. Three files dropped on pad 14 go to pads 14, 15
        // and 16, and the rest are ignored.
        if (target >= numPads)
            break;
        // A relative path becomes an empty File, which the checks in loadFileIntoPad then refuse.
        const juce::File file (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File());
        if (loadFileIntoPad (target, file))
            ++target;
        else if (firstProblem.isEmpty())
            firstProblem = padMessage;
    }

    dropTargetPad = -1;
    // The pad after the last loaded one is selected, clamped to the grid; filling pad 16 leaves
    // target at 16, which selects pad 16.
    selectPad (juce::jmin (target, numPads - 1));
    padMessagePad = selectedPad;
    // This replaces whatever the last file left behind with the first refusal, or an empty message
    // if none was refused.
    padMessage = firstProblem;
    repaint();
}

//==============================================================================
int DrumPage::readMuteMask() const
{
    int mask = 0;
    for (int n = 0; n < numPads; ++n)
        if (auto* mute = processor.parameters.getRawParameterValue (padParamId (n, "Mute")))
            if (mute->load() > 0.5f)
                mask |= 1 << n;
    return mask;
}

void DrumPage::timerCallback()
{
    for (auto* pad : pads)
    {
        const int count = drums.triggerCounters[(size_t) pad->index].load();
        const float before = pad->flash;
        // A change in the counter, however many hits it stands for, restarts one full flash.
        if (count != lastTriggerCounts[(size_t) pad->index])
        {
            lastTriggerCounts[(size_t) pad->index] = count;
            pad->flash = 1.0f;
        }
        else if (pad->flash > 0.0f)
        {
            // The flash loses 20% a tick until it drops below 0.02, which takes about 19 ticks, or
            // 0.6 s at 30 Hz.
            pad->flash = pad->flash < 0.02f ? 0.0f : pad->flash * 0.8f;
        }
        if (pad->flash != before)
            pad->repaint();
    }

    if (drums.revision.load() != lastRevision)
        followRevision();

    if (const int step = drums.currentStep.load(); step != lastStep)
    {
        lastStep = step;
        // Each bar has 16 steps, so step 37 is bar 2. The bar is clamped to the pattern's last
        // bar, and a negative step never pages.
        if (step >= 0 && step / 16 != stepGrid.barPage && drums.followPlayback.load())
            showBar (juce::jmin (drums.getBars() - 1, step / 16));
        stepGrid.repaint();
    }

    if (const int mask = readMuteMask(); mask != lastMuteMask)
    {
        lastMuteMask = mask;
        // Every pad and the mixer repaint because any pad's mute may have changed.
        for (auto* pad : pads)
            pad->repaint();
        mixer.repaint();
    }
    if (drums.soloMask.load() != lastSoloMask)
        showSolos(); // a restore or the host changed them

    mixer.updateMeters();

    // The counter counts ticks; the message clears on the tick that brings it to 0. A count of 0
    // means no message is pending.
    if (midiMessageTicks > 0 && --midiMessageTicks == 0)
    {
        midiMessage.clear();
        repaint (seqCard);
    }

    if (previewButton.getToggleState() != drums.playing.load())
        previewButton.setToggleState (drums.playing.load(), juce::dontSendNotification);
}

void DrumPage::showSolos()
{
    lastSoloMask = drums.soloMask.load();
    for (int n = 0; n < numPads; ++n)
        mixer.strips[(size_t) n].solo.setToggleState ((lastSoloMask >> n) & 1, juce::dontSendNotification);
    for (auto* pad : pads)
        pad->repaint();
}

void DrumPage::followRevision()
{
    // The revision is stored first, so a further change made during the refresh is caught on the
    // next tick.
    lastRevision = drums.revision.load();
    const int kit = drums.currentKitIndex.load();
    for (int i = 0; i < kitPills.size(); ++i)
        kitPills[i]->setToggleState (i == kit, juce::dontSendNotification);
    refreshKitList();
    refreshBars();
    repaint();
}

//==============================================================================
void DrumPage::resized()
{
    for (int i = 0; i < kitPills.size(); ++i)
        kitPills[i]->setBounds (16 + 128 * i, 6, 120, 28);
    kitBox.setBounds (404, 6, 236, 28);
    saveKitButton.setBounds (648, 6, 112, 28);

    // Three 8-pixel gaps leave 24 pixels, so each pad is 180 x 79. Pad 5 sits in column 1, row 1,
    // at (204, 131).
    const int w = (padArea.getWidth() - 24) / 4, h = (padArea.getHeight() - 24) / 4;
    for (auto* pad : pads)
        pad->setBounds (padArea.getX() + (w + 8) * (pad->index % 4),
                        padArea.getY() + (h + 8) * (pad->index / 4), w, h);

    loadSampleButton.setBounds (28, 466, 110, 26);
    useKitSoundButton.setBounds (144, 466, 110, 26);
    midiModeBox.setBounds (260, 418, 100, 26);
    for (int k = 0; k < 4; ++k)
    {
        padKnobs[(size_t) k].setBounds (376 + 76 * k, 418, 72, 76);
        padKnobLabels[(size_t) k].setBounds (376 + 76 * k, 402, 72, 16);
    }
    drumVolumeKnob.setBounds (680, 418, 72, 76);
    drumVolumeLabel.setBounds (680, 402, 72, 16);

    grooveTab.setBounds (24, 518, 62, 24);
    mixerTab.setBounds (90, 518, 54, 24);
    for (int j = 0; j < barPills.size(); ++j)
        barPills[j]->setBounds (148 + 22 * j, 518, 20, 24);
    followButton.setBounds (326, 518, 44, 24);
    barsBox.setBounds (374, 518, 62, 24);
    swingSlider.setBounds (440, 518, 76, 24);
    previewButton.setBounds (520, 518, 58, 24);
    syncButton.setBounds (582, 518, 46, 24);
    clearButton.setBounds (632, 518, 40, 24);
    midiHandle.setBounds (676, 518, 80, 24);
    const auto gridBounds =
        seqCard.withTrimmedLeft (8).withTrimmedRight (8).withTrimmedTop (40).withTrimmedBottom (8);
    // The step grid and the mixer share one rectangle below the card's 40-pixel header.
    stepGrid.setBounds (gridBounds);
    mixer.setBounds (gridBounds);

    // The save-kit overlay covers the whole page.
    saveKitOverlay.setBounds (getLocalBounds());
}

void DrumPage::paint (juce::Graphics& g)
{
    // The editor's background, continued from 60 pixels above the page.
    theme::fillBackground (g, -60.0f, (float) getHeight());

    for (const auto& card : { editorCard, seqCard })
    {
        g.setColour (theme::card);
        g.fillRoundedRectangle (card.toFloat(), 10.0f);
        g.setColour (theme::cardEdge);
        g.drawRoundedRectangle (card.toFloat().reduced (0.5f), 10.0f, 1.0f);
    }
    paintEditorCard (g);
}

void DrumPage::paintOverChildren (juce::Graphics& g)
{
    // Nothing is drawn while the save-kit overlay is up.
    if (midiMessage.isEmpty() || saveKitOverlay.isVisible())
        return;

    // Under the card's header, at its right: how the last MIDI export or drag went.
    g.setFont (theme::font (11.5f, true));
    // The bubble fits the text plus 24 pixels of padding, but never grows wider than the card less
    // 24.
    const int width =
        juce::jmin (seqCard.getWidth() - 24, g.getCurrentFont().getStringWidth (midiMessage) + 24);
    const auto bubble =
        juce::Rectangle<int> (seqCard.getRight() - 12 - width, seqCard.getY() + 36, width, 22);
    g.setColour (theme::card.withAlpha (0.96f));
    g.fillRoundedRectangle (bubble.toFloat(), 6.0f);
    g.setColour (midiMessageIsError ? theme::danger : theme::accent);
    g.drawRoundedRectangle (bubble.toFloat().reduced (0.5f), 6.0f, 1.0f);
    g.setColour (midiMessageIsError ? theme::danger : theme::text);
    g.drawFittedText (midiMessage, bubble.reduced (10, 0), juce::Justification::centred, 1, 0.8f);
}

void DrumPage::paintEditorCard (juce::Graphics& g)
{
    const int ex = editorCard.getX(), ey = editorCard.getY();

    g.setColour (theme::accent2.withAlpha ((juce::uint8) 0xd9));
    g.setFont (theme::font (10.5f, true).withExtraKerningFactor (0.15f));
    g.drawText ("PAD " + juce::String (selectedPad + 1) + "  " +
                    juce::MidiMessage::getMidiNoteName (selectedPad + 36, true, true, 3),
                ex + 12, ey + 8, 200, 14, juce::Justification::centredLeft);

    g.setColour (theme::text);
    g.setFont (theme::font (18.0f, true));
    g.drawText (drums.getPadName (selectedPad), ex + 12, ey + 26, 250, 26, juce::Justification::centredLeft,
                true);

    const juce::String suffix = " (built in) - drop a file on the pad to replace";
    juce::String source = suffix;
    if (const auto sample = drums.getPadSample (selectedPad))
    {
        // For a file with an absolute path only the file name is shown; anything else is shown as
        // stored.
        if (sample->file.isNotEmpty())
            source = juce::File::isAbsolutePath (sample->file) ? juce::File (sample->file).getFileName()
                                                               : sample->file;
        else if (sample->builtinKit >= 0)
            source = drumkits::kitNames()[drumkits::kitForNumber (sample->builtinKit)] + suffix;
    }

    // A refusal replaces the source line only while the pad it belongs to is selected.
    const bool refused = padMessage.isNotEmpty() && padMessagePad == selectedPad;
    g.setColour (refused ? theme::danger : theme::textDim);
    g.setFont (theme::font (11.5f, false));
    g.drawFittedText (refused ? padMessage : source, ex + 12, ey + 50, 330, 18,
                      juce::Justification::centredLeft, 1, 0.7f);

    g.setColour (theme::textDim);
    g.setFont (theme::font (10.0f, true));
    g.drawText ("KEYS PLAY", ex + 244, ey + 8, 100, 14, juce::Justification::centredLeft);
}
