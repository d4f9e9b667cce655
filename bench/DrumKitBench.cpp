#include "drums/DrumKits.h"

#include <benchmark/benchmark.h>

// Synthesis of all 16 sounds of one built-in kit, as a kit load does it.
static void BM_DrumKitSynthesis (benchmark::State& state)
{
    const auto kit = (int)state.range (0);
    for (auto _ : state)
        for (int sound = 0; sound < drumkits::numSounds; ++sound)
            benchmark::DoNotOptimize (drumkits::render (kit, sound));
    state.SetLabel (drumkits::kitNames()[kit].toStdString());
}
BENCHMARK (BM_DrumKitSynthesis)->DenseRange (0, 2)->Unit (benchmark::kMillisecond);

// Each sound of the Acoustic Kit on its own, to see where a kit load spends its time.
static void BM_DrumKitSound (benchmark::State& state)
{
    const auto sound = (int) state.range (0);
    for (auto _ : state)
        benchmark::DoNotOptimize (drumkits::render (0, sound));
    state.SetLabel (drumkits::soundName (0, sound).toStdString());
}
BENCHMARK (BM_DrumKitSound)->DenseRange (0, 15)->Unit (benchmark::kMillisecond);
