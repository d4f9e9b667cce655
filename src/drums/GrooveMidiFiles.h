#pragma once

#include <juce_core/juce_core.h>

/** Where the groove's MIDI files go: a file the user chose, or a short-lived file for dragging the
    groove into a host. */
namespace groovemidi
{
/** Writes `data` to `target` through a hidden temporary file beside it that is moved over the
    target at the end, so a failed write leaves neither a partial file nor a changed target.
    Empty when written, else why not. */
juce::String writeFile (const juce::MemoryBlock& data, const juce::File& target);

/** The user's own folder of drag files inside the temporary folder (TMPDIR or /tmp). */
juce::File dragFolder();

struct DragFile
{
    juce::File file;    // set when written
    juce::String error; // why not, otherwise
};

/** Writes `fileName` (a .mid name) into a new folder of its own under dragFolder(), so a host
    that reads it late still finds it while the next drag writes another; drag files older than
    an hour go first. */
DragFile writeDragFile (const juce::MemoryBlock& data, const juce::String& fileName);

/** Deletes the drag files (and their folders) last changed more than `maxAge` ago. Touches only
    what writeDragFile makes, and nothing behind a symbolic link. */
void cleanDragFolder (juce::RelativeTime maxAge = juce::RelativeTime::hours (1.0));
} // namespace groovemidi
