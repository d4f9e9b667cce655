// The editor's window size and scale, and where every control sits on the 1180 x 900 canvas.
#include "support/EditorHarness.h"

namespace
{
using Rect = juce::Rectangle<int>;

} // namespace

TEST_F (EditorTest, WindowOpensAtTheStoredScaleWithinLimits)
{
    struct Case
    {
        float stored;
        int width, height;
    };
    for (const auto& c : { Case{ 0.85f, 1003, 765 }, Case{ 2.0f, 1770, 1350 }, Case{ 0.3f, 649, 495 },
                           Case{ 1.0f, 1180, 900 } })
    {
        processor->editorScale = c.stored;
        auto& e = open();
        EXPECT_EQ (e.getWidth(), c.width) << c.stored;
        EXPECT_EQ (e.getHeight(), c.height) << c.stored;
        EXPECT_EQ (e.view.getBounds(), Rect (0, 0, 1180, 900));
        EXPECT_FLOAT_EQ (e.view.getTransform().mat00, (float) c.width / 1180.0f);
        editor.reset();
    }
}

TEST_F (EditorTest, ResizingStoresTheScaleAndTheStateKeepsIt)
{
    auto& e = open();
    e.setSize (885, 675);
    EXPECT_FLOAT_EQ (processor->editorScale, 0.75f);
    EXPECT_FLOAT_EQ (e.view.getTransform().mat00, 0.75f);

    // The host's resize requests keep the aspect ratio and the limits.
    e.setBoundsConstrained ({ 0, 0, 3000, 3000 });
    EXPECT_EQ (e.getWidth(), 1770);
    EXPECT_EQ (e.getHeight(), 1350);
    e.setBoundsConstrained ({ 0, 0, 100, 100 });
    EXPECT_EQ (e.getWidth(), 649);
    EXPECT_EQ (e.getHeight(), 495);
    e.setSize (885, 675);
    editor.reset();

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    VelmoraProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    VelmoraEditor reopened (restored);
    EXPECT_EQ (reopened.getWidth(), 885);
    EXPECT_EQ (reopened.getHeight(), 675);
}

TEST_F (EditorTest, SectionsAndTheirKnobsSitAtTheirCanvasBounds)
{
    auto& v = open().view;
    ASSERT_EQ (v.sections.size(), 9u);

    const std::vector<std::pair<juce::String, Rect>> sectionBounds{
        { "OSCILLATORS", { 16, 194, 400, 288 } }, { "FILTER", { 426, 194, 334, 140 } },
        { "CHARACTER", { 426, 342, 334, 140 } },  { "FILTER ENV", { 16, 492, 236, 130 } },
        { "AMP ENV", { 262, 492, 236, 130 } },    { "LFO", { 508, 492, 170, 130 } },
        { "OUT", { 688, 492, 72, 130 } },         { "ARP / SEQUENCER", { 16, 632, 480, 130 } },
        { "VOICE", { 506, 632, 254, 130 } },
    };
    for (size_t i = 0; i < sectionBounds.size(); ++i)
    {
        EXPECT_EQ (v.sections[i].title, sectionBounds[i].first);
        EXPECT_EQ (v.sections[i].bounds, sectionBounds[i].second) << sectionBounds[i].first;
    }

    // FILTER: four knobs 79 wide from x 434, labels at y 220, sliders at 236, 90 high.
    const char* filterIds[] = { "cutoff", "resonance", "filterEnv", "drive" };
    const char* filterLabels[] = { "Cutoff", "Reso", "Env", "Drive" };
    for (int i = 0; i < 4; ++i)
    {
        auto* k = &knobFor (v, filterIds[i]);
        EXPECT_EQ (k->label.getBounds(), Rect (434 + 79 * i, 220, 79, 16)) << filterIds[i];
        EXPECT_EQ (k->slider.getBounds(), Rect (434 + 79 * i, 236, 79, 90)) << filterIds[i];
        EXPECT_EQ (k->label.getText(), filterLabels[i]);
    }

    // ARP / SEQUENCER: the left 232 pixels hold the boxes; three knobs 77 wide from x 256.
    const char* arpIds[] = { "arpOctaves", "arpGate", "arpSwing" };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (knobFor (v, arpIds[i]).slider.getBounds(), Rect (256 + 77 * i, 674, 77, 80)) << arpIds[i];

    // OUT: one knob over the inner width.
    EXPECT_EQ (knobFor (v, "volume").slider.getBounds(), Rect (696, 534, 56, 80));

    // Every synth parameter has exactly one control.
    int bound = (v.monoAttachment != nullptr ? 1 : 0);
    for (auto& k : v.knobs)
        bound += k->slider.param != nullptr ? 1 : 0;
    for (auto& c : v.choices)
        bound += c->box.param != nullptr ? 1 : 0;
    EXPECT_EQ (bound, params::numSynthParameters);
}

TEST_F (EditorTest, OscillatorRowsArpBoxesAndHeaderSitAtTheirCanvasBounds)
{
    auto& v = open().view;

    for (int n = 1; n <= 4; ++n)
    {
        const auto& row = v.oscRows[(size_t) n - 1];
        const int dy = 58 * (n - 1);
        EXPECT_EQ (row.wave->box.getBounds(), Rect (58, 247 + dy, 96, 26));
        EXPECT_EQ (row.semi->slider.getBounds(), Rect (152, 236 + dy, 88, 48));
        EXPECT_EQ (row.detune->slider.getBounds(), Rect (236, 236 + dy, 88, 48));
        EXPECT_EQ (row.level->slider.getBounds(), Rect (318, 236 + dy, 88, 48));
        EXPECT_EQ (row.wave->box.param->getParameterID(), "osc" + juce::String (n) + "Wave");
        EXPECT_EQ (row.level->slider.param->getParameterID(), "osc" + juce::String (n) + "Level");
        EXPECT_EQ (row.semi->slider.getTextBoxPosition(), juce::Slider::TextBoxRight);
        EXPECT_FALSE (row.semi->label.isVisible());
    }
    EXPECT_EQ (v.oscRows[0].wave->box.getNumItems(), 4);
    EXPECT_EQ (v.oscRows[0].wave->box.getItemText (3), "Triangle");

    EXPECT_EQ (v.arpModeBox->box.getBounds(), Rect (28, 672, 104, 26));
    EXPECT_EQ (v.arpModeBox->label.getBounds(), Rect (28, 656, 104, 16));
    EXPECT_EQ (v.arpRateBox->box.getBounds(), Rect (140, 672, 104, 26));
    EXPECT_EQ (v.seqPatternBox->box.getBounds(), Rect (28, 720, 216, 26));
    EXPECT_EQ (v.seqPatternBox->label.getText(), "Sequence pattern");
    EXPECT_EQ (v.monoButton.getBounds(), Rect (694, 638, 54, 20));

    EXPECT_EQ (v.synthTab.getBounds(), Rect (232, 14, 84, 28));
    EXPECT_EQ (v.drumsTab.getBounds(), Rect (322, 14, 84, 28));
    EXPECT_EQ (v.gearButton.getBounds(), Rect (1132, 13, 28, 28));
    EXPECT_EQ (v.browser.prevButton.getBounds(), Rect (440, 14, 28, 28));
    EXPECT_EQ (v.browser.presetBox.getBounds(), Rect (474, 14, 240, 28));
    EXPECT_EQ (v.browser.nextButton.getBounds(), Rect (720, 14, 28, 28));
    EXPECT_EQ (v.browser.savePresetButton.getBounds(), Rect (756, 14, 64, 28));
    EXPECT_EQ (v.visualiser.getBounds(), Rect (16, 104, 744, 80));
    EXPECT_EQ (v.keyboard.getBounds(), Rect (16, 774, 1148, 112));
    EXPECT_FLOAT_EQ (v.keyboard.getKeyWidth(), 1148.0f / 43.0f);
    EXPECT_EQ (v.chatPanel.getBounds(), Rect (772, 66, 392, 696));
    EXPECT_EQ (v.drumPage.getBounds(), Rect (0, 60, 772, 840));
    EXPECT_EQ (v.settingsOverlay.getBounds(), Rect (0, 0, 1180, 900));
    EXPECT_EQ (v.savePresetOverlay.getBounds(), Rect (0, 0, 1180, 900));

    // Seven category tabs, 102 wide, 4 apart.
    ASSERT_EQ (v.browser.categoryTabs.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (v.browser.categoryTabs.getUnchecked (i)->getBounds(), Rect (16 + 106 * i, 66, 102, 28));
}

TEST_F (EditorTest, ControlsScaleWithTheWindow)
{
    for (const float scale : { 0.55f, 1.5f })
    {
        processor->editorScale = scale;
        auto& e = open();
        auto& v = e.view;
        auto inWindow = [&] (juce::Component& c) { return e.getLocalArea (&c, c.getLocalBounds()); };

        const auto whole = inWindow (v);
        EXPECT_NEAR (whole.getRight(), e.getWidth(), 1.0);
        EXPECT_NEAR (whole.getBottom(), e.getHeight(), 1.0);
        const auto cutoff = inWindow (knobFor (v, "cutoff").slider);
        EXPECT_NEAR (cutoff.getX(), 434 * scale, 1.0);
        EXPECT_NEAR (cutoff.getY(), 236 * scale, 1.0);
        EXPECT_NEAR (cutoff.getWidth(), 79 * scale, 2.0);
        const auto gear = inWindow (v.gearButton);
        EXPECT_NEAR (gear.getX(), 1132 * scale, 1.0);
        EXPECT_NEAR (gear.getBottom(), 41 * scale, 1.0);
        const auto keyboard = inWindow (v.keyboard);
        EXPECT_NEAR (keyboard.getRight(), 1164 * scale, 1.0);
        EXPECT_NEAR (keyboard.getBottom(), 886 * scale, 1.0);
        editor.reset();
    }
}

TEST_F (EditorTest, PageSwitchHidesTheSynthControlsAndSurvivesReopening)
{
    auto& v = open().view;
    EXPECT_TRUE (v.synthTab.getToggleState());
    EXPECT_FALSE (v.drumPage.isVisible());

    v.drumsTab.onClick();
    EXPECT_EQ (processor->currentPage.load(), 1);
    EXPECT_TRUE (v.drumsTab.getToggleState());
    EXPECT_FALSE (v.synthTab.getToggleState());
    EXPECT_TRUE (v.drumPage.isVisible());
    EXPECT_FALSE (v.keyboard.isVisible());
    for (juce::Component* c :
         { (juce::Component*) &v.browser.prevButton, (juce::Component*) &v.browser.presetBox,
           (juce::Component*) &v.browser.nextButton, (juce::Component*) &v.browser.savePresetButton })
        EXPECT_FALSE (c->isVisible());
    EXPECT_EQ (v.chatPanel.getBottom(), 886);

    // The page lives in the processor: a new editor opens on the drum page.
    editor.reset();
    auto& reopened = open().view;
    EXPECT_TRUE (reopened.drumPage.isVisible());
    EXPECT_EQ (reopened.chatPanel.getBounds(), Rect (772, 66, 392, 820));

    reopened.synthTab.onClick();
    EXPECT_EQ (processor->currentPage.load(), 0);
    EXPECT_TRUE (reopened.keyboard.isVisible());
    EXPECT_TRUE (reopened.browser.presetBox.isVisible());
    EXPECT_EQ (reopened.chatPanel.getBounds(), Rect (772, 66, 392, 696));

    // A restored project opens on the synth page; any odd stored page counts as the synth page.
    processor->currentPage = 7;
    editor.reset();
    EXPECT_FALSE (open().view.drumPage.isVisible());
    EXPECT_EQ (processor->currentPage.load(), 0);
}
