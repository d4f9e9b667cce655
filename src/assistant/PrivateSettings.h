#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The per-user settings file that holds the API key. It is readable and writable by its owner
    alone: it is written through a temporary file created owner-only (so the key is never on disk
    with wider permissions, not even for a moment), and an older file found with wider permissions
    is narrowed when it is opened. */
namespace privatesettings
{
/** "settings.xml" in the user folder. */
juce::File file();

/** Opens (and narrows) the settings file. Saving is left to save(): the framework's own writer
    would create the file with the default permissions. */
std::unique_ptr<juce::PropertiesFile> open();

/** Writes every property owner-only, atomically; false when the file could not be written. */
bool save (juce::PropertiesFile& settings);
} // namespace privatesettings
