#pragma once

#include <juce_core/juce_core.h>

// Text conversions shown to the host and typed by the user.
namespace paramtext
{
/** Display text for a float parameter, chosen by its unit text ("Hz", "s", "dB", "ct", "st" or
    empty for a percentage). */
juce::String floatToText (float value, const juce::String& unit, bool bipolar);

/** Parses typed text for a float parameter: digits and sign, "k" multiplies by 1000, "ms"
    divides by 1000, and a percentage parameter reads "50" or "50%" as 0.5. */
float textToFloat (const juce::String& text, const juce::String& unit);

juce::String semitoneText (int value);
juce::String unisonText (int value);
juce::String octaveText (int value);
} // namespace paramtext
