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

void applyPresetOptions (VelmoraProcessor&, const RenderOptions& o)
{
    if (o.preset.isNotEmpty())
        notYet ("--preset");
}

void listPresets (VelmoraProcessor&) { notYet ("--list-presets"); }

void savePresetOptions (VelmoraProcessor&, const RenderOptions& o)
{
    if (o.savePresetName.isNotEmpty())
        notYet ("--save-preset");
}

void applyKitOptions (VelmoraProcessor&, const RenderOptions& o)
{
    if (o.kit || o.loadKit.isNotEmpty())
        notYet ("--kit/--load-kit");
}

void applyDrumOptions (VelmoraProcessor&, const RenderOptions& o)
{
    if (o.grooveFile != juce::File() || ! o.samples.empty() || o.drumMode.isNotEmpty() || o.drumsPlay)
        notYet ("--groove/--sample/--drum-mode/--drums-play");
}

void saveKitOptions (VelmoraProcessor&, const RenderOptions& o)
{
    if (o.saveKitName.isNotEmpty())
        notYet ("--save-kit");
}
