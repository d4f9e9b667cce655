#include "drums/GrooveMidiFiles.h"

namespace groovemidi
{
namespace
{
const juce::String dragPrefix = "drag-";

/** A folder writeDragFile made: a real folder (no link) with the drag prefix. */
bool isDragSubfolder (const juce::File& folder)
{
    return folder.isDirectory() && ! folder.isSymbolicLink() && folder.getFileName().startsWith (dragPrefix);
}
} // namespace

juce::String writeFile (const juce::MemoryBlock& data, const juce::File& target)
{
    if (target.isDirectory())
        return "\"" + target.getFullPathName() + "\" is a folder";
    if (! target.getParentDirectory().isDirectory())
        return "the folder \"" + target.getParentDirectory().getFullPathName() + "\" does not exist";

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    if (! temp.getFile().replaceWithData (data.getData(), data.getSize()))
        return "cannot write in \"" + target.getParentDirectory().getFullPathName() + "\"";
    if (! temp.overwriteTargetFileWithTemporary())
        return "cannot replace \"" + target.getFullPathName() + "\"";
    return {};
}

juce::File dragFolder()
{
    // Named for the user: the temporary folder is usually shared.
    const auto user = juce::File::createLegalFileName (juce::SystemStats::getLogonName());
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile ("Velmora MIDI" + (user.isNotEmpty() ? " " + user : juce::String()));
}

DragFile writeDragFile (const juce::MemoryBlock& data, const juce::String& fileName)
{
    cleanDragFolder();

    const auto root = dragFolder();
    if (root.isSymbolicLink() || (root.exists() && ! root.isDirectory()))
        return { {}, "\"" + root.getFullPathName() + "\" is not a folder of Velmora's" };
    if (! root.createDirectory())
        return { {}, "cannot make the folder \"" + root.getFullPathName() + "\"" };

    auto folder =
        root.getNonexistentChildFile (dragPrefix + juce::String (juce::Time::currentTimeMillis()), {}, false);
    if (! folder.createDirectory())
        return { {}, "cannot make a folder in \"" + root.getFullPathName() + "\"" };

    const auto file = folder.getChildFile (juce::File::createLegalFileName (fileName));
    if (auto error = writeFile (data, file); error.isNotEmpty())
    {
        folder.deleteRecursively();
        return { {}, error };
    }
    return { file, {} };
}

void cleanDragFolder (juce::RelativeTime maxAge)
{
    const auto root = dragFolder();
    if (! root.isDirectory() || root.isSymbolicLink())
        return;

    const auto cutOff = juce::Time::getCurrentTime() - maxAge;
    for (const auto& entry : juce::RangedDirectoryIterator (root, false, "*", juce::File::findDirectories))
    {
        const auto folder = entry.getFile();
        if (! isDragSubfolder (folder) || folder.getLastModificationTime() > cutOff)
            continue; // not ours, or just made (another instance may be writing into it)

        bool stale = true;
        juce::Array<juce::File> files;
        for (const auto& inner :
             juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto file = inner.getFile();
            if (file.isDirectory() || file.isSymbolicLink() || ! file.hasFileExtension ("mid") ||
                file.getLastModificationTime() > cutOff)
                stale = false;
            files.add (file);
        }
        if (! stale)
            continue;
        for (const auto& file : files)
            file.deleteFile();
        folder.deleteFile(); // an empty folder
    }
}
} // namespace groovemidi
