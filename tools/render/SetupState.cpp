// --state: a saved plug-in state loaded first, as a host restores a project; --save-state: the
// instance's state written after rendering.
#include "Setup.h"

#include "plugin/PluginProcessor.h"
#include "presets/PluginState.h"

#include <limits>

namespace
{
/** A target that can never be written is refused before rendering, so no WAV is left behind. */
void checkSaveTarget (const juce::File& target)
{
    const auto path = target.getFullPathName().toStdString();
    if (target.isDirectory())
        throw RenderError ("--save-state: " + path + " is a folder");
    if (! target.getParentDirectory().isDirectory())
        throw RenderError ("--save-state: the folder of " + path + " does not exist");
}
} // namespace

void applyStateOptions (VelmoraProcessor& processor, const RenderOptions& o)
{
    if (o.saveStateFile != juce::File())
        checkSaveTarget (o.saveStateFile);

    if (o.stateFile == juce::File())
        return;

    const auto path = o.stateFile.getFullPathName().toStdString();
    juce::MemoryBlock data;
    if (! o.stateFile.existsAsFile() || ! o.stateFile.loadFileAsData (data))
        throw RenderError ("--state: cannot read " + path);

    if (data.getSize() > (size_t) std::numeric_limits<int>::max() ||
        ! pluginstate::restore (processor, data.getData(), (int) data.getSize()))
        throw RenderError ("--state: " + path + " is not a Velmora plug-in state");
}

void saveStateOptions (VelmoraProcessor& processor, const RenderOptions& o)
{
    if (o.saveStateFile == juce::File())
        return;

    const auto& target = o.saveStateFile;
    checkSaveTarget (target);

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    // Written beside the target and moved over it, so a failed write leaves no partial file.
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    if (! temp.getFile().replaceWithData (state.getData(), state.getSize()) ||
        ! temp.overwriteTargetFileWithTemporary())
        throw RenderError ("--save-state: cannot write " + target.getFullPathName().toStdString());
}
