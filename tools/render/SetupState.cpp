// --state: a saved plug-in state loaded first, as a host restores a project; --save-state: the
// instance's state written after rendering.
#include "FileAccess.h"
#include "Setup.h"

#include "plugin/PluginProcessor.h"
#include "plugin/PluginState.h"

namespace
{
/** The state's text in its wrapper: 8 bytes in front (magic and length), a zero byte behind. A
    larger file is not a state the plug-in would read. */
constexpr size_t maxStateFileBytes = pluginstate::maxStateBytes + 9;
} // namespace

void applyStateOptions (VelmoraProcessor& processor, const RenderOptions& o)
{
    if (o.saveStateFile != juce::File())
        checkOutputTarget (o.saveStateFile, "--save-state");

    if (o.stateFile == juce::File())
        return;

    const auto data = readInputFile (o.stateFile, "--state", maxStateFileBytes);
    if (! pluginstate::restore (processor, data.getData(), (int) data.getSize()))
        throw RenderError ("--state: " + o.stateFile.getFullPathName().toStdString() +
                           " is not a Velmora plug-in state");
}

void saveStateOptions (VelmoraProcessor& processor, const RenderOptions& o)
{
    if (o.saveStateFile == juce::File())
        return;

    const auto& target = o.saveStateFile;
    checkOutputTarget (target, "--save-state");

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    // Written beside the target and moved over it, so a failed write leaves no partial file.
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    if (! temp.getFile().replaceWithData (state.getData(), state.getSize()) ||
        ! temp.overwriteTargetFileWithTemporary())
        throw RenderError ("--save-state: cannot write " + target.getFullPathName().toStdString());
}
