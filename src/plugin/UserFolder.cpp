/*
 * Finds the per-user folder where presets, kits and favourites live, and tests whether a path is a
 * regular file. On Linux and BSD an absolute XDG_CONFIG_HOME takes the place of the application
 * data folder. `presets` and `kits` are children of `root`.
 */
#include "plugin/UserFolder.h"

#include <cstdlib>

#include <sys/stat.h>

namespace userfolder
{
juce::File root()
{
#if JUCE_LINUX || JUCE_BSD
    // A relative or missing XDG_CONFIG_HOME is ignored, and the folder below is used instead.
    if (const char* config = std::getenv ("XDG_CONFIG_HOME"))
        if (juce::File::isAbsolutePath (config))
            return juce::File (config).getChildFile ("Velmora");
#endif
    auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#if JUCE_MAC
    appData = appData.getChildFile ("Application Support"); // the special location is ~/Library there
#endif
    return appData.getChildFile ("Velmora");
}

juce::File presets()
{
    return root().getChildFile ("Presets");
}

juce::File kits()
{
    return root().getChildFile ("Kits");
}

bool isPlainFile (const juce::File& file)
{
    struct stat info;
    // `stat` follows symbolic links, so a link to a regular file passes, while a folder, a device
    // or a missing path gives false.
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}
} // namespace userfolder
