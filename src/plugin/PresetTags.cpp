/*
 * Measures each preset's sound tags away from the audio thread and keeps them in a cache file.
 * tagsFor looks a preset up by keyOf; on a miss it queues the preset once and wakes a low-priority
 * thread, whose run renders it with its own engine through measure and stores the tags with
 * measureAndStore. The known map, the queue, the queued set and the busy and dirty flags are all
 * guarded by lock, and saveCache is only called with it held. tagsNow does the same work at once
 * on the calling thread with a separate engine.
 */
#include "plugin/PresetTags.h"

#include "core/SafeXml.h"
#include "core/UserFolder.h"
#include "plugin/PluginProcessor.h"

namespace
{
// Render block length; the last block of the phrase may be shorter.
constexpr int blockSize = 512;

// Caps on size and node count that safexml enforces when the cache file is parsed.
safexml::Limits cacheLimits()
{
    safexml::Limits limits;
    limits.maxBytes = 4 * 1024 * 1024;
    limits.maxNodes = 50000;
    return limits;
}
} // namespace

PresetTags::PresetTags() : juce::Thread ("Velmora preset tags")
{
    loadCache();
}

// Exit is signalled before notify so a thread blocked in wait (-1) wakes, sees it and returns;
// unsaved tags are written only after the thread has stopped.
PresetTags::~PresetTags()
{
    signalThreadShouldExit();
    notify();
    stopThread (10000);
    const juce::ScopedLock sl (lock);
    if (dirty)
        saveCache();
}

juce::File PresetTags::cacheFile()
{
    return userfolder::root().getChildFile ("Tags.cache");
}

// 64-bit FNV-1a with a 0xff byte after each text, which never occurs in UTF-8, so ("ab", "c") and
// ("a", "bc") hash differently; the hex is padded to 16 digits, the form loadCache accepts.
juce::String PresetTags::keyOf (const Preset& preset)
{
    // FNV-1a over the version and every value, in order.
    juce::uint64 hash = 14695981039346656037ull;
    const auto add = [&hash] (const juce::String& text)
    {
        for (const auto* p = text.toRawUTF8(); *p != 0; ++p)
            hash = (hash ^ (juce::uint8) *p) * 1099511628211ull;
        hash = (hash ^ 0xffu) * 1099511628211ull; // separator
    };
    add (juce::String (soundtags::version));
    for (const auto& [id, value] : preset.values)
    {
        add (id);
        add (value.isString() ? value.toString() : juce::String ((double) value, 9));
    }
    return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16);
}

std::optional<juce::StringArray> PresetTags::tagsFor (const Preset& preset)
{
    const auto key = keyOf (preset);
    const juce::ScopedLock sl (lock);
    if (const auto found = known.find (key); found != known.end())
        return found->second;
    // The insert fails when the key is already queued, so a preset asked for many times is
    // rendered once; run removes the key after storing.
    if (queued.emplace (key, true).second)
    {
        queue.push_back (preset);
        if (! isThreadRunning())
            startThread (juce::Thread::Priority::low);
        notify();
    }
    return std::nullopt;
}

void PresetTags::request (const std::vector<Preset>& presets)
{
    for (const auto& preset : presets)
        tagsFor (preset);
}

soundtags::Measures PresetTags::measure (VelmoraProcessor& engine, const Preset& preset)
{
    // A fixed seed and a fresh prepare make the same preset render the same phrase each time, so
    // its tags are repeatable.
    engine.setRandomSeed (1);
    engine.applyPresetForRendering (preset);
    engine.releaseResources();
    engine.prepareToPlay (soundtags::sampleRate, blockSize);

    juce::AudioBuffer<float> phrase (2, soundtags::phraseSamples);
    juce::AudioBuffer<float> block (2, blockSize);
    const int noteOff = (int) (soundtags::holdSeconds * soundtags::sampleRate);
    for (int at = 0; at < soundtags::phraseSamples; at += blockSize)
    {
        const int n = std::min (blockSize, soundtags::phraseSamples - at);
        juce::MidiBuffer midi;
        if (at == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, soundtags::note, soundtags::velocity), 0);
        // The note-off lands in whichever block contains that sample, at its offset: a note-off at
        // sample 1000 goes in the block starting at 512, at position 488.
        if (noteOff >= at && noteOff < at + n)
            midi.addEvent (juce::MidiMessage::noteOff (1, soundtags::note), noteOff - at);
        // The buffer shrinks for a short last block without reallocating, and starts each block
        // silent.
        block.setSize (2, n, false, false, true);
        block.clear();
        engine.processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            phrase.copyFrom (c, at, block, c, 0, n);
    }
    return soundtags::measure (phrase);
}

juce::StringArray PresetTags::measureAndStore (VelmoraProcessor& engine, const Preset& preset)
{
    // Rendering runs outside the lock so tagsFor callers are not held up while a preset plays.
    auto tags = soundtags::tagsFor (measure (engine, preset));
    ++rendered;
    const juce::ScopedLock sl (lock);
    known[keyOf (preset)] = tags;
    dirty = true;
    ++serial;
    return tags;
}

std::vector<juce::StringArray> PresetTags::tagsNow (const std::vector<Preset>& presets)
{
    std::vector<juce::StringArray> result;
    std::unique_ptr<VelmoraProcessor> engine;
    for (const auto& preset : presets)
    {
        std::optional<juce::StringArray> tags;
        {
            const juce::ScopedLock sl (lock);
            if (const auto found = known.find (keyOf (preset)); found != known.end())
                tags = found->second;
        }
        if (! tags)
        {
            if (engine == nullptr)
                engine = std::make_unique<VelmoraProcessor>();
            // An engine is only built once some preset turns out to be missing from the cache.
            tags = measureAndStore (*engine, preset);
        }
        result.push_back (*tags);
    }

    const juce::ScopedLock sl (lock);
    if (dirty)
        saveCache();
    return result;
}

bool PresetTags::waitUntilIdle (int milliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        {
            const juce::ScopedLock sl (lock);
            // busy covers a preset already taken off the queue but not yet stored.
            if (queue.empty() && ! busy)
                return true;
        }
        juce::Thread::sleep (5);
    }
    return false;
}

void PresetTags::run()
{
    while (! threadShouldExit())
    {
        std::optional<Preset> next;
        {
            const juce::ScopedLock sl (lock);
            if (! queue.empty())
            {
                next = std::move (queue.front());
                queue.pop_front();
                busy = true;
            }
        }

        if (! next)
        {
            // Sleeps until tagsFor or the destructor calls notify.
            wait (-1);
            continue;
        }

        if (threadEngine == nullptr)
            threadEngine = std::make_unique<VelmoraProcessor>();
        measureAndStore (*threadEngine, *next);

        // The cache is written when the queue runs dry, before the work counts as done.
        const juce::ScopedLock sl (lock);
        // The key leaves queued only after its tags are in known, so a tagsFor in between neither
        // misses it nor queues it again.
        queued.erase (keyOf (*next));
        if (queue.empty() && dirty)
            saveCache();
        busy = false;
    }
    threadEngine.reset();
}

void PresetTags::loadCache()
{
    const auto file = cacheFile();
    if (! userfolder::isPlainFile (file))
        return;
    const auto xml = safexml::parseFile (file, cacheLimits()).root;
    // A cache written with another tag version is ignored whole, so every preset is measured
    // again.
    if (xml == nullptr || ! xml->hasTagName ("TAGS") ||
        xml->getIntAttribute ("version") != soundtags::version)
        return;

    juce::StringArray allowed;
    for (const auto& rule : soundtags::rules())
        allowed.add (rule.tag);

    const juce::ScopedLock sl (lock);
    for (auto* entry : xml->getChildWithTagNameIterator ("PRESET"))
    {
        const auto key = entry->getStringAttribute ("key");
        // Keys not in keyOf's form are skipped, and tags not named by a current rule are dropped.
        if (key.length() != 16 || ! key.containsOnly ("0123456789abcdef"))
            continue;
        juce::StringArray tags;
        tags.addTokens (entry->getStringAttribute ("tags"), ",", {});
        tags.removeEmptyStrings();
        for (int i = tags.size(); --i >= 0;)
            if (! allowed.contains (tags[i]))
                tags.remove (i);
        known[key] = tags;
    }
}

void PresetTags::saveCache()
{
    juce::XmlElement xml ("TAGS");
    xml.setAttribute ("version", soundtags::version);
    for (const auto& [key, tags] : known)
    {
        auto* entry = xml.createNewChildElement ("PRESET");
        entry->setAttribute ("key", key);
        entry->setAttribute ("tags", tags.joinIntoString (","));
    }
    const auto file = cacheFile();
    if (file.getParentDirectory().createDirectory())
        xml.writeTo (file); // through a temporary file: a cache is never half-written
    dirty = false;
}
