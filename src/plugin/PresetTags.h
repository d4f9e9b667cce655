#pragma once

#include "presets/Preset.h"
#include "presets/SoundTags.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <optional>

class VelmoraProcessor;

/** Each preset's measured tags (see soundtags). A background thread renders the presets asked
    for with a private instance of the engine, never the audio thread, and keeps the results in
    "Tags.cache" in the user folder, keyed by a hash of the preset's values and the tag version,
    so later instances start with them. One per process: hold it through a
    juce::SharedResourcePointer. */
class PresetTags : private juce::Thread
{
public:
    PresetTags();
    ~PresetTags() override;

    /** The tags when known; otherwise nothing, and the preset is queued for measuring. */
    std::optional<juce::StringArray> tagsFor (const Preset& preset);

    /** Queues every preset whose tags are not known yet. */
    void request (const std::vector<Preset>& presets);

    /** Every preset's tags, measuring the unknown ones at once on the calling thread with one
        engine of its own (the renderer, tests); the cache file is written when any were new. */
    std::vector<juce::StringArray> tagsNow (const std::vector<Preset>& presets);

    /** Renders the tag phrase of a preset with `engine` and measures it. */
    static soundtags::Measures measure (VelmoraProcessor& engine, const Preset& preset);

    /** The cache key: the tag version and the preset's values (not its name). */
    static juce::String keyOf (const Preset& preset);

    static juce::File cacheFile();

    /** Changes whenever new tags are known. */
    std::atomic<int> serial{ 0 };
    /** Presets rendered by this instance (tests: the cache spares the rest). */
    std::atomic<int> rendered{ 0 };

    /** Waits until the queue is empty (tests, the renderer); false on timeout. */
    bool waitUntilIdle (int milliseconds);

private:
    void run() override;
    void loadCache();
    void saveCache();
    juce::StringArray measureAndStore (VelmoraProcessor& engine, const Preset& preset);

    juce::CriticalSection lock;
    std::map<juce::String, juce::StringArray> known; // key -> tags
    std::deque<Preset> queue;
    std::map<juce::String, bool> queued;
    bool busy = false;
    bool dirty = false;
    std::unique_ptr<VelmoraProcessor> threadEngine; // the thread's own
};
