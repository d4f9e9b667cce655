// User kits: one folder per kit under the user's Kits folder, holding kit.xml and a copy of every
// pad's audio file, so a kit keeps working after its source files move or disappear.
//
// Kit names and the file names inside kit.xml come from outside (typed, or edited on disk), so
// every path is built from a single plain name component checked here: nothing a name says can
// reach outside the kit's own folder, and symbolic links are never followed into or out of it.

#include "drums/DrumMachine.h"
#include "drums/SampleFile.h"

#include "core/SafeXml.h"
#include "core/UserFolder.h"
#include "core/UserNames.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#if JUCE_LINUX
#include <fcntl.h>
#endif

namespace
{
const char* const kitFileName = "kit.xml";
const char* const mixerAttributes[] = { "Level", "Pan", "Tune", "Decay", "Mute" };

/** True when `name` is one ordinary entry of `folder`: not empty, "." or "..", without separators,
    and resolving to a direct child of the folder. */
bool isPlainChildName (const juce::File& folder, const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.containsAnyOf ("/\\") || name.containsChar (0))
        return false;

    const auto child = folder.getChildFile (name);
    return child.getParentDirectory() == folder && child.getFileName() == name;
}

/** A regular file (not a link) directly inside `folder`, or an empty File. */
juce::File plainFileIn (const juce::File& folder, const juce::String& name)
{
    if (! isPlainChildName (folder, name))
        return {};

    const auto file = folder.getChildFile (name);
    return userfolder::isPlainFile (file) && ! file.isSymbolicLink() ? file : juce::File();
}

/** A real folder (not a link) directly inside `folder`, or an empty File. */
juce::File plainFolderIn (const juce::File& folder, const juce::String& name)
{
    if (! isPlainChildName (folder, name))
        return {};

    const auto dir = folder.getChildFile (name);
    return dir.isDirectory() && ! dir.isSymbolicLink() ? dir : juce::File();
}

/** C atoi semantics (leading white space, optional sign, digits, anything after ignored), but
    saturating instead of overflowing on absurdly long numbers. */
int parseInt (const juce::String& text)
{
    const auto value = std::strtol (text.toRawUTF8(), nullptr, 10);
    return (int) juce::jlimit ((long) INT_MIN, (long) INT_MAX, value);
}

/** The kit's folder name (empty for a name that cannot be saved). Escaped rather than stripped,
    so two different names never share a folder, and never hidden, so never the save's own
    temporary ".<name>.saving" folder. */
juce::String folderNameForKit (const juce::String& name)
{
    return usernames::isAcceptable (name) ? usernames::toFileName (name.trim()) : juce::String();
}

/** A kit document is 16 PAD elements of a few attributes each; anything much larger is refused
    before a single pad is touched. */
safexml::Limits kitLimits()
{
    safexml::Limits limits;
    limits.maxBytes = 64 * 1024;
    limits.maxNodes = 512;
    return limits;
}

/** Removes a leftover folder; one that cannot be removed whole is moved aside under a fresh hidden
    name, so it can never be mixed into a new kit. */
bool clearLeftover (const juce::File& folder)
{
    folder.deleteRecursively();
    if (! folder.exists() && ! folder.isSymbolicLink())
        return true;

    const auto aside = folder.getNonexistentSibling (false);
    return std::rename (folder.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0;
}

/** Puts the finished folder `replacement` at `target`. The old content of `target` is removed only
    once the new one is in place, and any failure leaves it as it was: on Linux both are swapped in
    one step; elsewhere the old folder is renamed aside first and renamed back if the new one
    cannot follow. */
bool replaceFolder (const juce::File& replacement, const juce::File& target)
{
    const auto from = replacement.getFullPathName();
    const auto to = target.getFullPathName();

    if (! target.exists() && ! target.isSymbolicLink())
        return std::rename (from.toRawUTF8(), to.toRawUTF8()) == 0;

#if JUCE_LINUX
    if (renameat2 (AT_FDCWD, from.toRawUTF8(), AT_FDCWD, to.toRawUTF8(), RENAME_EXCHANGE) == 0)
    {
        clearLeftover (replacement); // the old kit now; what cannot go is moved aside
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif

    const auto aside =
        target.getSiblingFile ("." + target.getFileName() + ".old").getNonexistentSibling (false);
    if (std::rename (to.toRawUTF8(), aside.getFullPathName().toRawUTF8()) != 0)
        return false;
    if (std::rename (from.toRawUTF8(), to.toRawUTF8()) != 0)
    {
        std::rename (aside.getFullPathName().toRawUTF8(), to.toRawUTF8());
        return false;
    }
    clearLeftover (aside);
    return true;
}

/** Hidden folders are never kits (the temporary folder of a save in progress is one). */
bool isHiddenName (const juce::String& name)
{
    return name.startsWithChar ('.');
}

/** The name a pad's file gets inside the kit: "NN - " and the source's name without any such
    prefix it already has, so saving a loaded kit again does not grow its file names. */
juce::String kitFileNameFor (int pad, const juce::String& sourceName)
{
    const bool prefixed = sourceName.length() > 5 && juce::CharacterFunctions::isDigit (sourceName[0]) &&
                          juce::CharacterFunctions::isDigit (sourceName[1]) &&
                          sourceName.substring (2, 5) == " - ";
    return juce::String::formatted ("%02d - ", pad + 1) + (prefixed ? sourceName.substring (5) : sourceName);
}
} // namespace

//==============================================================================
juce::StringArray DrumMachine::listUserKits()
{
    juce::StringArray names;
    const auto kitsFolder = userfolder::kits();
    if (! kitsFolder.isDirectory())
        return names;

    for (const auto& dir : kitsFolder.findChildFiles (juce::File::findDirectories, false))
        if (! dir.isSymbolicLink() && ! isHiddenName (dir.getFileName()) &&
            usernames::isAcceptable (usernames::fromFileName (dir.getFileName())) &&
            plainFileIn (dir, kitFileName) != juce::File())
            names.add (dir.getFileName());

    names.sortNatural();
    return names;
}

bool DrumMachine::saveUserKit (const juce::String& name)
{
    const auto trimmedName = name.trim();
    const auto folderName = folderNameForKit (name);
    const auto kitsFolder = userfolder::kits();
    if (! isPlainChildName (kitsFolder, folderName) || isHiddenName (folderName))
        return false;

    const auto finalFolder = kitsFolder.getChildFile (folderName);
    const auto tempFolder = kitsFolder.getChildFile ("." + folderName + ".saving");

    // Leftovers of an earlier failed save go first. deleteRecursively never follows links, so a
    // link planted under either name is removed itself, not what it points to.
    if (! clearLeftover (tempFolder) || tempFolder.createDirectory().failed() || ! tempFolder.isDirectory() ||
        tempFolder.isSymbolicLink())
        return false;

    const auto abandon = [&tempFolder]
    {
        tempFolder.deleteRecursively();
        return false;
    };

    juce::XmlElement root ("VelmoraKit");
    root.setAttribute ("name", trimmedName);
    std::array<std::shared_ptr<Sample>, numPads> copies;

    for (int pad = 0; pad < numPads; ++pad)
    {
        auto* padXml = root.createNewChildElement ("PAD");
        padXml->setAttribute ("index", pad);

        if (const auto sample = getPadSample (pad))
        {
            if (sample->file.isNotEmpty())
            {
                // A file sample whose source is gone cannot be kept: fail rather than save a kit
                // that silently plays something else on this pad.
                if (! juce::File::isAbsolutePath (sample->file))
                    return abandon();

                // Only a plain file of sample size is copied: a source swapped for a FIFO would
                // block the copy and a link to a device would fill the disk.
                const juce::File source (sample->file);
                if (! userfolder::isPlainFile (source) || source.getSize() > samplefile::maxFileBytes)
                    return abandon();

                // The copy must decode before the old kit is replaced, so a failed save changes
                // nothing and a successful one reloads every pad.
                const auto target = tempFolder.getChildFile (kitFileNameFor (pad, source.getFileName()));
                if (! source.copyFileTo (target) || (copies[(size_t) pad] = readSample (target)) == nullptr)
                    return abandon();

                padXml->setAttribute ("file", target.getFileName());
            }
            else
            {
                padXml->setAttribute ("builtinKit", sample->builtinKit);
                padXml->setAttribute ("builtinSound", sample->builtinSound);
            }
        }

        for (const auto* word : mixerAttributes)
            if (auto* param = state.getParameter ("pad" + juce::String (pad + 1) + word))
                padXml->setAttribute (word, (double) param->getValue()); // shortest round-trip text
    }

    if (! root.writeTo (tempFolder.getChildFile (kitFileName)))
        return abandon();

    // Until this step succeeds the old kit stays whole; if it fails, nothing is left behind.
    if (! replaceFolder (tempFolder, finalFolder))
        return abandon();

    // The pads now play the kit's own copies, decoded above.
    for (int pad = 0; pad < numPads; ++pad)
    {
        if (auto& copy = copies[(size_t) pad])
        {
            copy->file = finalFolder.getChildFile (juce::File (copy->file).getFileName()).getFullPathName();
            setPadSample (pad, std::move (copy));
        }
    }

    currentKitIndex = -1;
    setCurrentKitName (trimmedName);
    bumpRevision();
    return true;
}

bool DrumMachine::loadUserKit (const juce::String& folderName)
{
    // Folders whose names could not have been saved are not listed, and not loaded either.
    const auto kitFolder = plainFolderIn (userfolder::kits(), folderName);
    if (kitFolder == juce::File() || ! usernames::isAcceptable (usernames::fromFileName (folderName)))
        return false;

    const auto kitFile = plainFileIn (kitFolder, kitFileName);
    if (kitFile == juce::File())
        return false;

    const auto root = safexml::parseFile (kitFile, kitLimits()).root;
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("VelmoraKit"))
        return false;

    // The PAD elements in file order, checked before any pad changes. Each pad's sound is loaded
    // once, from its last element (what loading every element in turn would leave).
    std::vector<std::pair<int, const juce::XmlElement*>> pads;
    std::array<const juce::XmlElement*, numPads> soundOf{};
    for (const auto* padXml : root->getChildIterator())
    {
        if (! padXml->getTagName().equalsIgnoreCase ("PAD") || ! padXml->hasAttribute ("index"))
            continue;

        const auto index = parseInt (padXml->getStringAttribute ("index"));
        if (index < 0 || index >= numPads)
            continue;

        pads.emplace_back (index, padXml);
        soundOf[(size_t) index] = padXml;
    }

    for (const auto& [index, padXml] : pads)
    {
        if (soundOf[(size_t) index] == padXml)
        {
            if (padXml->hasAttribute ("file"))
            {
                // A file name that is missing, not a plain file of this folder, or undecodable all
                // end the same way: the pad falls back to its Trap Kit sound.
                const auto sampleFile = plainFileIn (kitFolder, padXml->getStringAttribute ("file"));
                if (sampleFile == juce::File() || ! loadSample (index, sampleFile))
                    setBuiltinSound (index, 2, index);
            }
            else
            {
                const auto kit = padXml->hasAttribute ("builtinKit")
                                     ? parseInt (padXml->getStringAttribute ("builtinKit"))
                                     : 2;
                const auto sound = padXml->hasAttribute ("builtinSound")
                                       ? parseInt (padXml->getStringAttribute ("builtinSound"))
                                       : index;
                setBuiltinSound (index, juce::jlimit (0, 2, kit), juce::jlimit (0, numPads - 1, sound));
            }
        }

        for (const auto* word : mixerAttributes)
        {
            auto* param = state.getParameter ("pad" + juce::String (index + 1) + word);
            if (param == nullptr || ! padXml->hasAttribute (word))
                continue;

            const auto value = padXml->getStringAttribute (word).getDoubleValue();
            if (! std::isfinite (value))
                continue;

            param->beginChangeGesture();
            param->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, (float) value));
            param->endChangeGesture();
        }
    }

    // The kit's name is shown and saved in states: one that could not have been typed falls back
    // to the folder's.
    auto name = root->getStringAttribute ("name", usernames::fromFileName (folderName));
    if (! usernames::isAcceptable (name))
        name = usernames::fromFileName (folderName);

    currentKitIndex = -1;
    setCurrentKitName (name);
    bumpRevision();
    return true;
}
