#include "assistant/PrivateSettings.h"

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

std::unique_ptr<juce::PropertiesFile> open()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "settings";
    options.filenameSuffix = ".xml";
    options.folderName = "Velmora";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = true; // written owner-only by save() instead
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;

    const auto target = file();
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info
    {
    };
    if (lstat (target.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode) &&
        (info.st_mode & 077) != 0)
        chmod (target.getFullPathName().toRawUTF8(), S_IRUSR | S_IWUSR);
#endif
    return std::make_unique<juce::PropertiesFile> (target, options);
}

bool save (juce::PropertiesFile& settings)
{
    juce::XmlElement doc ("PROPERTIES");
    const auto& values = settings.getAllProperties();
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
    const int fd = mkstemp (pattern.data()); // created 0600
    if (fd < 0)
        return false;

    const char* data = text.toRawUTF8();
    size_t remaining = text.getNumBytesAsUTF8();
    bool ok = fchmod (fd, S_IRUSR | S_IWUSR) == 0;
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
    ok = fsync (fd) == 0 && ok;
    ok = ::close (fd) == 0 && ok;
    ok = ok && std::rename (pattern.c_str(), target.getFullPathName().toRawUTF8()) == 0;
    if (! ok)
        ::unlink (pattern.c_str());
    return ok;
#else
    return target.replaceWithText (text);
#endif
}
} // namespace privatesettings
