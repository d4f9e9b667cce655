#include "drums/GrooveMidiFiles.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace groovemidi
{
namespace
{
const juce::String dragPrefix = "drag-";

/** Makes the drag folder if needed and says why it may not be used, or nothing. The temporary
    folder is usually shared by every user: ours must be a real folder that we own and nobody
    else may write in, or someone could slip links into it for the cleanup to follow. */
juce::String rootProblem (const juce::File& root)
{
    if (root.isSymbolicLink() || (root.exists() && ! root.isDirectory()))
        return "\"" + root.getFullPathName() + "\" is not a folder of Velmora's";
    if (! root.createDirectory())
        return "cannot make the folder \"" + root.getFullPathName() + "\"";
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info = {};
    const auto path = root.getFullPathName().toRawUTF8();
    if (lstat (path, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != getuid())
        return "\"" + root.getFullPathName() + "\" belongs to someone else";
    if ((info.st_mode & 077) != 0 && chmod (path, 0700) != 0)
        return "cannot make \"" + root.getFullPathName() + "\" private";
#endif
    return {};
}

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
    if (auto problem = rootProblem (root); problem.isNotEmpty())
        return { {}, problem };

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
    if (! root.isDirectory() || rootProblem (root).isNotEmpty())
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
