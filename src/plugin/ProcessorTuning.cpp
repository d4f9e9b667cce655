/*
 * Turns scale and keyboard-map texts into the key table the engine reads, and keeps the texts so
 * the current tuning can be shown and named. Parsing happens before any lock is taken. The table,
 * the texts and the tuning serial are then changed together under `tuningLock`, which
 * `getTuningTexts` also takes, so a reader never sees texts from one tuning beside the serial of
 * another.
 */
#include "plugin/PluginProcessor.h"

juce::String VelmoraProcessor::setTuning (const juce::String& scaleText, const juce::String& keyboardMapText)
{
    const auto table = tuning::tableFromTexts (scaleText, keyboardMapText);
    // A text that fails to parse returns its error unchanged, and leaves the current tuning and
    // its texts as they were.
    if (! table.value)
        return table.error;

    const juce::ScopedLock sl (tuningLock);
    tuningHandover.write (*table.value);
    tuningTexts = { scaleText, keyboardMapText };
    ++tuningSerial;
    return {};
}

void VelmoraProcessor::resetTuning()
{
    const juce::ScopedLock sl (tuningLock);
    tuningHandover.write (tuning::KeyTable::standard());
    tuningTexts = {};
    ++tuningSerial;
}

VelmoraProcessor::TuningTexts VelmoraProcessor::getTuningTexts() const
{
    const juce::ScopedLock sl (tuningLock);
    return tuningTexts;
}

juce::String VelmoraProcessor::getTuningName() const
{
    const auto texts = getTuningTexts();
    // Empty scale text is what `resetTuning` leaves, so it reads as standard tuning.
    if (texts.scale.isEmpty())
        return "Standard tuning";

    const auto scale = tuning::parseScale (texts.scale);
    const auto description = scale.value ? scale.value->description : juce::String();
    // Without a description the count of parsed cents entries names the scale, so 12 entries give
    // "12-note scale"; a scale that no longer parses gives "0-note scale".
    return description.isNotEmpty()
               ? description
               : juce::String (scale.value ? (int) scale.value->cents.size() : 0) + "-note scale";
}
