/*
 * Parses the factory preset tables, in which bracketed lines set a category, lines at the left
 * margin name a preset and indented lines carry key=value settings. run walks the text once and
 * builds the current preset in an optional. finish hands that preset to the callback when a new
 * name, a new category or the end of the text follows. Each setting is checked against the key
 * lists before it reaches the Preset builder; a rejected one is reported and dropped, and the rest
 * of the preset is kept.
 */
#include "presets/PresetTable.h"

#include "core/Parameters.h"
#include "presets/factory/FactoryTables.h"

#include <optional>

namespace presettable
{
const juce::StringArray& numericKeys()
{
    static const juce::StringArray keys{ "unison",    "unisonDetune", "spread",     "glide",     "mono",
                                         "velocity",  "noise",        "cutoff",     "resonance", "filterEnv",
                                         "drive",     "fAttack",      "fDecay",     "fSustain",  "fRelease",
                                         "attack",    "decay",        "sustain",    "release",   "lfoRate",
                                         "lfoCutoff", "lfoPitch",     "arpOctaves", "arpGate",   "arpSwing",
                                         "chorus",    "reverb",       "volume" };
    return keys;
}

const juce::StringArray& choiceKeys()
{
    static const juce::StringArray keys{ "arpMode", "arpRate", "seqPattern" };
    return keys;
}

namespace
{
// Only reached for keys found in choiceKeys, so any key other than arpMode and arpRate means
// seqPattern.
const juce::StringArray& choicesFor (const juce::String& key)
{
    if (key == "arpMode")
        return params::modeNames;
    if (key == "arpRate")
        return params::rateNames;
    return params::patternNames;
}

// Only digits, signs, '.' and a lower-case 'e' pass, so "1e3" reads as 1000, while "1E3", "900Hz"
// or an empty value is refused and result is left untouched.
bool readNumber (const juce::String& text, float& result)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("-+.0123456789e"))
        return false;
    result = (float) trimmed.getDoubleValue();
    return true;
}

// Splits a settings line at white space, keeping double-quoted runs together (quotes removed).
juce::StringArray splitSettings (const juce::String& line)
{
    juce::StringArray tokens;
    juce::String current;
    bool quoted = false;

    // A quote only toggles the mode and is never copied: cutoff=900 arpMode="Up Down" gives the
    // tokens cutoff=900 and arpMode=Up Down.
    for (auto c : line)
    {
        if (c == '"')
            quoted = ! quoted;
        else if (! quoted && juce::CharacterFunctions::isWhitespace (c))
        {
            if (current.isNotEmpty())
                tokens.add (current);
            current.clear();
        }
        else
            current << juce::String::charToString (c);
    }

    if (current.isNotEmpty())
        tokens.add (current);
    return tokens;
}

// Holds the state for one text. add refers to the caller's function, so a Parser must not outlive
// the parse call that made it.
class Parser
{
public:
    Parser (const std::function<void (Preset)>& callback, juce::StringArray* errorList)
        : add (callback), errors (errorList)
    {
    }

    int run (const char* text)
    {
        juce::StringArray lines;
        lines.addLines (juce::String::fromUTF8 (text));

        for (const auto& raw : lines)
        {
            // Counted before any line is skipped, so errors carry the 1-based line of the text,
            // blank and comment lines included.
            ++lineNumber;
            // line keeps its leading white space, which is what tells a name at column 0 from a
            // setting; content drops it, so an indented # line is a comment too.
            const auto line = raw.trimEnd();
            const auto content = line.trimStart();

            if (content.isEmpty() || content.startsWithChar ('#'))
                continue;

            // The previous preset is finished before the category changes, so it keeps its own
            // category; an indented [x] is not a header.
            if (line.startsWithChar ('[') && line.endsWithChar (']'))
            {
                finish();
                category = line.substring (1, line.length() - 1).trim();
            }
            else if (! juce::CharacterFunctions::isWhitespace (line[0]))
            {
                finish();
                current = Preset();
                current->name = line.trim();
                current->category = category;
            }
            else if (current.has_value())
            {
                for (const auto& token : splitSettings (content))
                    addSetting (token);
            }
            else
            {
                fail ("settings before the first preset name");
            }
        }

        // The last preset has no following line to finish it.
        finish();
        return count;
    }

private:
    void fail (const juce::String& message)
    {
        if (errors != nullptr)
            errors->add ("line " + juce::String (lineNumber) +
                         (current.has_value() ? " (" + current->name + ")" : juce::String()) + ": " +
                         message);
    }

    void addSetting (const juce::String& token)
    {
        const auto key = token.upToFirstOccurrenceOf ("=", false, false);
        const auto value = token.fromFirstOccurrenceOf ("=", false, false);

        // The token is split at the first '=', so the value may hold more '='; a token starting
        // with '=' is refused.
        if (! token.containsChar ('=') || key.isEmpty())
            return fail ("expected key=value, got '" + token + "'");

        // A key is recorded only once its value passes, so a rejected setting does not make a
        // later good one count as a repeat.
        if (seen.contains (key))
            return fail ("'" + key + "' set twice");

        // Only osc1 to osc4 match here; osc5 falls through to the lists and is reported as
        // unknown. key[3] - '0' gives the index 1..4.
        if (key.length() == 4 && key.startsWith ("osc") && key[3] >= '1' && key[3] <= '4')
        {
            const auto parts = juce::StringArray::fromTokens (value, ",", {});
            float semi = 0, cents = 0, level = 0;
            if (parts.size() != 4 || ! params::waveNames.contains (parts[0].trim()) ||
                ! readNumber (parts[1], semi) || ! readNumber (parts[2], cents) ||
                ! readNumber (parts[3], level))
                return fail ("expected " + key + "=Wave,semitones,cents,level, got '" + value + "'");

            seen.add (key);
            current->osc (key[3] - '0', parts[0].trim().toRawUTF8(), semi, cents, level);
        }
        else if (choiceKeys().contains (key))
        {
            if (! choicesFor (key).contains (value))
                return fail ("'" + value + "' is not a choice of " + key);

            seen.add (key);
            current->choice (key.toRawUTF8(), value.toRawUTF8());
        }
        else if (numericKeys().contains (key))
        {
            float number = 0;
            if (! readNumber (value, number))
                return fail ("'" + value + "' is not a number for " + key);

            seen.add (key);
            current->set (key.toRawUTF8(), number);
        }
        else
        {
            fail ("unknown key '" + key + "'");
        }
    }

    // Clearing seen lets the next preset reuse every key.
    void finish()
    {
        if (current.has_value())
        {
            add (std::move (*current));
            ++count;
        }
        current.reset();
        seen.clear();
    }

    const std::function<void (Preset)>& add;
    juce::StringArray* errors;
    std::optional<Preset> current;
    juce::StringArray seen;
    juce::String category;
    int lineNumber = 0;
    int count = 0;
};
} // namespace

// Indices 0 to 6 map in this order; any other index gives an empty text, which parses to zero
// presets.
const char* extraTable (int categoryIndex)
{
    switch (categoryIndex)
    {
    case 0:
        return bassExtras();
    case 1:
        return padExtras();
    case 2:
        return arpeggioExtras();
    case 3:
        return sequenceExtras();
    case 4:
        return sfxExtras();
    case 5:
        return soundscapeExtras();
    case 6:
        return instrumentsExtras();
    default:
        return "";
    }
}

int parse (const char* text, const std::function<void (Preset)>& add, juce::StringArray* errors)
{
    return Parser (add, errors).run (text);
}
} // namespace presettable
