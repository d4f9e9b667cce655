#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The per-user settings file that holds the API key, in the framework's XML properties form
    (<PROPERTIES><VALUE name=".." val=".."/></PROPERTIES>). It is readable and writable by its owner
    alone: it is written through a temporary file created owner-only (so the key is never on disk
    with wider permissions, not even for a moment), and an older file found with wider permissions
    is narrowed when it is opened. */
namespace privatesettings
{
/** "settings.xml" in the user folder. */
juce::File file();

/** Reads the settings file with the safe XML reader (a plain file of bounded size, opened without
    blocking; no DTD, entities, binary or compressed forms), and narrows a readable file's
    permissions to its owner. A missing file gives empty settings. A file that is refused gives
    empty settings too and, in `problem`, one sentence saying so; the file is left as it is. */
std::unique_ptr<juce::PropertySet> open (juce::String* problem = nullptr);

/** Writes every property owner-only, atomically; false when the file could not be written. */
bool save (juce::PropertySet& settings);
} // namespace privatesettings
