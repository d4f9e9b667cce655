#pragma once

#include "presets/Preset.h"

#include <juce_core/juce_core.h>

/** Favourite presets, kept per user in "Favourites.txt" in the user folder (not in projects), one
    preset a line: "factory" or "user", its category and its name, separated by tabs. Every
    instance reads the file when it lists presets, so a star set in one shows in all. */
namespace favourites
{
/** The line that stands for a preset. */
juce::String keyOf (const Preset& preset);
juce::String keyOf (bool isUser, const juce::String& category, const juce::String& name);

juce::File file();

/** The keys in the file. A missing, unreadable, oversized or non-UTF-8 file means no favourites;
    lines that name no preset are skipped. */
juce::StringArray load();

/** Adds or removes a key and writes the file whole (a temporary file moved over it). False, with
    the file as it was, when it cannot be written, or when it is there but cannot be read (a
    file written over would lose the stars in it). */
bool set (const juce::String& key, bool favourite);

/** Moves a star from one key to another (a renamed preset); false when it cannot be written. */
bool rename (const juce::String& from, const juce::String& to);
} // namespace favourites
