/*
 * Loads and stores the per-user settings as flat name/value pairs in XML. open() reads the file
 * through the limited XML reader, copies each named VALUE into a fresh PropertySet, and narrows
 * permissions only after a successful read; a refused file gives empty settings and is left
 * untouched. save() rebuilds the whole document from every property. On Linux, macOS and BSD it
 * writes to an owner-only temporary file beside the target, syncs it and renames it over the
 * target, so a reader sees either the old file or the complete new one.
 */
#include "assistant/PrivateSettings.h"

#include "core/SafeXml.h"
#include "core/UserFolder.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace privatesettings
{
juce::File file()
{
    return userfolder::root().getChildFile ("settings.xml");
}

namespace
{
// Settings hold a few short values: a file far larger than that is not ours to read.
safexml::Limits settingsLimits()
{
    // A file past any of these limits is refused before anything is copied into settings, and
    // open() reports it instead.
    safexml::Limits limits;
    limits.maxBytes = 256 * 1024;
    limits.maxDepth = 4;
    limits.maxNodes = 4096;
    return limits;
}

/** Narrows a file the user owns to owner-only access, on the descriptor of what was opened (a
    link swapped in is not followed). */
void narrowPermissions (const juce::File& target)
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // O_NOFOLLOW makes the open fail on a symbolic link, so nothing is changed then. O_NONBLOCK
    // keeps a FIFO from stalling the open. Read-only access is enough because fchmod needs
    // ownership, not write access.
    const int fd = ::open (target.getFullPathName().toRawUTF8(),
                           O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info
    {
    };
    // Example: mode 0644 gives 0644 & 077 = 044, so it is narrowed to 0600. Mode 0600 gives 0, so
    // it is left alone. The checks run on the opened descriptor, not on the path.
    if (fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_uid == geteuid() &&
        (info.st_mode & 077) != 0)
        fchmod (fd, S_IRUSR | S_IWUSR);
    ::close (fd);
#else
    juce::ignoreUnused (target);
#endif
}
} // namespace

std::unique_ptr<juce::PropertySet> open (juce::String* problem)
{
    auto settings = std::make_unique<juce::PropertySet> (false);
    const auto target = file();

    // A dangling symbolic link does not "exist" but is still handed to the reader rather than
    // taken for a first run.
    if (! target.exists() && ! target.isSymbolicLink())
        return settings; // a first run

    auto parsed = safexml::parseFile (target, settingsLimits());
    if (! parsed)
    {
        if (problem != nullptr)
            *problem = "Velmora could not read its settings file (" +
                       juce::String (safexml::describe (parsed.error)) +
                       "), so no stored API key or address is used. The file was left as it is.";
        return settings;
    }
    if (! parsed.root->hasTagName ("PROPERTIES"))
    {
        if (problem != nullptr)
            *problem = "Velmora's settings file is not a settings file, so no stored API key or address "
                       "is used. The file was left as it is.";
        return settings;
    }

    // VALUE elements without a name are skipped. When a name repeats, setValue overwrites the
    // earlier one, so the last one wins.
    for (auto* value : parsed.root->getChildWithTagNameIterator ("VALUE"))
        if (const auto name = value->getStringAttribute ("name"); name.isNotEmpty())
            settings->setValue (name, value->getStringAttribute ("val"));

    // Only reached after a successful parse, so a refused file keeps its permissions as well as
    // its content.
    narrowPermissions (target);
    return settings;
}

bool save (juce::PropertySet& settings)
{
    juce::XmlElement doc ("PROPERTIES");
    const auto& values = settings.getAllProperties();
    // Keys and values are parallel arrays, both read at the same index i.
    for (int i = 0; i < values.size(); ++i)
    {
        auto* e = doc.createNewChildElement ("VALUE");
        e->setAttribute ("name", values.getAllKeys()[i]);
        e->setAttribute ("val", values.getAllValues()[i]);
    }
    const auto text = doc.toString();

    const auto target = file();
    if (! target.getParentDirectory().createDirectory())
        return false;

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    auto pattern = (target.getFullPathName() + ".XXXXXX").toStdString();
    // mkstemp creates a uniquely named file in the target's own directory, so the rename below
    // stays on one filesystem and replaces the target in one step.
    const int fd = mkstemp (pattern.data()); // created 0600
    if (fd < 0)
        return false;

    const char* data = text.toRawUTF8();
    size_t remaining = text.getNumBytesAsUTF8();
    bool ok = fchmod (fd, S_IRUSR | S_IWUSR) == 0;
    // Partial writes advance and loop. EINTR retries. A zero or failed write ends the loop with ok
    // false.
    while (ok && remaining > 0)
    {
        const auto written = ::write (fd, data, remaining);
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        if (ok)
        {
            data += written;
            remaining -= (size_t) written;
        }
    }
    // fsync and close come before "&& ok", so both always run even after a failed write. Syncing
    // before the rename keeps the name from pointing at data not yet on disk.
    ok = fsync (fd) == 0 && ok;
    ok = ::close (fd) == 0 && ok;
    ok = ok && std::rename (pattern.c_str(), target.getFullPathName().toRawUTF8()) == 0;
    // On any failure only the temporary file is removed; the existing settings file is untouched.
    if (! ok)
        ::unlink (pattern.c_str());
    return ok;
#else
    // On other platforms the framework's replaceWithText is used, with no owner-only mode set
    // here.
    return target.replaceWithText (text);
#endif
}
} // namespace privatesettings
