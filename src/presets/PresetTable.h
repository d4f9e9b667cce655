#pragma once

#include "presets/Preset.h"

/** The factory library is written as plain text that a sound designer can read and edit:

        [Bass]                      category of the presets that follow
        808 Sub                     a line at the left margin starts a preset with that name
          osc1=Sine,0,0,1           indented lines hold settings, separated by white space:
          cutoff=900 mono=1           oscN=Wave,semitones,cents,level / key=number / key="choice"
        # comment

    Settings are handed to the Preset builder in the order written. */
namespace presettable
{
/** Parses a table and hands every preset, complete, to the callback in table order. Problems
    (unknown keys or choices, repeated keys, malformed numbers) are appended to errors when given;
    the faulty setting is left out. Returns the number of presets found. */
int parse (const char* text, const std::function<void (Preset)>& add, juce::StringArray* errors = nullptr);

/** The 35 core presets (five per category). */
const char* coreTable();

/** The 30 extra presets of a category (index into presetCategories()); empty for a bad index. */
const char* extraTable (int categoryIndex);

/** The keys a factory preset may set through Preset::set and Preset::choice. */
const juce::StringArray& numericKeys();
const juce::StringArray& choiceKeys();
} // namespace presettable
