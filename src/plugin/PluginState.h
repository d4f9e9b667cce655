#pragma once

#include <juce_core/juce_core.h>

class VelmoraProcessor;

/** The instance state the host stores in its project: the "VC2!" binary wrapper around one line of
    XML holding the parameter tree, the current sound's identity, the editor zoom and the drum
    machine (kit, pattern, per-pad sounds).

    Both calls may run on any host thread while the audio thread plays: parameters go through the
    value-tree state's lock, pad sounds through the drum machine's spin lock, pattern cells and bars
    are atomics. */
namespace pluginstate
{
/** The most XML text `restore` reads. `write` bounds everything it puts in a state (tuning texts,
    names, paths) so that its states always fit: the sum is in PluginState.cpp. A larger block is
    not a state of ours and is refused whole. */
constexpr size_t maxStateBytes = 8 << 20;

/** Replaces `dest` with the instance's state. */
void write (VelmoraProcessor& processor, juce::MemoryBlock& dest);

/** Restores a block written by `write`. Returns false, and changes nothing, when the block is not a
    state at all (too short, wrong magic, bad length, XML that does not parse or is larger than
    maxStateBytes, another root). A part that cannot be used (a tuning that does not parse, a
    malformed A/B slot, a sample that is gone) is left out and the rest restored. Reads the pads'
    audio files from disk on the calling thread. */
bool restore (VelmoraProcessor& processor, const void* data, int sizeInBytes);

} // namespace pluginstate
