#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <optional>
#include <utility>

/** JSON helpers for what the assistant sends and receives. */
namespace wirejson
{
/** An object with its properties in the given order (the wire keeps insertion order). */
juce::var makeObject (std::initializer_list<std::pair<const char*, juce::var>> properties);

/** An array of strings. */
juce::var makeStringArray (const juce::StringArray& items);

/** Single-line JSON text, as every request body and context block is written. */
juce::String toText (const juce::var& value);

/** Limits of text that parseUntrusted accepts. */
constexpr int maxDepth = 64;
constexpr int maxMembersPerObject = 1024;
constexpr int maxDigitRun = 18;
constexpr int maxContainers = 300000; // each costs a few dozen bytes parsed, whatever its size in text

/** Parses text from the network with juce::JSON::parse after a lexical check that keeps the
    recursive parser inside its limits: nesting at most maxDepth, at most maxMembersPerObject
    members in any object (member lookup is linear), no digit run longer than maxDigitRun (the
    integer reader would overflow), at most maxContainers objects and arrays in all. Anything else, or text
   that is not JSON, gives a void var. */
juce::var parseUntrusted (const juce::String& text);

/** A finite number from a number, a boolean or a numeric string; nothing for anything else
    (objects, arrays, "nan", "inf", overflowing values). */
std::optional<double> toFiniteNumber (const juce::var& value);

/** toFiniteNumber limited to lo..hi and rounded toward zero, or `fallback` when not a number. */
int toClampedInt (const juce::var& value, int lo, int hi, int fallback);

/** True for an object that is not an array. */
bool isPlainObject (const juce::var& value);
} // namespace wirejson
