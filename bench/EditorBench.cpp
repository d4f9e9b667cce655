// The editor's painting cost: one full paint of the synth page, and one 60 Hz timer tick with the
// areas it repaints (the shine band, the visualiser, one key changing glow) painted as a window would.
// Aims: full paint under 8 ms; a tick far below the 16.7 ms between ticks.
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
