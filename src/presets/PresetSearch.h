#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The preset browser's search, shared with velmora-render --find. */
namespace presetsearch
{
/** What a preset is found by. */
struct Entry
{
    juce::String name, category;
    juce::StringArray tags;
};

/** Lower case without accents ("Élan Pad" -> "elan pad"), for matching. */
juce::String fold (const juce::String& text);

/** Positions of the entries matching every word of `query` in their name, category or a tag
    (case and accents aside), best first; entries that match equally keep their order. An empty
    query matches every entry, in order.

    A word scores, from best: the whole name; a word of the name; the start of a word of the
    name; anywhere in the name; the category (or its start); a tag (or its start). An entry's
    score is the sum over the words, more when the words are its whole name. */
std::vector<size_t> find (const std::vector<Entry>& entries, const juce::String& query);
} // namespace presetsearch
