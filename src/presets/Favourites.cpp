#include "presets/Favourites.h"

#include "core/PrintableText.h"
#include "core/UserFolder.h"

#include <unordered_set>

namespace favourites
{
namespace
{
constexpr juce::int64 maxBytes = 1024 * 1024;

bool isKey (const juce::String& line)
{
    juce::StringArray parts;
    parts.addTokens (line, "\t", {});
    return parts.size() == 3 && (parts[0] == "factory" || parts[0] == "user") && parts[1].isNotEmpty() &&
           parts[2].isNotEmpty();
}

/** The keys in their order, each kept where it first appears. A file may hold tens of thousands
    of lines: a hash set keeps this linear. */
juce::StringArray withoutRepeats (const juce::StringArray& keys)
{
    juce::StringArray result;
    result.ensureStorageAllocated (keys.size());
    std::unordered_set<juce::String> seen;
    seen.reserve ((size_t) keys.size());
    for (const auto& key : keys)
        if (seen.insert (key).second)
            result.add (key);
    return result;
}

bool write (const juce::StringArray& keys)
{
    const auto target = file();
    // Only a file (or nothing) at that place is replaced: never a folder someone put there.
    if (target.isDirectory() || ! target.getParentDirectory().createDirectory())
        return false;
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    return temp.getFile().replaceWithText (keys.joinIntoString ("\n") + (keys.isEmpty() ? "" : "\n"), false,
                                           false, "\n") &&
           temp.overwriteTargetFileWithTemporary();
}
} // namespace

juce::String keyOf (bool isUser, const juce::String& category, const juce::String& name)
{
    return juce::String (isUser ? "user" : "factory") + "\t" + category + "\t" + name;
}

juce::String keyOf (const Preset& preset)
{
    return keyOf (preset.isUser, preset.category, preset.name);
}

juce::File file()
{
    return userfolder::root().getChildFile ("Favourites.txt");
}

namespace
{
struct Loaded
{
    juce::StringArray keys;
    bool unreadable = false; // there is something at the file's place that could not be read
};

Loaded read()
{
    Loaded loaded;
    const auto source = file();
    if (! source.exists() && ! source.isSymbolicLink())
        return loaded;

    juce::MemoryBlock data;
    if (! userfolder::isPlainFile (source) || source.getSize() > maxBytes || ! source.loadFileAsData (data) ||
        ! printabletext::isStrictUtf8 (static_cast<const char*> (data.getData()), data.getSize()))
    {
        loaded.unreadable = true;
        return loaded;
    }

    juce::StringArray lines;
    lines.addLines (data.toString());
    for (const auto& line : lines)
        if (isKey (line))
            loaded.keys.add (line);
    loaded.keys = withoutRepeats (loaded.keys);
    return loaded;
}
} // namespace

juce::StringArray load()
{
    return read().keys;
}

bool set (const juce::String& key, bool favourite)
{
    auto [keys, unreadable] = read();
    // A file that cannot be read is never written over: the stars in it would be lost.
    if (! isKey (key) || unreadable)
        return false;
    if (keys.contains (key) == favourite)
        return true;
    if (favourite)
        keys.add (key);
    else
        keys.removeString (key);
    return write (keys);
}

bool rename (const juce::String& from, const juce::String& to)
{
    auto [keys, unreadable] = read();
    if (unreadable)
        return false;
    if (! keys.contains (from) || ! isKey (to))
        return true;
    keys.set (keys.indexOf (from), to);
    return write (withoutRepeats (keys));
}
} // namespace favourites
