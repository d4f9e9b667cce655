// The synth page's own widgets: settings overlay and status pill, glowing keyboard, visualiser
// trigger and gain, oscillator badges, tabs, and painting checked on pixels.
#include "support/EditorHarness.h"

#include "ui/Theme.h"

#include <cmath>

namespace
{
bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance &&
           std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected)
{
    const auto actual = image.getPixelAt (x, y);
    if (near (actual, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString (true) << ", expected "
           << expected.toDisplayString (true);
}

void fillRing (ScopeRing& ring, const std::function<float (int)>& signal, int count)
{
    std::vector<float> samples ((size_t) count);
    for (int i = 0; i < count; ++i)
        samples[(size_t) i] = signal (i);
    ring.push (samples.data(), count);
}
} // namespace

TEST_F (EditorTest, SettingsOverlayStoresTheTrimmedKeyAndTheStatusPillFollows)
{
    auto& v = open().view;
    auto image = snapshot();
    EXPECT_TRUE (pixelIs (image, 1003, 27, theme::danger)); // status dot: no key

    v.gearButton.onClick();
    auto& overlay = v.settingsOverlay;
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.keyEditor.getText(), "");
    EXPECT_EQ (overlay.keyEditor.getPasswordCharacter(), (juce::juce_wchar) 0x2022);

    overlay.keyEditor.setText ("  sk-ant-test-key \n", false);
    overlay.saveButton.onClick();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (v.getApiKey(), "sk-ant-test-key");

    image = snapshot();
    EXPECT_TRUE (pixelIs (image, 1003, 27, theme::accent2)); // status dot: key present
    EXPECT_EQ (v.statusText(), "Claude ready");

    // The pill tells the truth: working, then the last failure until the server answers again.
    auto& assistant = processor->assistant;
    assistant.busy = true;
    EXPECT_EQ (v.statusText(), "Claude working");
    EXPECT_TRUE (pixelIs (snapshot(), 1003, 27, theme::accent));
    assistant.busy = false;
    assistant.problem = "Key rejected";
    EXPECT_EQ (v.statusText(), "Key rejected");
    EXPECT_TRUE (pixelIs (snapshot(), 1003, 27, theme::danger));
    assistant.problem.clear();

    // Reopening shows the stored key (masked); Cancel keeps it, an emptied field clears it.
    v.gearButton.onClick();
    EXPECT_EQ (overlay.keyEditor.getText(), "sk-ant-test-key");
    overlay.keyEditor.setText ("other", false);
    overlay.cancelButton.onClick();
    EXPECT_EQ (v.getApiKey(), "sk-ant-test-key");

    v.gearButton.onClick();
    overlay.keyEditor.setText ("   ", false);
    overlay.saveButton.onClick();
    EXPECT_EQ (v.getApiKey(), "");
}

TEST_F (EditorTest, OverlaysCentreTheirCardAndLieAboveEverything)
{
    auto& v = open().view;
    auto& settings = v.settingsOverlay;
    EXPECT_EQ (settings.cardBounds(), juce::Rectangle<int> (370, 335, 440, 230));
    EXPECT_EQ (settings.keyEditor.getBounds(), juce::Rectangle<int> (394, 447, 392, 38));
    EXPECT_EQ (settings.saveButton.getBounds(), juce::Rectangle<int> (696, 503, 90, 32));
    EXPECT_EQ (v.savePresetOverlay.nameEditor.getBounds(), juce::Rectangle<int> (394, 433, 254, 36));
    EXPECT_EQ (v.savePresetOverlay.categoryBox.getBounds(), juce::Rectangle<int> (656, 433, 130, 36));
    EXPECT_EQ (v.savePresetOverlay.categoryBox.getNumItems(), 7);

    const int n = v.getNumChildComponents();
    EXPECT_EQ (v.getChildComponent (n - 1), &v.tooltipWindow);
    EXPECT_EQ (v.getChildComponent (n - 2), &v.helpOverlay);
    EXPECT_EQ (v.getChildComponent (n - 3), &v.savePresetOverlay);
    EXPECT_EQ (v.getChildComponent (n - 4), &v.settingsOverlay);
    EXPECT_EQ (v.getChildComponent (n - 5), &v.presetPanel);
    EXPECT_EQ (v.getChildComponent (n - 6), &v.drumPage);

    // Open, the scrim darkens the page and the card is drawn in the card colour.
    const auto before = snapshot().getPixelAt (100, 100);
    v.gearButton.onClick();
    const auto image = snapshot();
    EXPECT_LT (image.getPixelAt (100, 100).getBrightness(), before.getBrightness() * 0.6f);
    EXPECT_TRUE (pixelIs (image, 380, 345 + 100, theme::card));
    EXPECT_EQ (v.getComponentAt (590, 350), &settings);
}

TEST_F (EditorTest, ToggledTabIsPaintedInTheAccent)
{
    auto& v = open().view;
    v.selectCategory (3, false);
    const auto image = snapshot();
    const auto& tabs = v.browser.categoryTabs;

    const auto on =
        image.getPixelAt (tabs.getUnchecked (3)->getX() + 8, tabs.getUnchecked (3)->getBounds().getCentreY());
    const auto off =
        image.getPixelAt (tabs.getUnchecked (2)->getX() + 8, tabs.getUnchecked (2)->getBounds().getCentreY());
    EXPECT_TRUE (near (on, theme::accent, 20)) << on.toDisplayString (true);
    EXPECT_TRUE (near (off, theme::card)) << off.toDisplayString (true);
    EXPECT_TRUE (near (image.getPixelAt (v.synthTab.getX() + 8, 28), theme::accent, 20));
    EXPECT_TRUE (near (image.getPixelAt (v.drumsTab.getX() + 8, 28), theme::card));
}

TEST_F (EditorTest, KeyboardKeysGlowWhileHeldAndFadeInHalfASecond)
{
    auto& v = open().view;
    auto& glow = v.keyboard.glow;

    processor->keyboardState.noteOn (1, 60, 0.8f);
    v.timerCallback();
    EXPECT_EQ (glow[60], 1.0f);
    EXPECT_EQ (glow[61], 0.0f);

    processor->keyboardState.noteOff (1, 60, 0.0f);
    int ticks = 0;
    while (glow[60] > 0.0f && ticks < 100)
    {
        v.timerCallback();
        ++ticks;
    }
    EXPECT_GE (ticks, 28);
    EXPECT_LE (ticks, 33);

    // Notes played on any channel glow, and a glowing key is drawn in the accent colours.
    processor->keyboardState.noteOn (10, 64, 1.0f);
    v.timerCallback();
    EXPECT_EQ (glow[64], 1.0f);
    const auto key = v.keyboard.getRectangleForKey (64).toNearestInt();
    const auto image = v.keyboard.createComponentSnapshot (v.keyboard.getLocalBounds());
    const auto lit = image.getPixelAt (key.getCentreX(), key.getBottom() - 30);
    EXPECT_GT (lit.getBlue(), lit.getRed() + 40) << lit.toDisplayString (true);
    const auto unlit = image.getPixelAt (v.keyboard.getRectangleForKey (62).toNearestInt().getCentreX(),
                                         key.getBottom() - 30);
    EXPECT_TRUE (near (unlit, juce::Colour (0xffdde1e9), 20)) << unlit.toDisplayString (true);

    EXPECT_EQ (MainView::Keyboard::octaveLabel (36), "C2");
    EXPECT_EQ (MainView::Keyboard::octaveLabel (60), "C4");
    EXPECT_EQ (MainView::Keyboard::octaveLabel (108), "C8");
}

TEST_F (EditorTest, VisualiserTriggersOnARisingZeroCrossingAndScalesToThePeak)
{
    ScopeRing ring;
    const double period = 97.3;
    auto sine = [&] (float amplitude)
    {
        return [=] (int i)
        { return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * i / period + 1.0); };
    };

    fillRing (ring, sine (0.05f), 3000);
    auto frame = ui::ScopeFrame::capture (ring);
    EXPECT_LE (frame.samples[0], 0.0f);
    EXPECT_GT (frame.samples[1], 0.0f);
    EXPECT_GE (frame.delay, 601);
    EXPECT_LE (frame.delay, 1000);
    EXPECT_NEAR (frame.gain, 5.4f, 1e-5f); // quiet: magnified at most six times 0.9
    EXPECT_FALSE (frame.isSilent());

    // The oldest crossing in the window: one more period back would fall outside it.
    EXPECT_GT (frame.delay + period, 1000.0);

    fillRing (ring, sine (2.0f), 3000);
    frame = ui::ScopeFrame::capture (ring);
    EXPECT_NEAR (frame.gain, 0.9f / frame.peak, 1e-5f);
    EXPECT_NEAR (frame.gain, 0.45f, 0.01f);

    fillRing (
        ring, [] (int) { return 0.001f; }, 3000);
    frame = ui::ScopeFrame::capture (ring);
    EXPECT_TRUE (frame.isSilent());
    EXPECT_EQ (frame.gain, 0.0f);
    EXPECT_EQ (frame.delay, 1000);
}

TEST_F (EditorTest, OscillatorBadgesLightForOscillatorsThatSound)
{
    for (int n = 1; n <= 4; ++n)
        setPlain ("osc" + juce::String (n) + "Level", n == 2 ? 0.0f : 0.5f);
    auto& v = open().view;
    EXPECT_EQ (v.oscActiveMask, 0b1101);
    auto image = snapshot();
    EXPECT_TRUE (pixelIs (image, 31, 318, theme::track));  // badge 2, dark
    EXPECT_GT (image.getPixelAt (33, 255).getBlue(), 200); // badge 1, lit
    EXPECT_TRUE (near (image.getPixelAt (33, 255), theme::accent, 40));

    setPlain ("osc2Level", 0.3f);
    setPlain ("osc4Level", 0.0f);
    v.timerCallback();
    EXPECT_EQ (v.oscActiveMask, 0b0111);
    image = snapshot();
    EXPECT_FALSE (pixelIs (image, 31, 318, theme::track));
}

TEST_F (EditorTest, GearIsAnEightToothedOutlineWithAnOpenCentre)
{
    const auto gear = MainView::GearButton::gearPath (28.0f, 28.0f);
    const juce::Point<float> centre (14.0f, 14.0f);
    auto at = [&] (float angle, float radius)
    { return centre + juce::Point<float> (radius * std::sin (angle), -radius * std::cos (angle)); };
    const float sixteenth = juce::MathConstants<float>::twoPi / 16.0f;

    EXPECT_FALSE (gear.contains (centre)); // the hole
    for (int tooth = 0; tooth < 8; ++tooth)
    {
        const float toothMiddle = (2.0f * (float) tooth + 0.5f) * sixteenth;
        EXPECT_TRUE (gear.contains (at (toothMiddle, 6.0f)));               // the ring
        EXPECT_TRUE (gear.contains (at (toothMiddle, 10.5f)));              // a tooth
        EXPECT_FALSE (gear.contains (at (toothMiddle + sixteenth, 10.5f))); // the gap after it
    }
}

TEST_F (EditorTest, VisualiserTraceFollowsEverySampleWithNothingStray)
{
    // Per period: a flat half with a one-sample spike, a jump, and a half-sine arc. Flat stretches,
    // vertical jumps, a lone peak and a gentle curve are what a thinned-out trace gets wrong first.
    std::vector<float> wave (3000);
    for (int n = 0; n < (int) wave.size(); ++n)
    {
        const int phase = n % 150;
        const float arc =
            -0.2f - 0.5f * std::sin (juce::MathConstants<float>::pi * (float) (phase - 75) / 75.0f);
        wave[(size_t) n] = phase == 40 ? 1.0f : (phase < 75 ? 0.5f : arc);
    }
    processor->scope.push (wave.data(), (int) wave.size());
    auto& scope = open().view.visualiser;
    const auto frame = ui::ScopeFrame::capture (processor->scope);
    ASSERT_FALSE (frame.isSilent());

    const float w = (float) scope.getWidth(), h = (float) scope.getHeight();
    const auto card = theme::card;
    for (const float scale : { 1.0f, 0.55f })
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        const auto image = scope.createComponentSnapshot (scope.getLocalBounds(), true, scale);
        for (int i = 0; i < ui::ScopeFrame::length; ++i)
        {
            const float x = (float) i * (w - 16.0f) / 599.0f + 8.0f;
            const float y =
                h / 2.0f - juce::jlimit (-1.0f, 1.0f, frame.samples[(size_t) i] * frame.gain) * 0.42f * h;
            // The line is 2 px wide, so at least one pixel within one pixel of the point is lit.
            int brightest = 0;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    brightest = juce::jmax (brightest, (int) image
                                                           .getPixelAt ((int) std::floor (x * scale) + dx,
                                                                        (int) std::floor (y * scale) + dy)
                                                           .getBlue());
            ASSERT_GT (brightest, 150) << "sample " << i << " at (" << x << ", " << y << ")";

            // Beyond the glow above and below a flat stretch (no jump within 6 px): only the card.
            bool flat = i >= 5 && i + 5 < ui::ScopeFrame::length;
            for (int k = i - 5; flat && k <= i + 5; ++k)
                flat = frame.samples[(size_t) k] == frame.samples[(size_t) i];
            if (! flat)
                continue;
            for (const float offset : { -9.0f, 9.0f })
            {
                const auto off =
                    image.getPixelAt (juce::roundToInt (x * scale), juce::roundToInt ((y + offset) * scale));
                ASSERT_TRUE (near (off, card, 12)) << "sample " << i << ", " << offset << " px off the line";
            }
        }
    }
}

TEST_F (EditorTest, KeysCardSwitchesMpeAndLoadsOrRefusesTunings)
{
    auto& v = open().view;
    auto& keys = v.settingsOverlay.keys;
    v.gearButton.onClick();
    ASSERT_TRUE (v.settingsOverlay.isVisible());

    // Its own card below the settings card, inside the page; a click on it keeps the overlay open.
    const auto card = v.settingsOverlay.cardBounds();
    EXPECT_EQ (keys.getBounds().getY(), card.getBottom() + 12);
    EXPECT_TRUE (v.getLocalBounds().contains (keys.getBounds()));
    EXPECT_EQ (v.getComponentAt (keys.getBounds().getCentre()), &keys);
    const auto image = snapshot();
    EXPECT_TRUE (pixelIs (image, keys.getX() + 30, keys.getBottom() - 6, theme::card));

    EXPECT_FALSE (processor->mpeEnabled.load());
    keys.mpeButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (processor->mpeEnabled.load());

    const auto folder = juce::File::createTempFile ("tunings");
    ASSERT_TRUE (folder.createDirectory());
    const auto good = folder.getChildFile ("Pelog.scl"), map = folder.getChildFile ("a432.kbm"),
               bad = folder.getChildFile ("broken.scl");
    ASSERT_TRUE (good.replaceWithText ("Pelog, roughly\n5\n120.0\n270.0\n540.0\n670.0\n2/1\n"));
    ASSERT_TRUE (map.replaceWithText ("0\n0\n127\n60\n69\n432\n0\n"));
    ASSERT_TRUE (bad.replaceWithText ("Broken\n3\n100.0\n"));

    keys.loadTuningFiles ({ good, map });
    EXPECT_EQ (keys.tuningLabel.getText(), "Tuning: Pelog, roughly");
    EXPECT_TRUE (keys.resetButton.isEnabled());
    EXPECT_EQ (processor->getTuningTexts().keyboardMap, map.loadFileAsString());

    keys.loadTuningFiles ({ bad });
    EXPECT_TRUE (keys.statusLabel.getText().contains ("announces 3 notes but gives 1"))
        << keys.statusLabel.getText();
    EXPECT_TRUE (keys.statusLabel.getText().contains ("The tuning is unchanged."));
    EXPECT_EQ (keys.tuningLabel.getText(), "Tuning: Pelog, roughly");

    keys.resetButton.onClick();
    EXPECT_EQ (keys.tuningLabel.getText(), "Tuning: Standard tuning");
    EXPECT_TRUE (processor->getTuningTexts().scale.isEmpty());
    EXPECT_FALSE (keys.resetButton.isEnabled());
    folder.deleteRecursively();
}
