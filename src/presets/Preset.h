#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>
#include <vector>

/** A named, categorised list of synth settings in plain units (Hz, seconds, dB, semitones, cents,
    counts, 1/0 switches); choices are stored by display name. */
struct Preset
{
    juce::String name;
    juce::String category;
    std::vector<std::pair<juce::String, juce::var>> values;
    bool isUser = false;
    juce::File file; // where a user preset was read from

    /** Appends the wave, semitones, detune and level of oscillator n (1..4). */
    Preset& osc (int n, const char* wave, float semitones, float cents, float level);

    /** Appends a numeric setting. */
    Preset& set (const char* id, float value);

    /** Appends a choice setting by its display name. */
    Preset& choice (const char* id, const char* choiceName);

    /** The last value stored for an ID, or nullptr. */
    const juce::var* find (const juce::String& id) const;
};

/** The seven categories, in browser and program order. */
const juce::StringArray& presetCategories();

/** Position of a category in presetCategories() (exact match), or -1. */
int presetCategoryIndex (const juce::String& category);

/** Orders presets by category index; categories not in the list come first. */
bool presetCategoryLess (const Preset& a, const Preset& b);

/** The 245 factory presets, built once per process. Program i is entry i. */
const std::vector<Preset>& factoryPresets();

/** Hands the 210 extra factory presets, one by one and complete, to the callback. */
void addExtraFactoryPresets (const std::function<void (Preset)>& add);

/** The host program name of a factory preset ("Bass: 808 Sub"), or empty for a bad index. */
juce::String factoryProgramName (int index);
