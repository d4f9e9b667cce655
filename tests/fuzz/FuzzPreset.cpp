// A user preset file in the Presets folder, read as a new instance reads them.
#include "FuzzSupport.h"

#include "presets/UserPresets.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    fuzz::processor(); // sets up JUCE and the private user folder
    const auto folder = fuzz::scratch().getChildFile ("presets");
    folder.getChildFile ("Pad").createDirectory();
    folder.getChildFile ("Pad/fuzz.vmpreset").replaceWithData (data, size);

    for (const auto& preset : userpresets::loadFrom (folder))
        if (preset.name.length() > (int) size + 64) // a name can only come from the file
            std::abort();
    return 0;
}
