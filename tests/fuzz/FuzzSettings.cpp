// The per-user settings.xml, read as every new instance reads it.
#include "FuzzSupport.h"

#include "assistant/PrivateSettings.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    fuzz::processor(); // sets up JUCE and the private user folder
    privatesettings::file().replaceWithData (data, size);

    juce::String problem;
    const auto settings = privatesettings::open (&problem);
    if (settings->getAllProperties().size() > 0 && problem.isNotEmpty())
        __builtin_trap(); // a refused file must give empty settings
    return 0;
}
