#include "core/UserFolder.h"

#include "core/PrintableText.h"

#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace userfolder
{
juce::File root()
{
#if JUCE_LINUX || JUCE_BSD
    // The variable holds bytes: read them as UTF-8 (a plain const char* would be taken as
    // Latin-1, sending files to a garbled folder). Only an absolute path counts; "~" is not
    // expanded in it, and text that is not UTF-8 is ignored like a relative path.
    if (const char* config = std::getenv ("XDG_CONFIG_HOME"))
        if (config[0] == '/' && printabletext::isStrictUtf8 (config, std::strlen (config)))
            return juce::File (juce::String::fromUTF8 (config)).getChildFile ("Velmora");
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
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}
} // namespace userfolder
