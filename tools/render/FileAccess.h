#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Files named on the command line may be anything: a FIFO blocks the reader forever, a device
// such as /dev/zero never ends, and replacing /dev/null by renaming a file over it destroys the
// device node. Only plain files are read, and only plain files or new paths are written.

/** The whole content of `file`, which must be a plain file (or a link to one) of at most maxBytes.
    Throws RenderError starting with `option`. */
juce::MemoryBlock readInputFile (const juce::File& file, const juce::String& option, size_t maxBytes);

/** Throws RenderError starting with `option` unless `target` is a plain file (or a link to one)
    or a path that does not exist yet, inside an existing folder. */
void checkOutputTarget (const juce::File& target, const juce::String& option);

/** True for a plain file (or a link to one) that holds at most maxBytes. */
bool isPlainFileOfAtMost (const juce::File& file, juce::int64 maxBytes);
