#include "presets/UserPresets.h"
#include "core/Parameters.h"

#include "core/SafeXml.h"
#include "core/UserFolder.h"
#include "core/UserNames.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <set>

#include <sys/stat.h>

namespace
{
/** Bounds of the search: a folder of presets is small, and the search runs while a host builds
    the instance, so whatever sits in the folder must not make it walk or read without end. */
constexpr int maxFolderDepth = 8;
constexpr int maxFolders = 512;
constexpr int maxEntries = 20000;
constexpr int maxFiles = 2000;

/** A preset document is a few kilobytes with one element per synth parameter. */
safexml::Limits presetLimits()
{
    safexml::Limits limits;
    limits.maxBytes = 64 * 1024;
    limits.maxNodes = 1024;
    return limits;
}

/** The path with every link resolved, or an empty string when it does not exist. */
std::string realPathOf (const juce::File& file)
{
    std::string result;
    if (char* resolved = realpath (file.getFullPathName().toRawUTF8(), nullptr))
    {
        result = resolved;
        std::free (resolved);
    }
    return result;
}

/** The file at the path with every link resolved, or the empty File when it does not exist. */
juce::File resolved (const juce::File& file)
{
    const auto path = realPathOf (file);
    return path.empty() ? juce::File() : juce::File (juce::String::fromUTF8 (path.c_str()));
}

bool isInside (const std::string& path, const std::string& folder)
{
    return path == folder || (path.size() > folder.size() && path.compare (0, folder.size(), folder) == 0 &&
                              (folder.back() == '/' || path[folder.size()] == '/'));
}

/** Every "*.vmpreset" under `root`, breadth first. Links are followed only when they lead to a
    place inside `root` itself, each folder is searched once, and the search stops at the bounds
    above. */
std::vector<juce::File> findPresetFiles (const juce::File& root)
{
    std::vector<juce::File> files;
    const auto realRoot = realPathOf (root);
    if (realRoot.empty())
        return files;

    std::set<std::string> visited{ realRoot };
    std::deque<std::pair<juce::File, int>> folders{ { root, 0 } };
    int entries = 0, foldersSearched = 0;

    while (! folders.empty() && foldersSearched++ < maxFolders)
    {
        const auto [folder, depth] = folders.front();
        folders.pop_front();

        for (const auto& entry :
             juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            if (++entries > maxEntries || (int) files.size() >= maxFiles)
                return files;

            const auto file = entry.getFile();
            if (file.isSymbolicLink() && ! isInside (realPathOf (file), realRoot))
                continue;

            if (entry.isDirectory())
            {
                if (depth + 1 < maxFolderDepth && visited.insert (realPathOf (file)).second)
                    folders.emplace_back (file, depth + 1);
            }
            else if (file.getFileName().endsWith (userpresets::fileExtension))
                files.push_back (file);
        }
    }
    return files;
}
} // namespace

namespace userpresets
{
juce::File fileFor (const juce::File& presetsFolder, const juce::String& category, const juce::String& name)
{
    // The category is escaped as a name is: one read from a file ("../..", "/etc") stays one
    // folder inside this one.
    return presetsFolder.getChildFile (usernames::toFileName (category))
        .getChildFile (usernames::toFileName (name.trim()) + fileExtension);
}

juce::String write (const juce::File& presetsFolder, const juce::String& category, const juce::String& name,
                    const juce::XmlElement& document)
{
    const auto target = fileFor (presetsFolder, category, name);
    const auto folder = target.getParentDirectory();
    const auto outside = "\"" + target.getFullPathName() + "\" is outside the presets folder";
    if (! target.isAChildOf (presetsFolder))
        return outside;
    // A link at the file's place is never replaced (freeName counts it as taken too).
    if (target.isSymbolicLink() || target.isDirectory())
        return "\"" + target.getFullPathName() + "\" is not a preset file";
    if (! folder.createDirectory())
        return "cannot make the folder \"" + folder.getFullPathName() + "\"";

    // The category's folder may be a link someone put there: its real place must be inside too.
    const auto realFolder = resolved (folder), realRoot = resolved (presetsFolder);
    if (realFolder == juce::File() || realRoot == juce::File() || ! realFolder.isAChildOf (realRoot))
        return outside;

    // Written whole beside the target and moved over it, or not at all.
    if (! document.writeTo (target))
        return "cannot write in \"" + folder.getFullPathName() + "\"";
    return {};
}

juce::String freeName (const juce::File& presetsFolder, const juce::String& category,
                       const juce::String& name)
{
    const auto base = name.trim();
    // A link or anything else at the file's place counts as taken too: it is never replaced.
    auto taken = [&] (const juce::String& candidate)
    {
        return fileFor (presetsFolder, category, candidate).exists() ||
               fileFor (presetsFolder, category, candidate).isSymbolicLink();
    };

    if (! taken (base))
        return base;
    for (int n = 2; n < 1000; ++n)
        if (const auto candidate = base + " " + juce::String (n);
            usernames::isAcceptable (candidate) && ! taken (candidate))
            return candidate;
    return {};
}

std::unique_ptr<juce::XmlElement> createXml (const juce::String& name, const juce::String& category,
                                             juce::AudioProcessor& processor)
{
    auto root = std::make_unique<juce::XmlElement> (rootTag);
    root->setAttribute ("name", name);
    root->setAttribute ("category", category);

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || ! params::isSoundParameter (ranged->getParameterID()))
            continue;

        auto* child = root->createNewChildElement ("PARAM");
        child->setAttribute ("id", ranged->getParameterID());

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
            child->setAttribute ("value", choice->choices[choice->getIndex()]);
        else
            child->setAttribute ("value", (double) ranged->convertFrom0to1 (ranged->getValue()));
    }

    return root;
}

std::optional<Preset> fromXml (const juce::XmlElement& root, const juce::String& fallbackName)
{
    if (! root.getTagName().equalsIgnoreCase (rootTag))
        return std::nullopt;

    // The name and category reach the editor, states and the assistant: names that could not have
    // been saved are refused here as well.
    Preset preset;
    preset.category = root.getStringAttribute ("category", "Pad");
    preset.name = root.getStringAttribute ("name", fallbackName);
    if (! usernames::isAcceptable (preset.name) || ! usernames::isAcceptable (preset.category))
        return std::nullopt;
    preset.isUser = true;

    for (auto* child : root.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("PARAM"))
            continue;

        const auto text = child->getStringAttribute ("value");
        const auto id = child->getStringAttribute ("id");

        if (text.containsOnly ("-+.0123456789e"))
            preset.values.emplace_back (id, juce::var (text.getDoubleValue()));
        else
            preset.values.emplace_back (id, juce::var (text));
    }

    return preset;
}

void sortByName (std::vector<Preset>& presets)
{
    std::sort (presets.begin(), presets.end(),
               [] (const Preset& a, const Preset& b) { return a.name.compareNatural (b.name, false) < 0; });
}

std::vector<Preset> loadFrom (const juce::File& presetsFolder)
{
    std::vector<Preset> result;
    if (! presetsFolder.isDirectory())
        return result;

    for (const auto& file : findPresetFiles (presetsFolder))
        if (const auto xml = safexml::parseFile (file, presetLimits()).root)
            if (auto preset = fromXml (*xml, usernames::fromFileName (file.getFileNameWithoutExtension())))
            {
                preset->file = file;
                result.push_back (std::move (*preset));
            }

    sortByName (result);
    return result;
}
namespace
{
/** Why a preset's file may not be changed, or empty: it must be a plain file (no link) whose
    real place is inside the presets folder. */
juce::String fileProblem (const juce::File& presetsFolder, const Preset& preset)
{
    const auto& file = preset.file;
    if (! preset.isUser || file == juce::File())
        return "\"" + preset.name + "\" is not one of your presets";
    if (file.isSymbolicLink() || ! file.existsAsFile())
        return "\"" + file.getFullPathName() + "\" is not a preset file";
    const auto folder = realPathOf (presetsFolder);
    if (folder.empty() || ! isInside (realPathOf (file), folder) || ! file.isAChildOf (presetsFolder))
        return "\"" + file.getFullPathName() + "\" is outside the presets folder";
    return {};
}
} // namespace

juce::String rename (const juce::File& presetsFolder, const Preset& preset, const juce::String& newName)
{
    if (auto problem = fileProblem (presetsFolder, preset); problem.isNotEmpty())
        return problem;

    const auto name = newName.trim();
    if (! usernames::isAcceptable (name))
        return "\"" + name + "\" cannot name a preset";
    if (name == preset.name)
        return {};

    const auto target = fileFor (presetsFolder, preset.category, name);
    if (target.exists() || target.isSymbolicLink())
        return "\"" + name + "\" already exists in " + preset.category;

    auto xml = safexml::parseFile (preset.file, presetLimits()).root;
    if (xml == nullptr || ! fromXml (*xml, preset.name))
        return "\"" + preset.file.getFileName() + "\" cannot be read";
    xml->setAttribute ("name", name);

    // The original goes only once the renamed file is there in full.
    if (auto error = write (presetsFolder, preset.category, name, *xml); error.isNotEmpty())
        return error;
    if (! preset.file.deleteFile())
    {
        target.deleteFile();
        return "cannot remove \"" + preset.file.getFullPathName() + "\"";
    }
    return {};
}

juce::String remove (const juce::File& presetsFolder, const Preset& preset)
{
    if (auto problem = fileProblem (presetsFolder, preset); problem.isNotEmpty())
        return problem;
    if (! preset.file.deleteFile())
        return "cannot delete \"" + preset.file.getFullPathName() + "\"";
    return {};
}
} // namespace userpresets

std::vector<Preset> loadUserPresets()
{
    return userpresets::loadFrom (userfolder::presets());
}
