// Built-in kit synthesis happens on the message thread whenever a kit loads, and once in every
// processor's constructor, so it has to stay quick.
#include "drums/DrumKits.h"
#include "drums/DrumMachine.h"
#include "plugin/PluginProcessor.h"

#include "support/DrumHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// DrumMachine::loadKit: all 16 sounds rendered and published. Aim: well under 50 ms.
static void BM_LoadKit (benchmark::State& state)
{
    DrumHost host;
    DrumMachine drums (host.parameters);
    const auto kit = (int) state.range (0);
    for (auto _ : state)
        drums.loadKit (kit);
    state.SetLabel (drumkits::kitNames()[kit].toStdString());
}
BENCHMARK (BM_LoadKit)->DenseRange (0, 2)->Unit (benchmark::kMillisecond);

// A whole new processor, which synthesizes the Trap Kit in its constructor. Aim: under 100 ms.
static void BM_ConstructProcessor (benchmark::State& state)
{
    // The constructor reads the user preset folder: point it at an empty temporary one.
    const auto config = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("velmora-bench-config", {}, false);
    config.createDirectory();
    setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);

    for (auto _ : state)
    {
        auto processor = std::make_unique<VelmoraProcessor>();
        benchmark::DoNotOptimize (processor.get());
    }

    config.deleteRecursively();
}
BENCHMARK (BM_ConstructProcessor)->Unit (benchmark::kMillisecond);

// Each sound of a kit on its own, to see where a kit load spends its time.
static void BM_DrumKitSound (benchmark::State& state)
{
    const auto kit = (int) state.range (0), sound = (int) state.range (1);
    for (auto _ : state)
        benchmark::DoNotOptimize (drumkits::render (kit, sound));
    state.SetLabel (drumkits::soundName (kit, sound).toStdString());
}
BENCHMARK (BM_DrumKitSound)
    ->ArgsProduct ({ { 0, 1, 2 }, benchmark::CreateDenseRange (0, 15, 1) })
    ->Unit (benchmark::kMillisecond);
