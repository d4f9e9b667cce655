/*
 * Builds outgoing JSON and screens incoming JSON. Outgoing values are assembled with makeObject
 * and makeStringArray and serialised on one line by toText. parseUntrusted first makes a single
 * lexical pass over the text, tracking string quotes and a stack of open brackets, and only text
 * that passes reaches juce::JSON::parse. toFiniteNumber and toClampedInt then read numbers out of
 * the parsed tree, turning anything non-numeric or non-finite into nothing or a fallback.
 */
#include "assistant/WireJson.h"

#include <cmath>
#include <vector>

namespace wirejson
{
juce::var makeObject (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    // The var takes reference-counted ownership of the object. A repeated name overwrites the
    // earlier value in place.
    auto* object = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        object->setProperty (juce::Identifier (juce::StringPool::getGlobalPool().getPooledString (name)),
                             value);
    return juce::var (object);
}

juce::var makeStringArray (const juce::StringArray& items)
{
    juce::Array<juce::var> array;
    for (const auto& item : items)
        array.add (item);
    return juce::var (array);
}

juce::String toText (const juce::var& value)
{
    // true writes everything on one line; 15 is the number of decimal places kept for doubles.
    return juce::JSON::toString (value, true, 15);
}

namespace
{
/** Walks the text as juce::JSON's tokenizer does (strings in double or single quotes, backslash
    escapes, \u with four hex digits) and checks the limits. */
bool withinLimits (const juce::String& text)
{
    // The count starts at 1 because the first member has no comma before it. Example:
    // {"a":1,"b":2} reaches 2 after its one comma.
    std::vector<std::pair<juce::juce_wchar, int>> open; // bracket and member count
    open.reserve (maxDepth);
    juce::juce_wchar quote = 0;
    int digitRun = 0, containers = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
            else if (c == '\\')
            {
                const auto escaped = p.getAndAdvance();
                if (escaped == 0)
                    return false;
                if (escaped == 'u')
                    for (int i = 0; i < 4; ++i)
                        if (juce::CharacterFunctions::getHexDigitValue (p.getAndAdvance()) < 0)
                            return false;
            }
            continue;
        }

        // Digits are counted only outside strings, and any other character resets the run.
        // Example: "1.5" restarts at the dot, while 19 digits in a row fail.
        digitRun = juce::CharacterFunctions::isDigit (c) ? digitRun + 1 : 0;
        if (digitRun > maxDigitRun)
            return false;

        switch (c)
        {
        case '"':
        case '\'':
            quote = c;
            break;
        case '{':
        case '[':
            // containers counts every object and array opened in the whole text, not only those
            // still open.
            if ((int) open.size() >= maxDepth || ++containers > maxContainers)
                return false;
            open.emplace_back (c, 1);
            break;
        case '}':
        case ']':
            if (open.empty())
                return false;
            open.pop_back();
            break;
        case ',':
            // Only members of objects are counted; commas in arrays are ignored.
            if (! open.empty() && open.back().first == '{' && ++open.back().second > maxMembersPerObject)
                return false;
            break;
        default:
            break;
        }
    }

    return quote == 0;
}
} // namespace

juce::var parseUntrusted (const juce::String& text)
{
    if (! withinLimits (text))
        return {};
    return juce::JSON::parse (text);
}

std::optional<double> toFiniteNumber (const juce::var& value)
{
    double v = 0.0;
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        v = (double) value;
    else if (value.isString())
    {
        const auto text = value.toString().trim();
        // Only digits, signs, dots and exponent letters pass, so "nan" and "inf" are refused here.
        if (text.isEmpty() || ! text.containsOnly ("0123456789+-.eE"))
            return std::nullopt;
        v = text.getDoubleValue();
    }
    else
        return std::nullopt;

    // Catches overflow from both branches, e.g. the string "1e999" reads as infinity.
    if (! std::isfinite (v))
        return std::nullopt;
    return v;
}

int toClampedInt (const juce::var& value, int lo, int hi, int fallback)
{
    const auto v = toFiniteNumber (value);
    if (! v)
        return fallback;
    // Clamping before the cast keeps out-of-range doubles away from the int conversion. Example:
    // with lo..hi 0..10, 3.9 gives 3 and 42.0 gives 10.
    return (int) std::trunc (juce::jlimit ((double) lo, (double) hi, *v));
}

bool isPlainObject (const juce::var& value)
{
    return value.isObject() && ! value.isArray() && value.getDynamicObject() != nullptr;
}
} // namespace wirejson
