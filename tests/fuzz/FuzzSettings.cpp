// The per-user settings.xml, read as every new instance reads it.
#include "FuzzSupport.h"

#include "assistant/PrivateSettings.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    fuzz::processor(); // sets up JUCE and the private user folder

    // The user folder itself is made only when something is first saved; without it the input
    // could never be written and every run would read "no settings file" instead of the input.
    const auto file = privatesettings::file();
    static const bool folderMade = file.getParentDirectory().createDirectory().wasOk();
    if (! folderMade || ! file.replaceWithData (data, size)) // an empty input removes the file
    {
        std::fprintf (stderr, "cannot write the input to %s\n", file.getFullPathName().toRawUTF8());
        std::abort(); // fuzzing on would test nothing
    }

    juce::String problem;
    const auto settings = privatesettings::open (&problem);
    if (settings->getAllProperties().size() > 0 && problem.isNotEmpty())
        __builtin_trap(); // a refused file must give empty settings
    return 0;
}
