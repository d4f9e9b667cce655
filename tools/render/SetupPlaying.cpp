// --mpe, --tuning with --keyboard-map and --midi-learn: how the keys and controllers play.
#include "FileAccess.h"
#include "Setup.h"

#include "plugin/PluginProcessor.h"
#include "synth/Tuning.h"

namespace
{
// Reads the file with a size cap and decodes it; a decoding failure ends the message as "... is
// <reason>".
juce::String readTuningText (const juce::File& file, const juce::String& option)
{
    const auto data = readInputFile (file, option, (size_t) tuning::maxFileBytes);
    const auto text = tuning::decodeText (data);
    if (! text.value)
        throw RenderError (option.toStdString() + ": " + file.getFullPathName().toStdString() + " is " +
                           text.error.toStdString());
    return *text.value;
}
} // namespace

// MPE comes first, then the controller assignments, then the tuning. A failing assignment throws,
// and the ones before it stay made.
void applyPlayingOptions (VelmoraProcessor& processor, const RenderOptions& o)
{
    if (o.mpe)
        processor.mpeEnabled = true;

    for (const auto& [controller, id] : o.midiLearn)
    {
        if (! MidiLearn::isLearnable (controller))
            throw RenderError ("--midi-learn: controller " + std::to_string (controller) +
                               " cannot be learned (bank select, pedals, data entry, RPN/NRPN and "
                               "channel mode controllers keep their meaning)");
        if (! processor.midiLearn.assign (id, controller))
            throw RenderError ("--midi-learn: no parameter '" + id.toStdString() + "'");
    }

    // Without --tuning, a --keyboard-map is ignored, because the function returns here.
    if (o.tuningFile == juce::File())
        return;

    const auto scale = readTuningText (o.tuningFile, "--tuning");
    // The keyboard map is optional; with no map, an empty string goes to setTuning.
    const auto map = o.keyboardMapFile == juce::File() ? juce::String()
                                                       : readTuningText (o.keyboardMapFile, "--keyboard-map");
    const auto error = processor.setTuning (scale, map);
    if (error.isNotEmpty())
        throw RenderError ("--tuning: " + error.toStdString());
}
