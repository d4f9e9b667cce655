// --groove-midi (a drum MIDI file onto the step grid) and --export-groove-midi (the pattern out as
// a Standard MIDI File).
#include "FileAccess.h"
#include "Setup.h"

#include "drums/GrooveMidi.h"
#include "drums/GrooveMidiFiles.h"
#include "plugin/PluginProcessor.h"

namespace
{
constexpr size_t maxGrooveMidiBytes = 2 * 1024 * 1024;
} // namespace

void applyGrooveMidi (VelmoraProcessor& processor, const juce::File& file)
{
    auto& drums = processor.drums;
    const auto read = groovemidi::read (readInputFile (file, "--groove-midi", maxGrooveMidiBytes));
    if (! read.pattern)
        throw RenderError ("--groove-midi: " + file.getFileName().toStdString() + " " +
                           read.error.toStdString());

    for (int t = 0; t < DrumMachine::numPads; ++t)
        for (int s = 0; s < DrumMachine::maxSteps; ++s)
            drums.pattern[(size_t) DrumMachine::cellIndex (t, s)].store (
                read.pattern->cells[(size_t) DrumMachine::cellIndex (t, s)]);
    drums.setBars (read.pattern->bars); // also bumps the revision

    // A file written here names its swing; any other file's timing is already on the grid.
    if (auto* swing = processor.parameters.getParameter ("drumSwing"); swing != nullptr && read.swing)
        swing->setValueNotifyingHost (swing->convertTo0to1 (*read.swing));
}

void checkGrooveMidiExport (const RenderOptions& o)
{
    if (o.exportGrooveMidiFile != juce::File())
        checkOutputTarget (o.exportGrooveMidiFile, "--export-groove-midi");
}

void exportGrooveMidiOption (VelmoraProcessor& processor, const RenderOptions& o, double bpm)
{
    if (o.exportGrooveMidiFile == juce::File())
        return;

    const auto& target = o.exportGrooveMidiFile;
    checkOutputTarget (target, "--export-groove-midi");

    const auto* swing = processor.parameters.getRawParameterValue ("drumSwing");
    groovemidi::WriteOptions options;
    options.bpm = bpm;
    options.writeSwing = ! o.exportStraight;
    const auto data = groovemidi::write (
        groovemidi::capture (processor.drums, swing != nullptr ? swing->load() : 0.0f), options);

    // Written beside the target and moved over it, so a failed write leaves no partial file.
    if (const auto error = groovemidi::writeFile (data, target); error.isNotEmpty())
        throw RenderError ("--export-groove-midi: " + error.toStdString());
}
