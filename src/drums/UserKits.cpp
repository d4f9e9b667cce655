// User kits: one folder per kit under the user's Kits folder, holding kit.xml and a copy of every
// pad's audio file, so a kit keeps working after its source files move or disappear.
//
// Kit names and the file names inside kit.xml come from outside (typed, or edited on disk), so
// every path is built from a single plain name component checked here: nothing a name says can
// reach outside the kit's own folder, and symbolic links are never followed into or out of it.

#include "drums/DrumMachine.h"

#include "plugin/UserFolder.h"

#include <climits>
#include <cmath>
#include <cstdlib>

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

/** The kit's folder name: the name made legal as a file name, without leading dots, so a kit
    folder is never hidden and never the save's own temporary ".<name>.saving" folder. */
juce::String folderNameForKit (const juce::String& name)
{
    return juce::File::createLegalFileName (name.trim()).trimCharactersAtStart (".").trim();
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
    tempFolder.deleteRecursively();
    if (tempFolder.createDirectory().failed() || ! tempFolder.isDirectory() || tempFolder.isSymbolicLink())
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

                const juce::File source (sample->file);
                if (! source.existsAsFile())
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

    finalFolder.deleteRecursively();
    if (! tempFolder.isDirectory() || ! tempFolder.moveFileTo (finalFolder))
        return false;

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
    const auto kitFolder = plainFolderIn (userfolder::kits(), folderName);
    if (kitFolder == juce::File())
        return false;

    const auto kitFile = plainFileIn (kitFolder, kitFileName);
    if (kitFile == juce::File())
        return false;

    const auto root = juce::parseXML (kitFile);
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("VelmoraKit"))
        return false;

    for (const auto* padXml : root->getChildIterator())
    {
        if (! padXml->getTagName().equalsIgnoreCase ("PAD") || ! padXml->hasAttribute ("index"))
            continue;

        const auto index = parseInt (padXml->getStringAttribute ("index"));
        if (index < 0 || index >= numPads)
            continue;

        if (padXml->hasAttribute ("file"))
        {
            // A file name that is missing, not a plain file of this folder, or undecodable all end
            // the same way: the pad falls back to its Trap Kit sound.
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

    currentKitIndex = -1;
    setCurrentKitName (root->getStringAttribute ("name", folderName));
    bumpRevision();
    return true;
}
