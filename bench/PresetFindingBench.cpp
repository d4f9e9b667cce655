// Finding sounds: measuring the tags of the whole factory library (a background job, done once
// per user and then read from the cache) and the search over a large library (while typing: it
// has to stay well under a 16 ms frame).
#include "plugin/PluginProcessor.h"
#include "plugin/PresetTags.h"
#include "presets/Preset.h"
#include "presets/PresetSearch.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// Renders and measures every factory preset with one engine, as the background thread does.
static void BM_TagFactoryLibrary (benchmark::State& state)
{
    const auto config = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("velmora-bench-config", {}, false);
    config.createDirectory();
    setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);

    VelmoraProcessor engine;
    int tagged = 0;
    for (auto _ : state)
        for (const auto& preset : factoryPresets())
        {
            benchmark::DoNotOptimize (soundtags::tagsFor (PresetTags::measure (engine, preset)));
            ++tagged;
        }
    state.counters["presets"] = benchmark::Counter ((double) tagged, benchmark::Counter::kAvgIterations);
    config.deleteRecursively();
}
BENCHMARK (BM_TagFactoryLibrary)->Unit (benchmark::kMillisecond)->Iterations (1);

// 2000 presets (the factory library's names, categories and plausible tags, repeated with
// numbers), searched with queries as they are typed.
static void BM_Search2000Presets (benchmark::State& state)
{
    const juce::StringArray tagPool{ "bright", "dark", "plucky", "sustained", "swelling", "moving",
                                     "static", "wide", "mono",   "sub-heavy", "noisy",    "detuned" };
    std::vector<presetsearch::Entry> entries;
    const auto& factory = factoryPresets();
    for (int i = 0; (int) entries.size() < 2000; ++i)
    {
        const auto& preset = factory[(size_t) i % factory.size()];
        entries.push_back ({ preset.name + (i >= (int) factory.size() ? " " + juce::String (i) : ""),
                             preset.category,
                             { tagPool[i % tagPool.size()], tagPool[(i * 7 + 3) % tagPool.size()] } });
    }

    const char* queries[] = { "w", "wa", "warm", "warm p", "warm pad", "bright pluck", "sub bass dark" };
    size_t found = 0;
    for (auto _ : state)
        for (const auto* query : queries)
            found += presetsearch::find (entries, query).size();
    benchmark::DoNotOptimize (found);
    state.SetLabel ("per run: 7 queries");
}
BENCHMARK (BM_Search2000Presets)->Unit (benchmark::kMillisecond);
