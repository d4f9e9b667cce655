/*
 * Builds presets as lists of (ID, value) pairs and holds the factory library and its category
 * order. The builder methods append and return the preset, so calls chain. `factoryPresets`
 * collects the core table and then the extra tables into one list, once. A stable sort by category
 * index then fixes program numbers, which `factoryProgramName` reads.
 */
#include "presets/Preset.h"

#include "presets/PresetTable.h"

#include <algorithm>

Preset& Preset::osc (int n, const char* wave, float semitones, float cents, float level)
{
    // A single digit is appended, so n = 2 gives the prefix "osc2".
    const juce::String prefix = juce::String ("osc") + (juce::juce_wchar) ('0' + n);
    values.emplace_back (prefix + "Wave", juce::var (juce::String (wave)));
    values.emplace_back (prefix + "Semi", juce::var ((double) semitones));
    values.emplace_back (prefix + "Detune", juce::var ((double) cents));
    values.emplace_back (prefix + "Level", juce::var ((double) level));
    return *this;
}

Preset& Preset::set (const char* id, float value)
{
    values.emplace_back (juce::String (id), juce::var ((double) value));
    return *this;
}

Preset& Preset::choice (const char* id, const char* choiceName)
{
    values.emplace_back (juce::String (id), juce::var (juce::String (choiceName)));
    return *this;
}

const juce::var* Preset::find (const juce::String& id) const
{
    // The search runs from the back, so a later setting for the same ID overrides an earlier one.
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        if (it->first == id)
            return &it->second;
    return nullptr;
}

const juce::StringArray& presetCategories()
{
    static const juce::StringArray categories{ "Bass", "Pad",        "Arpeggio",   "Sequence",
                                               "SFX",  "Soundscape", "Instruments" };
    return categories;
}

int presetCategoryIndex (const juce::String& category)
{
    // The match is case-sensitive: "pad" gives -1, not the index of "Pad".
    return presetCategories().indexOf (category, false);
}

bool presetCategoryLess (const Preset& a, const Preset& b)
{
    return presetCategoryIndex (a.category) < presetCategoryIndex (b.category);
}

const std::vector<Preset>& factoryPresets()
{
    // A function-local static, so the lambda runs once per process, on first use.
    static const std::vector<Preset> library = []
    {
        std::vector<Preset> list;
        list.reserve (245);
        const auto append = [&list] (Preset p) { list.push_back (std::move (p)); };

        presettable::parse (presettable::coreTable(), append);
        addExtraFactoryPresets (append);

        // The sort is stable, so presets keep their table order within a category. Categories that
        // give -1 sort ahead of every listed one.
        std::stable_sort (list.begin(), list.end(), presetCategoryLess);
        return list;
    }();

    return library;
}

void addExtraFactoryPresets (const std::function<void (Preset)>& add)
{
    // Reads one extra table for each category index, in the order of `presetCategories`.
    for (int category = 0; category < presetCategories().size(); ++category)
        presettable::parse (presettable::extraTable (category), add);
}

juce::String factoryProgramName (int index)
{
    const auto& list = factoryPresets();
    if (index < 0 || index >= (int) list.size())
        return {};

    const auto& p = list[(size_t) index];
    // A preset "Deep" in "Pad" gives "Pad: Deep".
    return p.category + ": " + p.name;
}
