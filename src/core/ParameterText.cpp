#include "core/ParameterText.h"

#include <cmath>

namespace paramtext
{
namespace
{
// Nearest integer with ties to even, as the default floating-point rounding mode does.
int roundEven (double v)
{
    return (int) std::nearbyint (v);
}
} // namespace

juce::String floatToText (float value, const juce::String& unit, bool bipolar)
{
    const auto v = (double) value;

    if (unit == "Hz")
    {
        if (v >= 1000.0)
            return juce::String (v / 1000.0, 1) + " kHz";
        return (v < 100.0 ? juce::String (v, 1) : juce::String (roundEven (v))) + " Hz";
    }

    if (unit == "s")
    {
        if (v < 1.0)
            return juce::String (roundEven (v * 1000.0)) + " ms";
        return juce::String (v, 2) + " s";
    }

    if (unit == "dB")
        return juce::String (v, 1) + " dB";

    if (unit == "ct")
        return (v > 0.0 ? "+" : "") + juce::String (roundEven (v)) + " ct";

    if (unit == "st")
        return juce::String (v, 2) + " st";

    const int percent = roundEven (v * 100.0);
    return (bipolar && percent > 0 ? "+" : "") + juce::String (percent) + "%";
}

float textToFloat (const juce::String& text, const juce::String& unit)
{
    const auto digits = text.retainCharacters ("-+.0123456789");
    double v = digits.isEmpty() ? 0.0 : digits.getDoubleValue();

    if (text.containsIgnoreCase ("k"))
        v *= 1000.0;
    if (text.containsIgnoreCase ("ms"))
        v /= 1000.0;

    // A percentage: typed with "%", or as a whole number ("1" is 1 %, as "20" is 20 %); only a
    // decimal below 1 ("0.5") is read as the fraction it stands for.
    if (unit.isEmpty() && (text.contains ("%") || ! digits.containsChar ('.') || std::abs (v) >= 1.0))
        v /= 100.0;

    return (float) v;
}

juce::String semitoneText (int value)
{
    return (value > 0 ? "+" : "") + juce::String (value) + " st";
}

juce::String unisonText (int value)
{
    return juce::String (value) + "x";
}

juce::String octaveText (int value)
{
    return juce::String (value) + (value == 1 ? " oct" : " octs");
}
} // namespace paramtext
