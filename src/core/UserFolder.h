#pragma once

#include <juce_core/juce_core.h>

namespace userfolder
{
/** The per-user folder of presets, kits and settings: the user application-data folder joined
    with "Velmora". On Linux an absolute XDG_CONFIG_HOME takes the place of ~/.config. */
juce::File root();

/** "<root>/Presets" and "<root>/Kits". */
juce::File presets();
juce::File kits();

/** True for a plain file or a link to one. Only such files are read: opening a FIFO blocks until
    something writes to it, and a device such as /dev/zero never ends. */
bool isPlainFile (const juce::File& file);
} // namespace userfolder
