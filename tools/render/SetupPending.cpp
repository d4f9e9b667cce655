// Options whose engines are still being wired in; each refuses clearly until then.
#include "Setup.h"

#include "plugin/PluginProcessor.h"

namespace
{
[[noreturn]] void notYet (const char* option)
{
    throw RenderError (std::string (option) + " is not available in this build yet");
}
} // namespace

void applyStateOptions (VelmoraProcessor&, const RenderOptions& o)
{
    if (o.stateFile != juce::File())
        notYet ("--state");
}

void saveStateOptions (VelmoraProcessor&, const RenderOptions& o)
{
    if (o.saveStateFile != juce::File())
        notYet ("--save-state");
}
