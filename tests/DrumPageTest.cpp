// The drum page with the mouse: pads, the step grid, the mixer, kits, the save-kit overlay and
// files dropped on pads, including everything that must be refused.
#include "support/TestFiles.h"
#include "support/UiEvents.h"

#include "core/UserFolder.h"
#include "drums/GrooveMidi.h"
#include "drums/GrooveMidiFiles.h"
#include "plugin/PluginProcessor.h"
#include "ui/DrumPage.h"
#include "ui/Theme.h"

#include <sys/stat.h>
#include <unistd.h>

using uievents::press;

namespace
{
// Builds a packed cell value through DrumMachine::makeCell, so the expected values below use the
// same encoding as the code under test, for example cell (100, 1) for a plain hit with one roll.
constexpr std::uint16_t cell (int velocity, int rolls)
{
    return DrumMachine::makeCell (velocity, rolls);
}

/** Counts the gestures a host would see. */
struct GestureCounter : juce::AudioProcessorListener
{
    // The mixer test checks that begins and ends stay equal, so every gesture a drag or a mute
    // click opens must also be closed. changes is counted but never checked.
    int begins = 0, ends = 0, changes = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
};
/** Points TMPDIR, where drag files go, at a test folder while it lives. */
struct ScopedTempDirectory
{
    // Records the old TMPDIR before replacing it, so the destructor can put back exactly what was
    // there. This includes the case where the variable was not set at all.
    explicit ScopedTempDirectory (const juce::File& folder)
    {
        if (const char* old = std::getenv ("TMPDIR"))
            previous = old;
        // Overwrite flag 1 replaces any inherited value, so the drag folder is always created
        // under the test folder for as long as this object lives.
        setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
    }

    // Restores the saved value, or removes TMPDIR if it was unset before. Without this, later
    // tests in the same process would keep writing drag files into a folder that TearDown deletes.
    ~ScopedTempDirectory()
    {
        if (previous)
            setenv ("TMPDIR", previous->c_str(), 1);
        else
            unsetenv ("TMPDIR");
    }

    // Empty when TMPDIR was unset on construction; that is the case in which the destructor calls
    // unsetenv.
    std::optional<std::string> previous;
};

juce::MemoryBlock contentsOf (const juce::File& file)
{
    juce::MemoryBlock block;
    // The bool result is ignored. A read failure shows up only when the returned bytes are
    // compared with the expected file contents.
    file.loadFileAsData (block);
    return block;
}

/** The tempo of a MIDI file's first tempo event, or 0. */
double tempoOf (const juce::MemoryBlock& data)
{
    // false means the stream reads the caller's block without copying it. The block is a reference
    // parameter that outlives the stream, so this is fine.
    juce::MemoryInputStream stream (data, false);
    juce::MidiFile file;
    if (! file.readFrom (stream))
        return 0.0;
    juce::MidiMessageSequence tempos;
    file.findAllTempoEvents (tempos);
    // Converts seconds per quarter note to beats per minute. For example, 0.61856 s per quarter
    // gives 60 / 0.61856 ≈ 97 BPM, the host tempo checked in the groove test. A file with no tempo
    // event gives 0.
    return tempos.getNumEvents() > 0
               ? 60.0 / tempos.getEventPointer (0)->message.getTempoSecondsPerQuarterNote()
               : 0.0;
}
} // namespace

// Each test gets a fresh processor. The page lives in an optional so SetUp can build it only after
// the pattern is cleared and set to two bars, and TearDown can destroy it before deleting the kits
// folder.
struct DrumPageTest : TempFolderTest
{
    VelmoraProcessor processor;
    DrumMachine& drums = processor.drums;
    std::optional<DrumPage> page;

    void SetUp() override
    {
        TempFolderTest::SetUp();
        // Starts every test from an empty two-bar pattern, which the step arithmetic in the tests
        // relies on. Bar 2 starts at step 16.
        drums.clearPattern();
        drums.setBars (2);
        page.emplace (processor);
        // These fixed bounds decide the layout every pixel and position check depends on, for
        // example the pad height of 79 asserted in the pad test.
        page->setBounds (0, 0, 772, 840);
    }

    void TearDown() override
    {
        page.reset();
        // Removes saved kits so a kit written by one test cannot appear in another. The save-kit
        // test expects listUserKits to start empty.
        userfolder::kits().deleteRecursively();
        TempFolderTest::TearDown();
    }

    DrumPage::StepGrid& grid() { return page->stepGrid; }

    /** Centre of cell (row, column) of the shown bar, in grid coordinates. */
    juce::Point<int> cellCentre (int row, int column)
    {
        // The grid has a 96-pixel label column on the left and a ruler on top, and splits the rest
        // into 16 columns and 16 rows. If the step area were 640 px wide, cw would be 40, and
        // column 3 would be centred at 96 + 3.5 × 40 = 236.
        const int ruler = DrumPage::StepGrid::rulerHeight;
        const float cw = (float) (grid().getWidth() - 96) / 16.0f,
                    rh = (float) (grid().getHeight() - ruler) / 16.0f;
        return { juce::roundToInt (96.0f + ((float) column + 0.5f) * cw),
                 juce::roundToInt ((float) ruler + ((float) row + 0.5f) * rh) };
    }

    juce::File wav (const juce::String& name, double seconds = 0.1, double rate = 8000.0)
    {
        // Writes a decaying 440 Hz sine of seconds × rate samples. The default is 0.1 s at 8000
        // Hz, which is 800 samples. Callers change the length to cross the 20-second limit
        // cheaply.
        return writeDecayingSineWav (folder.getChildFile (name), 440.0, juce::roundToInt (seconds * rate),
                                     rate);
    }
};

//==============================================================================
TEST_F (DrumPageTest, ClicksAndDragsOnTheGridWriteCells)
{
    // Taken before the click so the test can show that an edit bumps the revision counter, which
    // other parts of the program watch.
    const int revision = drums.revision.load();
    press (grid(), cellCentre (0, 3));
    // A click on an empty cell writes velocity 100 with one roll. A second click on the same cell
    // clears it.
    EXPECT_EQ (drums.getCell (0, 3), cell (100, 1));
    EXPECT_GT (drums.revision.load(), revision);
    press (grid(), cellCentre (0, 3));
    EXPECT_EQ (drums.getCell (0, 3), 0);

    // A drag after a click on an empty cell fills the row it passes, and only that row.
    uievents::drag (grid(), cellCentre (2, 0), { cellCentre (2, 1), cellCentre (5, 2), cellCentre (2, 3) });
    // The row is fixed at press time. When the pointer passes (5, 2), step 2 of row 2 is written,
    // and row 5 is left alone.
    for (int step = 0; step < 4; ++step)
        EXPECT_EQ (drums.getCell (2, step), cell (100, 1)) << step;
    EXPECT_EQ (drums.getCell (5, 2), 0);

    // A drag after a click on a hit clears what it passes.
    uievents::drag (grid(), cellCentre (2, 1), { cellCentre (2, 2), cellCentre (2, 3) });
    // Step 0 is where this drag's press did not land, so it keeps the hit from the previous drag.
    // Only the cells passed after pressing on a hit are cleared.
    EXPECT_EQ (drums.getCell (2, 0), cell (100, 1));
    for (int step = 1; step < 4; ++step)
        EXPECT_EQ (drums.getCell (2, step), 0) << step;
}

TEST_F (DrumPageTest, RightClicksCycleRolls)
{
    // Starting from an empty cell, the first right-click makes a hit with two rolls. Each further
    // click adds a roll, and after four the count wraps back to one, while velocity stays at 100.
    const std::uint16_t expected[] = { cell (100, 2), cell (100, 3), cell (100, 4), cell (100, 1) };
    for (auto value : expected)
    {
        press (grid(), cellCentre (4, 7), uievents::right);
        EXPECT_EQ (drums.getCell (4, 7), value);
    }
}

TEST_F (DrumPageTest, AltDragsSetVelocity)
{
    struct Case
    {
        int dy;
        int velocity;
    };
    // Each case resets the cell to velocity 100. 30 px up would give 130, which is clamped to 127.
    // 200 px down stops at 1, so the hit is never cleared. 20 px down gives 80, which is one step
    // per pixel, and the roll count of 3 is kept throughout.
    for (auto c : { Case{ -30, 127 }, Case{ 200, 1 }, Case{ 20, 80 } })
    {
        drums.setCell (1, 5, cell (100, 3));
        const auto from = cellCentre (1, 5);
        uievents::drag (grid(), from, { from + juce::Point<int> (0, c.dy) }, uievents::altLeft);
        EXPECT_EQ (drums.getCell (1, 5), cell (c.velocity, 3)) << c.dy;
    }

    // On an empty cell an alt-press is a plain press.
    press (grid(), cellCentre (1, 6), uievents::altLeft);
    EXPECT_EQ (drums.getCell (1, 6), cell (100, 1));
}

TEST_F (DrumPageTest, BarsPagesAndClear)
{
    // A synchronous notification makes the combo box's change handler run before the next line.
    // That handler sets the bar count and shows exactly as many pills as there are bars, out of
    // eight.
    page->barsBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (drums.getBars(), 4);
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ (page->barPills.getUnchecked (j)->isVisible(), j < 4) << j;

    // Bar 3 is shown: clicks land in steps 32..47.
    uievents::click (page->barPills[2]);
    // Pill index 2 shows bar 3, which starts at step 32, so column 1 is step 33. Step 1 in bar 1
    // stays empty.
    press (grid(), cellCentre (6, 1));
    EXPECT_EQ (drums.getCell (6, 33), cell (100, 1));
    EXPECT_EQ (drums.getCell (6, 1), 0);

    // Fewer bars move the grid back into the pattern.
    page->barsBox.setSelectedId (2, juce::sendNotificationSync);
    // Shrinking to two bars while bar 3 was shown moves the grid to index 1, the last bar that
    // still exists.
    EXPECT_EQ (grid().barPage, 1);

    // A restored length of 3 shows "3 bars" and three pills.
    drums.setBars (3);
    // setBars on the machine does not reach the page by itself. The box text and pill visibility
    // only catch up when the timer callback runs.
    page->timerCallback();
    EXPECT_EQ (page->barsBox.getText(), "3 bars");
    EXPECT_EQ (page->barPills.getUnchecked (2)->isVisible(), true);
    EXPECT_EQ (page->barPills.getUnchecked (3)->isVisible(), false);

    // Calls the handler directly. The loop checks row 6 over the full maxSteps range, not just the
    // two bars in use.
    page->clearButton.onClick();
    for (int step = 0; step < DrumMachine::maxSteps; ++step)
        ASSERT_EQ (drums.getCell (6, step), 0);
}

TEST_F (DrumPageTest, GridFollowsPlaybackUntilABarIsChosenOrEdited)
{
    drums.setBars (4);
    page->timerCallback();
    ASSERT_TRUE (page->followButton.isVisible());
    EXPECT_TRUE (page->followButton.getToggleState());
    const auto play = [this] (int step)
    {
        drums.currentStep.store (step);
        page->timerCallback();
    };
    // Step 50 is in bar index 3, since 50 / 16 = 3, so the followed grid and the lit pill both
    // move to bar 4.
    play (3 * 16 + 2);
    EXPECT_EQ (grid().barPage, 3);
    EXPECT_TRUE (page->barPills.getUnchecked (3)->getToggleState());

    // Bar 1 chosen while bar 4 plays: it stays, and a cell set there lands in bar 1.
    uievents::click (page->barPills.getUnchecked (0));
    EXPECT_FALSE (page->followButton.getToggleState());
    EXPECT_FALSE (drums.followPlayback.load());
    // These steps fall in all four bars, yet the page stays on bar 1 because following was turned
    // off.
    for (int step : { 0, 17, 40, 63 })
        play (step);
    EXPECT_EQ (grid().barPage, 0);
    press (grid(), cellCentre (2, 5));
    EXPECT_EQ (drums.getCell (2, 5), DrumMachine::makeCell (100, 1));

    // Follow again: the playing bar at once, and along from there.
    uievents::click (&page->followButton);
    // Turning follow back on jumps at once to the bar of the last step played, 63, which is bar
    // index 3. Step 20 then moves it to index 1.
    EXPECT_TRUE (drums.followPlayback.load());
    EXPECT_EQ (grid().barPage, 3);
    play (20);
    EXPECT_EQ (grid().barPage, 1);

    // An edit on the grid turns it off too.
    press (grid(), cellCentre (0, 0));
    EXPECT_FALSE (drums.followPlayback.load());
    // Step 50 would mean bar index 3 if following, but the grid edit turned it off, so the page
    // stays at 1.
    play (50);
    EXPECT_EQ (grid().barPage, 1);

    // Off is kept with the instance; on, the default, leaves no trace.
    const auto drumsXmlOf = [] (VelmoraProcessor& p)
    {
        // Returns the raw state and a copy of its DRUMS element. A copy is needed because the
        // parsed XML is owned by a local pointer that dies when the lambda returns.
        juce::MemoryBlock state;
        p.getStateInformation (state);
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        return std::make_pair (
            state,
            xml != nullptr ? std::make_unique<juce::XmlElement> (*xml->getChildByName ("DRUMS")) : nullptr);
    };
    const auto [offState, offXml] = drumsXmlOf (processor);
    // Uses 1 as the default, so a missing attribute would fail this check. Off must actually be
    // written.
    EXPECT_EQ (offXml->getIntAttribute ("follow", 1), 0);
    VelmoraProcessor restored;
    restored.setStateInformation (offState.getData(), (int) offState.getSize());
    EXPECT_FALSE (restored.drums.followPlayback.load());
    drums.followPlayback = true;
    // When following is on, no follow attribute is written at all, so states saved with the
    // default stay unchanged.
    EXPECT_FALSE (drumsXmlOf (processor).second->hasAttribute ("follow"));
}

TEST_F (DrumPageTest, LongerPatternsCopyTheLastBarAndBarToolsDuplicateAndClear)
{
    const auto hit = DrumMachine::makeCell (100, 1);
    // Step 20 is bar 2's step index 4, the fifth step.
    drums.setCell (0, 0, hit);  // bar 1: kick on 1
    drums.setCell (1, 20, hit); // bar 2: snare on step 5
    page->timerCallback();
    const auto choose = [this] (int bar, const juce::String& text)
    {
        // Looks up a menu item by its text, asserts that it is enabled, and runs its action. A
        // fatal assertion or FAIL inside the lambda only returns from the lambda; it does not end
        // the test.
        const auto menu = page->createBarMenu (bar);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text)
            {
                ASSERT_TRUE (it.getItem().isEnabled) << text;
                return it.getItem().action();
            }
        FAIL() << "no item " << text;
    };

    // Two bars to four: the new bars start as copies of bar 2.
    page->barsBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (drums.getBars(), 4);
    for (int bar : { 2, 3 })
    {
        // The new bars 3 and 4 copy only bar 2, so each has the snare at bar × 16 + 4 (36 and 52)
        // and no kick at its first step.
        EXPECT_EQ (drums.getCell (1, bar * 16 + 4), hit) << bar;
        EXPECT_EQ (drums.getCell (0, bar * 16), 0) << bar;
    }
    // Shorter and longer again: bars that still hold cells keep them.
    drums.setCell (1, 52, 0);
    drums.setCell (2, 50, hit);
    page->barsBox.setSelectedId (1, juce::sendNotificationSync);
    page->barsBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (drums.getCell (2, 50), hit);
    EXPECT_EQ (drums.getCell (1, 52), 0);
    EXPECT_EQ (drums.getCell (1, 20), hit);

    // Duplicate bar 1 onto bar 2 (the copy is shown), one undo step; clear bar 3.
    choose (0, "Duplicate bar 1");
    // Duplicating replaces the target bar rather than merging into it. Bar 2 gets the kick at 16
    // and loses its snare at 20.
    EXPECT_EQ (drums.getCell (0, 16), hit);
    EXPECT_EQ (drums.getCell (1, 20), 0);
    EXPECT_EQ (grid().barPage, 1);
    // A single undo restores both cells, which shows the whole duplicate was recorded as one undo
    // step.
    processor.undo();
    EXPECT_EQ (drums.getCell (1, 20), hit);
    EXPECT_EQ (drums.getCell (0, 16), 0);
    choose (2, "Clear bar 3");
    // Clearing bar 3 empties steps 32 to 47 on every pad, while bar 4's hit at step 50 stays.
    for (int s = 32; s < 48; ++s)
        for (int pad = 0; pad < DrumMachine::numPads; ++pad)
            EXPECT_EQ (drums.getCell (pad, s), 0);
    EXPECT_EQ (drums.getCell (2, 50), hit);

    // Duplicating the last bar lengthens the pattern, up to eight bars.
    choose (3, "Duplicate bar 4");
    // Duplicating the last bar appends a fifth bar, so step 50 reappears at 50 + 16 = 66.
    EXPECT_EQ (drums.getBars(), 5);
    EXPECT_EQ (drums.getCell (2, 66), hit);
    drums.setBars (8);
    // At the eight-bar limit the item still appears but is disabled. If the item were missing
    // altogether, this loop would pass silently.
    const auto lastMenu = page->createBarMenu (7);
    for (juce::PopupMenu::MenuItemIterator it (lastMenu); it.next();)
    {
        if (it.getItem().text == "Duplicate bar 8")
        {
            EXPECT_FALSE (it.getItem().isEnabled);
        }
    }
}

TEST_F (DrumPageTest, PadPressesPlayWithVelocityFromHeight)
{
    auto& pad = *page->pads.getUnchecked (5);
    // The velocity mapping depends on the pad's height, so this guards the layout the cases
    // assume.
    ASSERT_EQ (pad.getHeight(), 79);
    struct Case
    {
        int y;
        float velocity;
    };
    // The expected values fit a linear map from 1.0 at the top to 0.5 at the bottom. For example,
    // y = 40 gives 1 − 0.5 × 40 / 79 ≈ 0.747.
    for (auto c : { Case{ 0, 1.0f }, Case{ 40, 0.747f }, Case{ 79, 0.5f } })
    {
        // Cleared before each press so the value read comes only from that press.
        drums.padTriggers[5].store (0.0f);
        press (pad, { 30, c.y });
        EXPECT_NEAR (drums.padTriggers[5].load(), c.velocity, 0.002f) << c.y;
    }
    // Pressing a pad selects it. Pad index 5 maps to the parameter "pad6Level", because parameter
    // IDs count pads from 1.
    EXPECT_EQ (page->getSelectedPad(), 5);

    // The pad knobs now edit pad 6.
    EXPECT_EQ (page->padKnobs[0].param, processor.parameters.getParameter ("pad6Level"));

    // A label press in the grid selects and auditions that row.
    press (grid(), { 20, cellCentre (9, 0).y });
    // x = 20 is inside the 96-pixel label column, so the press selects row 9 and auditions it at a
    // fixed 0.9 rather than writing a cell.
    EXPECT_EQ (page->getSelectedPad(), 9);
    EXPECT_NEAR (drums.padTriggers[9].load(), 0.9f, 1e-6f);
}

TEST_F (DrumPageTest, MixerStripsMoveParametersWithHostGestures)
{
    // View 1 is the mixer. It hides the step grid and the bars box.
    page->showView (1);
    EXPECT_TRUE (page->mixer.isVisible());
    EXPECT_FALSE (grid().isVisible());
    EXPECT_FALSE (page->barsBox.isVisible());

    GestureCounter counter;
    processor.addListener (&counter);

    auto& level = page->mixer.strips[3].level;
    const float before = processor.parameters.getRawParameterValue ("pad4Level")->load();
    const auto centre = level.getLocalBounds().getCentre();
    // withY sets an absolute y near the top of the fader, so the drag moves upward and raises the
    // level.
    uievents::drag (level, centre, { centre.withY (30), centre.withY (10) });
    EXPECT_GT (processor.parameters.getRawParameterValue ("pad4Level")->load(), before);

    page->mixer.strips[3].mute.triggerClick();
    // Button::triggerClick posts the click rather than running it at once, so the message loop
    // must run before the mute parameter changes.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_GT (processor.parameters.getRawParameterValue ("pad4Mute")->load(), 0.5f);

    processor.removeListener (&counter);
    // The fader drag and the mute click each open a gesture, so there are at least two, and each
    // one must be closed.
    EXPECT_GE (counter.begins, 2);
    EXPECT_EQ (counter.begins, counter.ends);

    // The mute shows on the pad after the next tick.
    page->timerCallback();
    // The mute of pad index 3 shows as bit 3 of the mask, once the timer callback has copied it
    // across.
    EXPECT_EQ (page->lastMuteMask, 1 << 3);

    // The name band selects the strip's pad.
    press (page->mixer, { juce::roundToInt (page->mixer.getWidth() * 12.5 / 16.0), 5 });
    // The mixer is split into 16 equal bands. 12.5 / 16 of the width is the middle of band 12, and
    // y = 5 is in the name band at the top.
    EXPECT_EQ (page->getSelectedPad(), 12);
}

TEST_F (DrumPageTest, SolosShowOnStripsAndPadsAndMetersFollowTheAudioSide)
{
    page->showView (1);
    auto& strips = page->mixer.strips;

    strips[0].solo.triggerClick();
    strips[2].solo.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // Solo on strips 0 and 2 sets bits 0 and 2, which is 0b101, on both the audio side and the
    // page's copy.
    EXPECT_EQ (drums.soloMask.load(), 0b101);
    EXPECT_EQ (page->lastSoloMask, 0b101);
    // A pad silenced by the solos darkens like a muted one.
    const auto padPixel = [this] (int pad)
    {
        // Samples brightness 8 px above the bottom centre of a pad snapshot. Pad 1 is silenced by
        // the solos and must be more than 20 % darker than soloed pad 0.
        auto& p = *page->pads[pad];
        return uievents::snapshot (p).getPixelAt (p.getWidth() / 2, p.getHeight() - 8).getBrightness();
    };
    EXPECT_LT (padPixel (1), padPixel (0) * 0.8f);

    strips[0].solo.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // A second click on strip 0 removes its solo, leaving only bit 2.
    EXPECT_EQ (drums.soloMask.load(), 0b100);

    // Solos set elsewhere (a restored state) reach the buttons on the next tick.
    drums.soloMask = 0b1000;
    page->timerCallback();
    EXPECT_TRUE (strips[3].solo.getToggleState());
    EXPECT_FALSE (strips[2].solo.getToggleState());

    // The meter takes the audio side's peak, shows it, and falls back to nothing.
    const auto meterPixel = [this]
    {
        // Samples just right of strip 5's fader, 24 px above its bottom, where the meter is drawn.
        const auto fader = page->mixer.strips[5].level.getBounds();
        return uievents::snapshot (page->mixer).getPixelAt (fader.getRight() + 1, fader.getBottom() - 24);
    };
    const auto unlit = meterPixel();
    drums.padPeaks[5] = 0.5f;
    page->timerCallback();
    // The tick takes the peak from the audio side and resets it there to 0, so each peak is read
    // only once.
    EXPECT_FLOAT_EQ (page->mixer.meters[5], 0.5f);
    EXPECT_FLOAT_EQ (drums.padPeaks[5].load(), 0.0f);
    EXPECT_NE (meterPixel(), unlit);
    page->timerCallback();
    // One more tick with no new peak lets the meter fall a little, staying between 0.4 and 0.5.
    // Ninety more ticks bring it to exactly 0 and leave the pixel unlit.
    EXPECT_LT (page->mixer.meters[5], 0.5f);
    EXPECT_GT (page->mixer.meters[5], 0.4f);
    for (int tick = 0; tick < 90; ++tick)
        page->timerCallback();
    EXPECT_EQ (page->mixer.meters[5], 0.0f);
    EXPECT_EQ (meterPixel(), unlit);
}

TEST_F (DrumPageTest, TheGrooveLeavesAsMidiByDragAndByExport)
{
    drums.setBars (2);
    drums.setCell (0, 0, DrumMachine::makeCell (100, 1));
    drums.setCell (2, 5, DrumMachine::makeCell (120, 2));
    drums.setCell (9, 31, DrumMachine::makeCell (64, 1));
    auto& swing = *processor.parameters.getParameter ("drumSwing");
    // Swing is set through the parameter's normalised range, so convertTo0to1 is needed to reach
    // the value 0.5.
    swing.setValueNotifyingHost (swing.convertTo0to1 (0.5f));
    processor.hostTempo = 97.0;

    const auto tmp = folder.getChildFile ("tmp");
    ASSERT_TRUE (tmp.createDirectory());
    ScopedTempDirectory useTmp (tmp);
    // With TMPDIR redirected, the drag folder sits inside the test folder and is removed with it.
    ASSERT_TRUE (groovemidi::dragFolder().isAChildOf (tmp));

    // A drag file: the pattern with its swing at the host's tempo, named for the host's clip.
    groovemidi::WriteOptions options;
    // The expected bytes come from the same capture and write calls, using the host tempo and the
    // swing value set above.
    options.bpm = 97.0;
    const auto expected = groovemidi::write (groovemidi::capture (drums, 0.5f), options);
    const auto first = page->writeDragMidi();
    ASSERT_TRUE (first.existsAsFile()) << page->midiMessage;
    EXPECT_EQ (first.getFileName(), "Velmora groove.mid");
    EXPECT_TRUE (first.isAChildOf (groovemidi::dragFolder()));
    EXPECT_EQ (contentsOf (first), expected);
    EXPECT_NEAR (tempoOf (contentsOf (first)), 97.0, 1.0e-3);
    struct stat folderInfo = {};
    ASSERT_EQ (stat (groovemidi::dragFolder().getFullPathName().toRawUTF8(), &folderInfo), 0);
    // No group or other permission bits may be set on the drag folder.
    EXPECT_EQ (folderInfo.st_mode & 077, 0u) << "the drag folder in the shared temporary folder is private";
    // Reading the file back must give the same captured pattern, so the written MIDI round-trips.
    const auto back = groovemidi::read (contentsOf (first));
    ASSERT_TRUE (back.pattern.has_value()) << back.error;
    EXPECT_EQ (*back.pattern, groovemidi::capture (drums, 0.5f));

    // Straight steps from the menu; the earlier file, still fresh, stays for a host that reads late.
    const auto menu = page->createMidiMenu();
    // Runs the menu's straight-steps toggle. writeSwing is then cleared on the local options so
    // the expected bytes match the new mode.
    bool toggled = false;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "Straight steps (no swing)")
        {
            it.getItem().action();
            toggled = true;
        }
    ASSERT_TRUE (toggled);
    options.writeSwing = false;
    const auto second = page->writeDragMidi();
    ASSERT_TRUE (second.existsAsFile());
    // Each drag writes to a new path, so a host that is still reading the first file is not
    // disturbed.
    EXPECT_NE (second, first);
    EXPECT_EQ (contentsOf (second), groovemidi::write (groovemidi::capture (drums, 0.5f), options));
    EXPECT_TRUE (first.existsAsFile());

    // Drag files an hour old go at the next drag; what Velmora did not make stays, and nothing is
    // deleted behind a link.
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2.0);
    ASSERT_TRUE (first.setLastModificationTime (old));
    ASSERT_TRUE (first.getParentDirectory().setLastModificationTime (old));
    // A file in the drag folder that was not written by a drag must survive the cleanup.
    const auto foreign = groovemidi::dragFolder().getChildFile ("notes.txt");
    ASSERT_TRUE (foreign.replaceWithText ("mine"));
    const auto elsewhere = folder.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (elsewhere.getChildFile ("keep.mid").replaceWithText ("keep"));
    ASSERT_TRUE (elsewhere.getChildFile ("keep.mid").setLastModificationTime (old));
    // Creates a link named drag-1 inside the drag folder that points at the outside folder. That
    // folder is aged so it looks like an old drag folder, yet keep.mid behind the link must not be
    // deleted.
    ASSERT_TRUE (elsewhere.createSymbolicLink (groovemidi::dragFolder().getChildFile ("drag-1"), false));
    ASSERT_TRUE (elsewhere.setLastModificationTime (old));
    // The cleanup runs as part of the next drag write.
    ASSERT_TRUE (page->writeDragMidi().existsAsFile());
    EXPECT_FALSE (first.exists());
    EXPECT_FALSE (first.getParentDirectory().exists());
    EXPECT_TRUE (second.existsAsFile());
    EXPECT_TRUE (foreign.existsAsFile());
    EXPECT_TRUE (elsewhere.getChildFile ("keep.mid").existsAsFile());

    // Export: ".mid" added where the name has none; a folder that is not there is refused and
    // said, and nothing is written.
    ASSERT_TRUE (page->exportMidiTo (folder.getChildFile ("beat")));
    // "beat" has no extension, so ".mid" is appended. The export uses the current straight-steps
    // mode, so it matches the second drag file.
    EXPECT_EQ (contentsOf (folder.getChildFile ("beat.mid")), contentsOf (second));
    EXPECT_FALSE (page->midiMessageIsError);
    EXPECT_EQ (page->midiMessage, "Exported beat.mid");
    // Added, never in place of another extension; a file already under the longer name is not
    // replaced without being chosen.
    ASSERT_TRUE (page->exportMidiTo (folder.getChildFile ("Groove v1.2")));
    // ".2" is not treated as an extension to replace; ".mid" is appended after it.
    EXPECT_TRUE (folder.getChildFile ("Groove v1.2.mid").existsAsFile());
    // The bare name "beat" resolves to beat.mid, which now exists, so the export is refused.
    // Naming beat.mid directly counts as choosing it and replaces it.
    EXPECT_FALSE (page->exportMidiTo (folder.getChildFile ("beat")));
    EXPECT_TRUE (page->midiMessage.contains ("\"beat.mid\" already exists")) << page->midiMessage;
    EXPECT_TRUE (page->exportMidiTo (folder.getChildFile ("beat.mid")));

    EXPECT_FALSE (page->exportMidiTo (folder.getChildFile ("missing/beat.mid")));
    EXPECT_TRUE (page->midiMessageIsError);
    EXPECT_TRUE (page->midiMessage.startsWith ("Could not export the MIDI file: ")) << page->midiMessage;
    EXPECT_TRUE (page->midiMessage.contains ("does not exist")) << page->midiMessage;
    // The export to a missing folder must not create that folder.
    EXPECT_FALSE (folder.getChildFile ("missing").exists());

    // A folder that cannot be written: the file there keeps its contents and no temporary is left.
    const auto locked = folder.getChildFile ("locked");
    // The folder is made read-only with 0555. The old file must keep its contents.
    ASSERT_TRUE (locked.createDirectory());
    ASSERT_TRUE (locked.getChildFile ("beat.mid").replaceWithText ("old"));
    if (geteuid() != 0) // permissions do not bind root
    {
        ASSERT_EQ (chmod (locked.getFullPathName().toRawUTF8(), 0555), 0);
        EXPECT_FALSE (page->exportMidiTo (locked.getChildFile ("beat.mid")));
        EXPECT_TRUE (page->midiMessage.contains ("cannot write")) << page->midiMessage;
        chmod (locked.getFullPathName().toRawUTF8(), 0755);
        EXPECT_EQ (locked.getChildFile ("beat.mid").loadFileAsString(), "old");
        // Counting once without and once with hidden files shows that no hidden temporary file was
        // left beside the old file.
        EXPECT_EQ (locked.getNumberOfChildFiles (
                       juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
                   1);
        EXPECT_EQ (locked.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    }

    // The line goes after five seconds of ticks.
    for (int tick = 0; tick < 150; ++tick)
        page->timerCallback();
    // 150 ticks clear the message line. This matches the 20 ticks for about 0.6 s in the flash
    // test, which is 30 ticks a second.
    EXPECT_TRUE (page->midiMessage.isEmpty());
}

TEST_F (DrumPageTest, SwingTextIsAPercentage)
{
    auto& swing = page->swingSlider;
    auto& param = *processor.parameters.getParameter ("drumSwing");
    // Whole numbers of 1 or more read as percentages, while 0.5 reads as a fraction. Values are
    // clamped to 0…1. Text with no number, such as "swing" or "", leaves the value from the case
    // before, 0.075, so the order of cases matters.
    const std::pair<const char*, float> cases[] = {
        { "20", 0.2f },     { "35%", 0.35f },    { "Swing 50%", 0.5f }, { "150", 1.0f }, { "-10", 0.0f },
        { "7.5%", 0.075f }, { "swing", 0.075f }, { "", 0.075f },        { "1", 0.01f },  { "1%", 0.01f },
        { "0.5", 0.5f },    { "5", 0.05f },      { "100", 1.0f },
    };
    for (const auto& [typed, expected] : cases)
    {
        // Goes through the slider's own text parsing with a synchronous notification, so the
        // attached parameter is updated before it is read.
        swing.setValue (swing.getValueFromText (typed), juce::sendNotificationSync);
        EXPECT_NEAR (param.convertFrom0to1 (param.getValue()), expected, 1.0e-6f) << '"' << typed << '"';
    }
    // The host's text entry reads it the same way.
    EXPECT_NEAR (param.getValueForText ("20"), 0.2f, 1.0e-6f);
    // "1" becomes 0.01 here too, so the host's text entry and the slider agree even on the
    // ambiguous value 1.
    EXPECT_NEAR (param.getValueForText ("1"), 0.01f, 1.0e-6f);
    EXPECT_EQ (swing.getTextFromValue (0.2), "Swing 20%");
}

TEST_F (DrumPageTest, KitPillsLoadKits)
{
    // Nothing saved yet: the kit list says so instead of opening empty.
    EXPECT_EQ (page->kitBox.getTextWhenNothingSelected(), "No saved kits yet");
    EXPECT_TRUE (page->kitBox.getTooltip().contains ("Save kit"));

    // The click sets the kit index at once. The pills' toggle states only follow on the next tick.
    uievents::click (page->kitPills[0]);
    EXPECT_EQ (drums.currentKitIndex.load(), 0);
    page->timerCallback();
    EXPECT_TRUE (page->kitPills.getUnchecked (0)->getToggleState());
    EXPECT_FALSE (page->kitPills.getUnchecked (2)->getToggleState());

    uievents::click (page->kitPills[1]);
    page->timerCallback();
    EXPECT_EQ (drums.currentKitIndex.load(), 1);
    EXPECT_TRUE (page->kitPills.getUnchecked (1)->getToggleState());
}

//==============================================================================
TEST_F (DrumPageTest, SaveKitOverlayRefusesBadNamesAndSavesGoodOnes)
{
    auto& overlay = page->saveKitOverlay;
    const auto outside = folder.getChildFile ("escape");

    // Covers empty and blank names, dot names, both path separators, characters not allowed in
    // file names, and an absolute path outside the kits folder.
    for (const juce::String& name :
         juce::StringArray{ "", "   ", ".", "..", "...", "../escape", "a/b", "a\\b", "x:y", "wh?", "\"q\"",
                            outside.getFullPathName() })
    {
        page->openSaveKit();
        overlay.nameEditor.setText (name, true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // text changes are posted
        EXPECT_FALSE (overlay.saveButton.isEnabled()) << name;
        // Blank names only disable the save button. A warning is required for every other refused
        // name.
        if (name.trim().isNotEmpty())
        {
            EXPECT_TRUE (overlay.warning.isNotEmpty()) << name;
        }
        // save() is called directly, past the disabled button, so the refusal must also hold
        // inside save, and the overlay stays open.
        overlay.save();
        EXPECT_TRUE (overlay.isVisible()) << name;
    }
    EXPECT_TRUE (DrumMachine::listUserKits().isEmpty());
    EXPECT_FALSE (outside.exists());
    // The test folder must stay empty, so nothing was written into it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    page->openSaveKit();
    // A fresh overlay offers "My Kit". After a save it closes, the saved kit becomes the
    // selection, and the box's empty text switches to "My kits...".
    EXPECT_EQ (overlay.nameEditor.getText(), "My Kit");
    overlay.nameEditor.setText ("Beats", true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (overlay.saveButton.isEnabled());
    overlay.save();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (DrumMachine::listUserKits(), juce::StringArray ("Beats"));
    EXPECT_EQ (page->kitBox.getText(), "Beats");
    EXPECT_EQ (page->kitBox.getTextWhenNothingSelected(), "My kits...");

    // Reopened while "Beats" is the current kit: its name and the overwrite warning at once.
    page->openSaveKit();
    EXPECT_EQ (overlay.nameEditor.getText(), "Beats");
    EXPECT_EQ (overlay.warning, "A kit with this name already exists - saving will replace it.");

    // Names whose folder names hold escapes are warned about by the same rule the save uses.
    overlay.nameEditor.setText ("~Groove 50%", true);
    // The warning is empty before the save and appears after it. This shows the existence check
    // finds the kit under the same folder name the save wrote.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (overlay.warning, "");
    overlay.save();
    page->openSaveKit();
    overlay.nameEditor.setText ("~Groove 50%", true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (overlay.warning, "A kit with this name already exists - saving will replace it.");
}

TEST_F (DrumPageTest, DroppedAudioFilesFillConsecutivePads)
{
    // "01 - One.wav" is loaded under the name "One", so the leading number, the dash and the
    // extension are all dropped.
    const juce::StringArray files{ wav ("01 - One.wav").getFullPathName(), wav ("Two.wav").getFullPathName(),
                                   wav ("Three.wav").getFullPathName() };
    const auto target = page->pads.getUnchecked (14)->getBounds().getCentre();
    ASSERT_TRUE (page->isInterestedInFileDrag (files));
    page->fileDragEnter (files, target.x, target.y);
    // Entering with the drag marks the pad under the pointer, and the drop then clears that mark
    // back to -1.
    EXPECT_EQ (page->dropTargetPad, 14);

    page->filesDropped (files, target.x, target.y);
    EXPECT_EQ (drums.getPadName (14), "One");
    EXPECT_EQ (drums.getPadName (15), "Two");
    // Files fill pads from the target upward, and the selection ends on the last pad filled, 15.
    EXPECT_EQ (page->getSelectedPad(), 15);
    EXPECT_EQ (page->dropTargetPad, -1);
    EXPECT_TRUE (page->padMessage.isEmpty());
}

TEST_F (DrumPageTest, BadDropsChangeNothingAndSayWhy)
{
    auto textFile = folder.getChildFile ("notes.wav");
    textFile.replaceWithText ("this is not audio");
    auto wrongExtension = folder.getChildFile ("song.txt");
    wav ("real.wav").copyFileTo (wrongExtension);
    auto subfolder = folder.getChildFile ("Samples.wav");
    subfolder.createDirectory();
    auto fifo = folder.getChildFile ("pipe.wav");
    // A named pipe with a .wav name has to be refused before any attempt to read it.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    auto loopA = folder.getChildFile ("loopA.wav"), loopB = folder.getChildFile ("loopB.wav");
    // The two links point at each other, so resolving either one never reaches a file.
    ASSERT_TRUE (loopA.createSymbolicLink (loopB, true));
    ASSERT_TRUE (loopB.createSymbolicLink (loopA, true));
    auto missing = folder.getChildFile ("gone.wav");
    // 21 s at 2000 Hz is 42000 samples: over the 20-second limit while keeping the file small.
    auto longFile = wav ("long.wav", 21.0, 2000.0);
    auto longName = folder.getChildFile (juce::String::repeatedString ("n", 300) + ".wav");

    struct Case
    {
        juce::File file;
        const char* reason;
    };
    // Each bad file pairs with a phrase the pad message must contain, and the pad's sample must
    // stay as it was.
    const Case cases[] = {
        { textFile, "could not be read as audio" },
        { wrongExtension, "not an audio file" },
        { subfolder, "folders" },
        { fifo, "pipe" },
        { loopA, "loop" },
        { missing, "no longer exists" },
        { longFile, "longer than 20 seconds" },
        { longName, "too long" },
    };

    const auto target = page->pads.getUnchecked (2)->getBounds().getCentre();
    for (const auto& c : cases)
    {
        const auto before = drums.getPadSample (2);
        page->filesDropped (juce::StringArray (c.file.getFullPathName()), target.x, target.y);
        EXPECT_EQ (drums.getPadSample (2), before) << c.file.getFileName();
        // The target pad is selected even when its drop is refused.
        EXPECT_EQ (page->getSelectedPad(), 2);
        EXPECT_TRUE (page->padMessage.contains (c.reason)) << page->padMessage;
    }

    // A good file after a bad one in the same drop still lands on the target pad.
    page->filesDropped ({ textFile.getFullPathName(), wav ("Good.wav").getFullPathName() }, target.x,
                        target.y);
    // The bad file does not use up the target pad, so the good file after it still loads onto pad
    // 2. The selection ends on pad 3.
    EXPECT_EQ (drums.getPadName (2), "Good");
    EXPECT_EQ (page->getSelectedPad(), 3);
}

//==============================================================================
TEST_F (DrumPageTest, VelocitiesShowAsHeightAccentsStandApartAndAltDragsReadOut)
{
    drums.setCell (2, 1, cell (30, 1));  // a ghost note
    drums.setCell (2, 2, cell (100, 1)); // a plain hit
    drums.setCell (2, 3, cell (120, 1)); // an accent
    const auto image = uievents::snapshot (grid());
    // Samples 5 px above a cell's centre. Velocity 30 leaves that pixel close to an empty cell's,
    // while velocity 100 fills it.
    const auto nearTop = [&] (int column)
    {
        const auto c = cellCentre (2, column);
        return image.getPixelAt (c.x, c.y - 5);
    };
    const auto empty = nearTop (0);
    EXPECT_LT (std::abs (nearTop (1).getBlue() - empty.getBlue()), 10)
        << "a ghost note fills only the bottom";
    EXPECT_GT (nearTop (2).getBlue(), empty.getBlue() + 80) << "a plain hit fills most of its cell";
    // 7 px above the centre falls on the top edge of a filled cell. An accent at 120 must be
    // clearly brighter there than a plain hit at 100.
    const auto edge = [&] (int column)
    {
        const auto c = cellCentre (2, column);
        return image.getPixelAt (c.x, c.y - 7).getBrightness();
    };
    EXPECT_GT (edge (3), edge (2) + 0.15f) << "an accent has a bright edge";

    // Alt-drag: the value shows while it changes, and goes on release.
    const auto from = cellCentre (2, 2);
    // The events are sent by hand so the readout can be checked between steps. The press alone
    // shows the current velocity.
    grid().mouseDown (uievents::mouse (grid(), from, from, uievents::altLeft));
    EXPECT_EQ (grid().velocityReadout(), "Velocity 100");
    // 20 px down gives 80, the same one-per-pixel step as in the alt-drag test.
    grid().mouseDrag (
        uievents::mouse (grid(), from + juce::Point<int> (0, 20), from, uievents::altLeft, true));
    EXPECT_EQ (grid().velocityReadout(), "Velocity 80");
    const auto during = uievents::snapshot (grid());
    grid().mouseUp (uievents::mouse (grid(), from + juce::Point<int> (0, 20), from, uievents::altLeft, true));
    EXPECT_TRUE (grid().velocityReadout().isEmpty());
    const auto after = uievents::snapshot (grid());
    // Compares a 60-pixel row 16 px above the cell, from during the drag and after release. More
    // than ten changed pixels show a readout was drawn there and then removed.
    int changed = 0;
    for (int x = from.x - 30; x < from.x + 30; ++x)
        changed += during.getPixelAt (x, from.y - 16) != after.getPixelAt (x, from.y - 16) ? 1 : 0;
    EXPECT_GT (changed, 10) << "the bubble is drawn above the cell";
}

TEST_F (DrumPageTest, PaintingShowsStepsAndFlashes)
{
    const auto centre = cellCentre (3, 4);
    // Taken before the press, so the filled colour is compared with the same cell when empty.
    const auto emptyPixel = uievents::snapshot (grid()).getPixelAt (centre.x, centre.y);
    press (grid(), centre);
    const auto setPixel = uievents::snapshot (grid()).getPixelAt (centre.x, centre.y);
    EXPECT_GT (setPixel.getBlue(), emptyPixel.getBlue() + 80)
        << setPixel.toDisplayString (true).toStdString();

    auto& pad = *page->pads.getUnchecked (7);
    const auto dark = uievents::snapshot (pad).getPixelAt (pad.getWidth() - 6, pad.getHeight() / 2);
    // The audio side signals a hit by bumping the counter. On the next tick the page sees the
    // change and sets the pad's flash to full.
    drums.triggerCounters[7].fetch_add (1);
    page->timerCallback();
    EXPECT_FLOAT_EQ (pad.flash, 1.0f);
    const auto lit = uievents::snapshot (pad).getPixelAt (pad.getWidth() - 6, pad.getHeight() / 2);
    EXPECT_GT (lit.getBrightness(), dark.getBrightness() + 0.3f);

    // The flash fades away within about 0.6 s of ticks.
    for (int tick = 0; tick < 20; ++tick)
        page->timerCallback();
    // After 20 ticks the flash is back to exactly 0, not just dim.
    EXPECT_EQ (pad.flash, 0.0f);
}
