// The editor's painting cost: one full paint of the synth page, of the drum page with a kit and a
// groove, and of the synth page beside a long conversation in the chat panel; one 60 Hz timer tick
// with the areas it repaints (the shine band, the visualiser, one key changing glow) painted as a
// window would; and one scope frame alone. Aims: full paint under 8 ms; a tick far below the
// 16.7 ms between ticks.
#include "drums/DrumMachine.h"
#include "plugin/PluginProcessor.h"
#include "ui/VelmoraEditor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
struct EditorBench
{
    EditorBench()
    {
        config = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("velmora-bench-config", {}, false);
        config.createDirectory();
        setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
        processor = std::make_unique<VelmoraProcessor>();
        processor->editorScale = 1.0f;
        processor->loadPreset (0, false);
        editor = std::make_unique<VelmoraEditor> (*processor);
    }

    ~EditorBench()
    {
        editor.reset();
        processor.reset();
        config.deleteRecursively();
    }

    void paintArea (juce::Image& image, juce::Rectangle<int> area)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        editor->view.paintEntireComponent (g, false);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File config;
    std::unique_ptr<VelmoraProcessor> processor;
    std::unique_ptr<VelmoraEditor> editor;
};
} // namespace

static void BM_EditorFullPaint (benchmark::State& state)
{
    EditorBench bench;
    juce::Image image (juce::Image::ARGB, 1180, 900, true);
    for (auto _ : state)
        bench.paintArea (image, { 0, 0, 1180, 900 });
}
BENCHMARK (BM_EditorFullPaint)->Unit (benchmark::kMillisecond);

static void BM_EditorDrumPagePaint (benchmark::State& state)
{
    EditorBench bench;
    auto& drums = bench.processor->drums;
    drums.loadKit (0);
    drums.setBars (2);
    // A two-bar groove: four on the floor, backbeat, eighth hats with a roll, a few ghost notes.
    for (int step = 0; step < 32; ++step)
    {
        if (step % 4 == 0)
            drums.setCell (0, step, DrumMachine::makeCell (110, 1));
        if (step % 8 == 4)
            drums.setCell (1, step, DrumMachine::makeCell (100, 1));
        if (step % 2 == 0)
            drums.setCell (2, step, DrumMachine::makeCell (step % 4 == 0 ? 90 : 60, step == 30 ? 3 : 1));
        if (step % 7 == 3)
            drums.setCell (5, step, DrumMachine::makeCell (40, 1));
    }
    auto& view = bench.editor->view;
    view.showPage (true);
    view.drumPage.timerCallback(); // follows the kit and the bars

    juce::Image image (juce::Image::ARGB, 1180, 900, true);
    for (auto _ : state)
        bench.paintArea (image, { 0, 0, 1180, 900 });
}
BENCHMARK (BM_EditorDrumPagePaint)->Unit (benchmark::kMillisecond);

static void BM_EditorLongChatPaint (benchmark::State& state)
{
    EditorBench bench;
    auto& assistant = bench.processor->assistant;
    const juce::String shortLine ("Make it brighter.");
    const juce::String longLine (
        "Done: a warm pad with four detuned saws an octave apart, the filter half open with a slow "
        "envelope sweeping it up over two seconds, gentle chorus and a long reverb tail. The LFO moves "
        "the cutoff a little so it breathes; lower the Env knob if it swells too much.");
    for (int i = 0; i < 60; ++i)
    {
        const bool user = i % 2 == 0;
        const auto& text = i % 3 == 0 ? longLine : i % 3 == 1 ? shortLine : longLine.substring (0, 90);
        assistant.messages.push_back (
            { user ? ClaudeAssistant::Role::user : ClaudeAssistant::Role::assistant, text });
    }
    auto& chat = bench.editor->view.chatPanel;
    chat.changeListenerCallback (nullptr); // sizes the list and scrolls to the bottom

    juce::Image image (juce::Image::ARGB, 1180, 900, true);
    for (auto _ : state)
        bench.paintArea (image, { 0, 0, 1180, 900 });
}
BENCHMARK (BM_EditorLongChatPaint)->Unit (benchmark::kMillisecond);

static void BM_EditorTimerTick (benchmark::State& state)
{
    EditorBench bench;
    auto& view = bench.editor->view;
    juce::Image image (juce::Image::ARGB, 1180, 900, true);

    // A chord held on the keyboard keeps three keys glowing, and a sound in the scope ring.
    for (int note : { 60, 64, 67 })
        bench.processor->keyboardState.noteOn (1, note, 0.8f);
    std::vector<float> wave (2048);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = 0.5f * std::sin ((float) i * 0.05f);
    bench.processor->scope.push (wave.data(), (int) wave.size());

    int tick = 0;
    for (auto _ : state)
    {
        // Alternate a key so the glow keeps changing, as played notes do.
        if (++tick % 2 == 0)
            bench.processor->keyboardState.noteOn (1, 72, 0.8f);
        else
            bench.processor->keyboardState.noteOff (1, 72, 0.0f);

        view.timerCallback();
        bench.paintArea (image, MainView::shineBounds);
        bench.paintArea (image, view.visualiser.getBounds());
        bench.paintArea (image,
                         view.keyboard.getRectangleForKey (72).getSmallestIntegerContainer().expanded (1) +
                             view.keyboard.getPosition());
    }
}
BENCHMARK (BM_EditorTimerTick)->Unit (benchmark::kMillisecond);

// One frame of the scope on its own, silent (the idle ripple) and with a sound in the ring, at the
// window's default scale and at 1.0.
static void BM_VisualiserFrame (benchmark::State& state)
{
    EditorBench bench;
    const float scale = (float) state.range (1) / 100.0f;
    bench.editor->setSize (juce::roundToInt (1180 * scale), juce::roundToInt (900 * scale));
    auto& view = bench.editor->view;
    if (state.range (0) != 0)
    {
        std::vector<float> wave (2048);
        for (size_t i = 0; i < wave.size(); ++i)
            wave[i] = 0.5f * std::sin ((float) i * 0.05f);
        bench.processor->scope.push (wave.data(), (int) wave.size());
    }
    juce::Image image (juce::Image::ARGB, bench.editor->getWidth(), bench.editor->getHeight(), true);
    const auto area = bench.editor->getLocalArea (&view.visualiser, view.visualiser.getLocalBounds());
    for (auto _ : state)
    {
        view.visualiser.clock += 1.0 / 60.0;
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        bench.editor->paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_VisualiserFrame)
    ->ArgsProduct ({ { 0, 1 }, { 85, 100 } })
    ->ArgNames ({ "sound", "scale%" })
    ->Unit (benchmark::kMicrosecond);
