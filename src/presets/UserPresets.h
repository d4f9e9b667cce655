#pragma once

#include "presets/Preset.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** User presets: one "*.vmpreset" XML file per sound, in a sub-folder per category of the user's
    Presets folder. Files are only ever written inside that folder. */
namespace userpresets
{
constexpr const char* fileExtension = ".vmpreset";
constexpr const char* rootTag = "VelmoraPreset";

/** The file a preset of this name and category is saved to: both are escaped as file names
    (usernames::toFileName), so any category gives a folder directly inside presetsFolder. */
juce::File fileFor (const juce::File& presetsFolder, const juce::String& category, const juce::String& name);

/** Writes a preset document to fileFor (presetsFolder, category, name), making the category's
    folder if needed, whole or not at all. Empty when written, else why not: the folder cannot be
    made, a link or folder is at the file's place, or the folder's real place (links resolved) is
    not inside presetsFolder. */
juce::String write (const juce::File& presetsFolder, const juce::String& category, const juce::String& name,
                    const juce::XmlElement& document);

/** What a save does when the category already holds a preset of that name. */
enum class OnExisting
{
    replace, ///< the user was asked and said so
    keepBoth ///< nobody could be asked (a reply, the renderer): the new one takes a free name
};

/** Where a save went; the name differs from the one asked for when an existing preset was kept. */
struct Saved
{
    juce::String name, category;
};

/** `name` when the category holds no preset of that name, else the first free "name 2",
    "name 3", ...; empty when none is free. */
juce::String freeName (const juce::File& presetsFolder, const juce::String& category,
                       const juce::String& name);

/** The document of a preset holding every synth parameter's current value, in parameter order. */
std::unique_ptr<juce::XmlElement> createXml (const juce::String& name, const juce::String& category,
                                             juce::AudioProcessor& processor);

/** Reads one preset document; nothing when the root is not a preset. Missing attributes take their
    defaults (category "Pad", name from fallbackName). */
std::optional<Preset> fromXml (const juce::XmlElement& root, const juce::String& fallbackName);

/** Sorts by name, naturally (numbers by value) and ignoring case. */
void sortByName (std::vector<Preset>& presets);

/** Every readable preset file under a folder, sorted; unreadable or foreign files are skipped. */
std::vector<Preset> loadFrom (const juce::File& presetsFolder);

/** Gives a user preset a new name within its category: its file is written anew under the new
    name (whole, or not at all) and the old one removed. Empty when done, else why not: the name
    cannot name a preset, another preset of the category has it, the file is not a plain file
    inside the folder, or the new one cannot be written (see write). Nothing outside
    `presetsFolder` is ever touched. */
juce::String rename (const juce::File& presetsFolder, const Preset& preset, const juce::String& newName);

/** Deletes a user preset's file; empty when done, else why not (as rename). */
juce::String remove (const juce::File& presetsFolder, const Preset& preset);
} // namespace userpresets

/** Every user preset in the user's Presets folder, sorted by name. */
std::vector<Preset> loadUserPresets();
