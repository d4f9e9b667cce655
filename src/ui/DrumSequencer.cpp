// The drum page's sequencer card: the step grid, the mixer and the controls above them.
#include "core/ParameterText.h"
#include "drums/DrumMachine.h"
#include "plugin/PluginProcessor.h"
#include "ui/DrumPage.h"
#include "ui/HostTexts.h"
#include "ui/Theme.h"

namespace
{
// Pixel width of the pad-name column left of the cells. The ruler, the cell layout and the mouse
// mapping all offset by it.
constexpr int labelWidth = 96;
// One bar's worth of columns. The grid shows a single bar, and a column maps to step barPage *
// stepsShown + column.
constexpr int stepsShown = 16;

// A cell keeps the velocity in its low byte and the roll count in its high byte. The clamp makes a
// plain hit with high byte 0 read as 1 roll; for example, 0x0364 gives 3 rolls at velocity 100.
int rollsOf (std::uint16_t cell)
{
    return juce::jlimit (1, 4, cell >> 8);
}
} // namespace

//==============================================================================
void DrumPage::buildSequencerCard()
{
    // Runs the per-pad setup for every pad first, then adds the grid, tabs, bar pills and
    // transport controls. A control is bound to a parameter only when the parameter exists, so a
    // missing ID leaves that control unattached.
    auto& state = processor.parameters;
    for (int n = 0; n < numPads; ++n)
    {
        auto& strip = mixer.strips[(size_t) n];

        strip.level.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 44, 16);
        strip.level.setColour (juce::Slider::trackColourId, theme::accent);
        strip.level.setColour (juce::Slider::backgroundColourId, theme::track);
        strip.level.setColour (juce::Slider::thumbColourId, theme::accent2);
        strip.level.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        strip.pan.setTooltip ("Pan");
        strip.mute.setClickingTogglesState (true);
        strip.mute.setColour (juce::TextButton::buttonOnColourId, theme::danger);
        strip.mute.setTooltip ("Mute");
        strip.mute.setConnectedEdges (juce::Button::ConnectedOnRight);
        strip.solo.setClickingTogglesState (true);
        strip.solo.setColour (juce::TextButton::buttonOnColourId, theme::accent2);
        strip.solo.setTooltip ("Solo: while any pad is soloed, only soloed pads play");
        strip.solo.setConnectedEdges (juce::Button::ConnectedOnLeft);
        // Solo has no attachment. Each click pushes the button's new state into the mixer, which
        // decides which pads play.
        strip.solo.onClick = [this, n] { mixer.setSolo (n, mixer.strips[(size_t) n].solo.getToggleState()); };

        for (auto* control :
             std::initializer_list<juce::Component*>{ &strip.level, &strip.pan, &strip.mute, &strip.solo })
        {
            control->setWantsKeyboardFocus (false);
            mixer.addAndMakeVisible (control);
        }

        // The parameter pointers are stored before attaching. Only when a pointer is non-null is
        // an attachment created for that ID.
        strip.level.param = state.getParameter (padParamId (n, "Level"));
        strip.pan.param = state.getParameter (padParamId (n, "Pan"));
        if (strip.level.param != nullptr)
            strip.levelAttachment =
                std::make_unique<SliderAttachment> (state, padParamId (n, "Level"), strip.level);
        if (strip.pan.param != nullptr)
            strip.panAttachment =
                std::make_unique<SliderAttachment> (state, padParamId (n, "Pan"), strip.pan);
        if (state.getParameter (padParamId (n, "Mute")) != nullptr)
            strip.muteAttachment =
                std::make_unique<ButtonAttachment> (state, padParamId (n, "Mute"), strip.mute);
    }

    addAndMakeVisible (stepGrid);
    addAndMakeVisible (mixer);

    for (auto* tab : { &grooveTab, &mixerTab })
    {
        tab->setWantsKeyboardFocus (false);
        addAndMakeVisible (tab);
    }
    // View 0 is the step grid and view 1 the mixer; showView switches the visible controls to
    // match.
    grooveTab.onClick = [this] { showView (0); };
    mixerTab.onClick = [this] { showView (1); };

    // Creates one pill for every possible bar. The pills start hidden (addChildComponent), and
    // refreshBars shows only the first getBars() of them, and only when there is more than one
    // bar.
    for (int j = 0; j < DrumMachine::maxBars; ++j)
    {
        auto* pill = barPills.add (new Pill (juce::String (j + 1)));
        pill->setWantsKeyboardFocus (false);
        pill->onClick = [this, j]
        {
            setFollow (false); // the bar chosen stays shown while the groove plays on
            showBar (j);
        };
        pill->setTooltip ("Show bar " + juce::String (j + 1) + "; right-click to duplicate or clear it");
        // Right-click opens the duplicate/clear menu anchored to this pill rather than at the
        // mouse.
        pill->onRightClick = [this, j]
        { createBarMenu (j).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (barPills[j])); };
        addChildComponent (pill);
    }
    followButton.setWantsKeyboardFocus (false);
    followButton.setTooltip ("Page the grid along with the playing bar; choosing a bar or editing "
                             "the grid turns this off");
    // Toggles from the stored follow flag, not from the button, which has no clicking toggle.
    // setFollow then sets the button's state to match.
    followButton.onClick = [this] { setFollow (! drums.followPlayback.load()); };
    addChildComponent (followButton);

    // Each item ID equals its bar count, so getSelectedId hands setBarCount the count directly.
    barsBox.addItem ("1 bar", 1);
    for (int bars = 2; bars <= DrumMachine::maxBars; ++bars)
        barsBox.addItem (juce::String (bars) + " bars", bars);
    barsBox.setWantsKeyboardFocus (false);
    barsBox.onChange = [this] { setBarCount (barsBox.getSelectedId()); };
    addAndMakeVisible (barsBox);

    swingSlider.setColour (juce::Slider::trackColourId, theme::accent.withAlpha ((juce::uint8) 0x99));
    swingSlider.setColour (juce::Slider::backgroundColourId, theme::track);
    swingSlider.setColour (juce::Slider::textBoxTextColourId, theme::text);
    swingSlider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    swingSlider.setWantsKeyboardFocus (false);
    if (auto* param = state.getParameter ("drumSwing"))
    {
        swingAttachment = std::make_unique<SliderAttachment> (state, "drumSwing", swingSlider);
        swingSlider.param = param;
    }
    // After the attachment, which installs the parameter's own text.
    swingSlider.textFromValueFunction = [] (double value)
    { return "Swing " + juce::String (juce::roundToInt (value * 100.0)) + "%"; };
    // Typed text is a percentage, as the synth's knobs read one ("20" and "20%" are 20 %), kept
    // within 0-100 %; text without a number leaves the swing as it is.
    swingSlider.valueFromTextFunction = [this] (const juce::String& text)
    {
        if (! text.containsAnyOf ("0123456789"))
            return swingSlider.getValue();
        return (double) juce::jlimit (0.0f, 1.0f, paramtext::textToFloat (text, {}));
    };
    // Reformats the displayed value at once with the text function installed above.
    swingSlider.updateText();
    addAndMakeVisible (swingSlider);

    previewButton.setClickingTogglesState (true);
    previewButton.setColour (juce::TextButton::buttonOnColourId, theme::accent);
    previewButton.setTooltip (hosttexts::previewTooltip());
    // Preview has no attachment; its toggle writes straight into the drum machine's playing flag.
    previewButton.onClick = [this] { drums.playing.store (previewButton.getToggleState()); };

    syncButton.setClickingTogglesState (true);
    syncButton.setColour (juce::TextButton::buttonOnColourId, theme::accent);
    syncButton.setButtonText (hosttexts::syncButton());
    syncButton.setTooltip (hosttexts::syncTooltip());
    if (state.getParameter ("drumSync") != nullptr)
        syncAttachment = std::make_unique<ButtonAttachment> (state, "drumSync", syncButton);

    // Zeroes every cell of every bar, not only the bar shown. It runs as one undo step named
    // "Clear".
    clearButton.onClick = [this]
    {
        processor.beginStep();
        for (auto& cell : drums.pattern)
            cell.store (0);
        drums.bumpRevision();
        processor.endStep ("Clear");
        stepGrid.repaint();
    };

    for (auto* button : { &previewButton, &syncButton, &clearButton })
    {
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (button);
    }

    midiHandle.setRepaintsOnMouseActivity (true);
    midiHandle.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    midiHandle.setTooltip ("Drag the groove into the host as a MIDI file; click for \"Export MIDI...\"");
    addAndMakeVisible (midiHandle);
}

// Any view number other than 1 is treated as the groove view. refreshBars runs last because pill
// and follow visibility depend on the view too.
void DrumPage::showView (int newView)
{
    view = newView == 1 ? 1 : 0;
    const bool grid = view == 0;
    grooveTab.setToggleState (grid, juce::dontSendNotification);
    mixerTab.setToggleState (! grid, juce::dontSendNotification);
    stepGrid.setVisible (grid);
    mixer.setVisible (! grid);
    barsBox.setVisible (grid);
    swingSlider.setVisible (grid);
    clearButton.setVisible (grid);
    midiHandle.setVisible (grid);
    refreshBars();
}

namespace
{
// True when no pad has a non-zero cell in the bar. Steps are addressed as bar * stepsPerBar + s.
bool barIsEmpty (const DrumMachine& drums, int bar)
{
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
        for (int s = 0; s < DrumMachine::stepsPerBar; ++s)
            if (drums.getCell (pad, bar * DrumMachine::stepsPerBar + s) != 0)
                return false;
    return true;
}

// Overwrites the target bar for every pad with the source bar's cells. It doesn't bump the
// revision or open an undo step; the callers do both.
void copyBar (DrumMachine& drums, int from, int to)
{
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
        for (int s = 0; s < DrumMachine::stepsPerBar; ++s)
            drums.pattern[(size_t) DrumMachine::cellIndex (pad, to * DrumMachine::stepsPerBar + s)].store (
                drums.getCell (pad, from * DrumMachine::stepsPerBar + s));
}
} // namespace

// When lengthening, each newly included bar that is empty gets a copy of the old last bar. A bar
// still holding notes from an earlier, longer length keeps them. For example, going from 2 bars to
// 4 copies bar 2 into bars 3 and 4 wherever those are empty. Shrinking leaves the cells beyond the
// new end untouched.
void DrumPage::setBarCount (int newBars)
{
    const int old = drums.getBars();
    newBars = juce::jlimit (1, DrumMachine::maxBars, newBars);
    if (newBars == old)
        return;
    processor.beginStep();
    for (int bar = old; bar < newBars; ++bar)
        if (barIsEmpty (drums, bar))
            copyBar (drums, old - 1, bar);
    drums.setBars (newBars); // also bumps the revision
    processor.endStep ("length");
    refreshBars();
}

void DrumPage::duplicateBar (int bar)
{
    // The last possible bar has nowhere to go, so it can't be duplicated.
    if (bar < 0 || bar + 1 >= DrumMachine::maxBars)
        return;
    processor.beginStep();
    // Overwrites whatever bar + 1 held. The length then grows only if needed to include the copy;
    // for example, duplicating bar 1 of a 1-bar groove makes it 2 bars.
    copyBar (drums, bar, bar + 1);
    if (drums.getBars() < bar + 2)
        drums.setBars (bar + 2);
    // Bumped here as well because setBars, which also bumps it, runs only when the length grows.
    drums.bumpRevision();
    processor.endStep ("duplicate bar");
    setFollow (false);
    refreshBars();
    // Follow is turned off so the grid stays on the new copy instead of paging away with playback.
    showBar (bar + 1);
}

void DrumPage::clearBar (int bar)
{
    if (bar < 0 || bar >= DrumMachine::maxBars)
        return;
    processor.beginStep();
    // Zeroes every pad's cells in this one bar, even a bar past the current length, as a single
    // undo step.
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
        for (int s = 0; s < DrumMachine::stepsPerBar; ++s)
            drums.pattern[(size_t) DrumMachine::cellIndex (pad, bar * DrumMachine::stepsPerBar + s)].store (
                0);
    drums.bumpRevision();
    processor.endStep ("clear bar");
    stepGrid.repaint();
}

juce::PopupMenu DrumPage::createBarMenu (int bar)
{
    juce::PopupMenu menu;
    const auto n = juce::String (bar + 1);
    // The menu outlives this call. The safe pointer makes a choice made after the page is deleted
    // do nothing.
    juce::Component::SafePointer<DrumPage> page (this);
    // Duplicate is greyed out for the last possible bar, matching the guard in duplicateBar.
    menu.addItem ("Duplicate bar " + n, bar + 1 < DrumMachine::maxBars, false,
                  [page, bar]
                  {
                      if (page != nullptr)
                          page->duplicateBar (bar);
                  });
    menu.addItem ("Clear bar " + n,
                  [page, bar]
                  {
                      if (page != nullptr)
                          page->clearBar (bar);
                  });
    return menu;
}

void DrumPage::setFollow (bool on)
{
    drums.followPlayback.store (on);
    followButton.setToggleState (on, juce::dontSendNotification);
    // A negative current step means nothing is playing. Turning follow on during playback jumps to
    // the playing bar at once; for example, step 37 shows bar 37 / 16 = 2.
    if (const int step = drums.currentStep.load(); on && step >= 0)
        showBar (step / 16);
}

void DrumPage::showBar (int bar)
{
    // Clamps to the bars that exist, so asking for bar 5 of a 4-bar groove shows bar 3. The pill
    // with the same index is lit.
    stepGrid.barPage = juce::jlimit (0, juce::jmax (0, drums.getBars() - 1), bar);
    int j = 0;
    for (auto* pill : barPills)
        pill->setToggleState (j++ == stepGrid.barPage, juce::dontSendNotification);
    stepGrid.repaint();
}

void DrumPage::refreshBars()
{
    const int bars = drums.getBars();
    // No notification is sent, so syncing the box doesn't call setBarCount again.
    barsBox.setSelectedId (bars, juce::dontSendNotification);
    int j = 0;
    for (auto* pill : barPills)
        pill->setVisible (j++ < bars && bars > 1 && view == 0);
    followButton.setVisible (bars > 1 && view == 0);
    followButton.setToggleState (drums.followPlayback.load(), juce::dontSendNotification);
    // Re-clamps the page, so shortening the groove doesn't leave the grid on a bar that no longer
    // exists.
    showBar (stepGrid.barPage);
}

//==============================================================================
int DrumPage::StepGrid::columnAt (int x) const
{
    // Scales x across the cell area into 16 columns, and the jmax prevents a zero divisor. For
    // example, a 496-pixel grid has a 400-pixel cell area, and x = 196 gives (3136 - 1536) / 400 =
    // column 4.
    const int cellsWidth = juce::jmax (1, getWidth() - labelWidth);
    return juce::jlimit (0, stepsShown - 1, (16 * x - 16 * labelWidth) / cellsWidth);
}

int DrumPage::StepGrid::rowAt (int y) const
{
    // Splits the height below the ruler into 16 rows. For example, a 340-pixel grid with a
    // 20-pixel ruler maps y = 100 to 16 * 80 / 320 = row 4.
    return juce::jlimit (0, numPads - 1, 16 * (y - rulerHeight) / juce::jmax (1, getHeight() - rulerHeight));
}

void DrumPage::StepGrid::writeCell (int row, int step, std::uint16_t value)
{
    // Writes outside the pattern are dropped. Each write bumps the revision, while the undo step
    // is opened and closed around the whole mouse stroke.
    if (barPage >= DrumMachine::maxBars || step < 0 || step >= DrumMachine::maxSteps)
        return;
    owner.drums.pattern[(size_t) DrumMachine::cellIndex (row, step)].store (value);
    owner.drums.bumpRevision();
}

void DrumPage::StepGrid::mouseDown (const juce::MouseEvent& event)
{
    // Resets the drag state first, so a press in the ruler or the label column leaves mouseDrag
    // inert (it returns while dragRow is negative).
    velocityDrag = false;
    dragRow = -1;
    const int x = event.x, y = event.y;

    if (y < rulerHeight || y >= getHeight() || x >= getWidth())
        return;

    const int row = rowAt (y);
    if (x < labelWidth)
    {
        // A press on a name selects and auditions that pad at 0.9. It opens no undo step and edits
        // nothing.
        owner.selectPad (row);
        owner.audition (row, 0.9f);
        return;
    }

    const int step = barPage * stepsShown + columnAt (x);
    const auto cell = owner.drums.getCell (row, step);
    const int velocity = cell & 0xff;
    owner.setFollow (false); // an edit keeps its bar in view while the groove plays on

    // One undo step covers a whole press-to-release stroke. beginStep's result records whether a
    // step was opened, and mouseUp closes it.
    if (! strokeOpen)
        strokeOpen = owner.processor.beginStep();

    if (event.mods.isPopupMenu())
    {
        // Right-click on an empty cell writes newRoll. On a hit it cycles the rolls 1, 2, 3, 4, 1
        // and keeps the velocity; for example, 4 rolls become 4 % 4 + 1 = 1.
        writeCell (row, step,
                   velocity == 0
                       ? newRoll
                       : DrumMachine::makeCell (juce::jmin (velocity, 127), rollsOf (cell) % 4 + 1));
        repaint();
        return;
    }

    // Alt only starts a velocity drag on an existing hit. Alt on an empty cell falls through to
    // ordinary painting.
    if (event.mods.isAltDown() && velocity > 0)
    {
        velocityDrag = true;
        dragRow = row;
        dragStep = step;
        dragStartVelocity = velocity;
        repaint(); // the read-out
        return;
    }

    // The first cell sets the stroke's mode: pressing an empty cell paints plain hits along the
    // drag, and pressing a hit erases.
    paintValue = velocity == 0;
    writeCell (row, step, paintValue ? plainHit : 0);
    dragRow = row;
    dragStep = step;
    repaint();
}

void DrumPage::StepGrid::mouseUp (const juce::MouseEvent&)
{
    if (velocityDrag)
    {
        velocityDrag = false;
        repaint(); // the read-out goes
    }
    if (strokeOpen)
        owner.processor.endStep ("step grid");
    strokeOpen = false;
}

void DrumPage::StepGrid::mouseDrag (const juce::MouseEvent& event)
{
    if (dragRow < 0)
        return;

    if (velocityDrag)
    {
        // Dragging up gives a negative distance, which raises the velocity. For example, a start
        // of 100 dragged up 40 pixels clamps to 127. The roll count is kept.
        const int velocity = juce::jlimit (1, 127, dragStartVelocity - event.getDistanceFromDragStartY());
        const auto cell = owner.drums.getCell (dragRow, dragStep);
        writeCell (dragRow, dragStep, DrumMachine::makeCell (velocity, rollsOf (cell)));
        repaint();
        return;
    }

    // Painting stays on the pressed row and ignores positions over the names or past the right
    // edge.
    if (event.x < labelWidth || event.x >= getWidth())
        return;

    const int step = barPage * stepsShown + columnAt (event.x);
    // Writes only on entering a new column, so each cell is written once per pass.
    if (step != dragStep)
    {
        writeCell (dragRow, step, paintValue ? plainHit : 0);
        dragStep = step;
        repaint();
    }
}

void DrumPage::StepGrid::paint (juce::Graphics& g)
{
    // The grid is drawn as 16 equal rows and 16 equal columns below the ruler and right of the
    // names.
    const float rowHeight = (float) (getHeight() - rulerHeight) / 16.0f;
    const float cellWidth = (float) (getWidth() - labelWidth) / 16.0f;
    const int step = owner.drums.currentStep.load();
    // The playing step shows in whatever bar is shown, fainter when another bar is playing.
    const int playColumn = step >= 0 ? step % stepsShown : -1;
    const bool playingHere = step >= 0 && step / stepsShown == barPage;

    // The ruler: step numbers over the columns, each beat's first step brighter and bold.
    for (int c = 0; c < stepsShown; ++c)
    {
        const bool beat = c % 4 == 0;
        g.setColour (beat ? theme::text : theme::textDim.withAlpha (0.7f));
        g.setFont (theme::font (9.5f, beat));
        g.drawText (juce::String (c + 1),
                    juce::Rectangle<float> ((float) labelWidth + (float) c * cellWidth, 0.0f, cellWidth,
                                            (float) rulerHeight),
                    juce::Justification::centred, false);
    }

    for (int r = 0; r < numPads; ++r)
    {
        const float top = (float) rulerHeight + (float) r * rowHeight;
        const bool selected = r == owner.selectedPad;
        if (selected)
        {
            g.setColour (theme::accent.withAlpha ((juce::uint8) 0x2e));
            // The 90-pixel highlight covers the name column, 6 pixels short of labelWidth.
            g.fillRoundedRectangle (0.0f, top + 1.0f, 90.0f, juce::jmax (rowHeight - 2.0f, 0.0f), 4.0f);
        }
        g.setColour (selected ? theme::text : theme::textDim);
        g.setFont (theme::font (10.5f, selected));
        g.drawText (owner.drums.getPadName (r), juce::Rectangle<float> (6.0f, top, 84.0f, rowHeight),
                    juce::Justification::centredLeft, true);

        for (int c = 0; c < stepsShown; ++c)
        {
            const juce::Rectangle<float> cell ((float) labelWidth + (float) c * cellWidth + 1.5f, top + 1.0f,
                                               cellWidth - 3.0f, rowHeight - 2.0f);
            // Columns alternate shade in groups of four, one shade per beat.
            g.setColour (juce::Colour ((c / 4) % 2 == 0 ? 0xff222836 : 0xff1b202b));
            g.fillRoundedRectangle (cell, 3.0f);

            // Cells are read only while the page lies inside the pattern; otherwise they draw as
            // empty.
            const auto value =
                barPage < DrumMachine::maxBars ? owner.drums.getCell (r, barPage * stepsShown + c) : 0;
            if (const int velocity = value & 0xff; velocity > 0)
            {
                // The velocity is the height of the fill (a ghost note still shows a quarter of
                // it); accents get a bright edge.
                const auto fill = cell.withTrimmedTop (cell.getHeight() * (1.0f - fillShare (velocity)));
                g.setGradientFill (juce::ColourGradient (theme::accent, cell.getBottomLeft(), theme::accent2,
                                                         cell.getTopRight(), false));
                // Opacity also rises with velocity, from about 0.55 at velocity 1 to 1.0 at 127.
                // It is reset afterwards so the later drawing is opaque.
                g.setOpacity (0.55f + 0.45f * (float) velocity / 127.0f);
                g.fillRoundedRectangle (fill, 3.0f);
                g.setOpacity (1.0f);
                if (velocity >= accentVelocity)
                {
                    g.setColour (juce::Colours::white.withAlpha (0.85f));
                    g.drawRoundedRectangle (cell.reduced (0.5f), 3.0f, 1.2f);
                }

                // One dot per roll is drawn, but only for two or more rolls. Each dot is at most 3
                // pixels wide and is smaller on short rows.
                if (const int rolls = value >> 8; rolls >= 2)
                {
                    const float d = juce::jmin ((rowHeight - 2.0f) * 0.25f, 3.0f);
                    g.setColour (juce::Colours::white);
                    for (int k = 0; k < rolls; ++k)
                        g.fillEllipse (cell.getX() + 4.0f + (float) k * (d + 2.0f),
                                       cell.getBottom() - d - 2.0f, d, d);
                }
            }

            if (c == playColumn)
            {
                // The playing column is overlaid in every bar, stronger when the playing bar is
                // the one shown.
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (playingHere ? 0x1f : 0x0c)));
                g.fillRoundedRectangle (cell, 3.0f);
            }
        }
    }

    // While an Alt-drag changes a velocity, its value in a bubble above the cell.
    if (const auto readout = velocityReadout(); readout.isNotEmpty())
    {
        const int column = dragStep % stepsShown;
        const float x = (float) labelWidth + ((float) column + 0.5f) * cellWidth;
        const float y = (float) rulerHeight + (float) dragRow * rowHeight;
        // The bubble sits above the dragged cell but is clamped to the top edge, so it stays
        // visible on the first row.
        const auto bubble = juce::Rectangle<float> (x - 36.0f, juce::jmax (0.0f, y - 20.0f), 72.0f, 18.0f);
        g.setColour (theme::card.withAlpha (0.95f));
        g.fillRoundedRectangle (bubble, 5.0f);
        g.setColour (theme::accent);
        g.drawRoundedRectangle (bubble, 5.0f, 1.0f);
        g.setColour (theme::text);
        g.setFont (theme::font (11.0f, true));
        g.drawText (readout, bubble, juce::Justification::centred, false);
    }
}

float DrumPage::StepGrid::fillShare (int velocity)
{
    // Maps velocity 0 to 127 onto a 0.25 to 1.0 share of the cell height. For example, 127 fills
    // the cell and 64 fills about 0.63 of it.
    return 0.25f + 0.75f * (float) juce::jlimit (0, 127, velocity) / 127.0f;
}

juce::String DrumPage::StepGrid::velocityReadout() const
{
    // Empty unless a velocity drag is active, so paint draws no bubble. The value is read live
    // from the cell being dragged.
    if (! velocityDrag || dragRow < 0)
        return {};
    return "Velocity " + juce::String (owner.drums.getCell (dragRow, dragStep) & 0xff);
}
