/*
 * Matches a search query against preset names, categories and tags, and orders the hits. `fold`
 * puts text into lower case and strips accents from Latin letters. `find` folds every entry and
 * the query, then splits both into words. Each query word is scored against the entry, and an
 * entry must match every word. Hits are sorted by total score, best first, with ties left in entry
 * order.
 */
#include "presets/PresetSearch.h"

#include <algorithm>

namespace presetsearch
{
namespace
{
/** The base letter of an accented Latin letter (Latin-1 and Latin Extended-A), else the letter. */
juce::juce_wchar baseLetter (juce::juce_wchar c)
{
    // Latin-1 supplement: capitals (0xc0 to 0xde, but for the multiplication sign) as small letters.
    if (c >= 0xc0 && c <= 0xde && c != 0xd7)
        c += 0x20;
    static const char* const latin1 = "aaaaaaaceeeeiiiidnooooo/ouuuuyty"; // 0xe0..0xff
    // The shift above moves capitals into this range, so one table covers both cases.
    if (c >= 0xe0 && c <= 0xff)
        return (juce::juce_wchar) latin1[c - 0xe0];

    // Latin Extended-A, 0x100 to 0x17f: pairs of upper and lower case.
    static const char* const extendedA =
        "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkklllllllllln"
        "nnnnnnnnoooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
    if (c >= 0x100 && c <= 0x17f)
        return (juce::juce_wchar) extendedA[c - 0x100];
    // Characters outside both ranges come back unchanged.
    return c;
}

struct FoldedEntry
{
    juce::String name, category;
    juce::StringArray nameWords, tags;
};

juce::StringArray wordsOf (const juce::String& folded)
{
    juce::StringArray words;
    // Words are split at spaces and common punctuation. Runs of separators would leave empty
    // tokens, and those are removed next.
    words.addTokens (folded, " -_/:()&,.'", {});
    words.removeEmptyStrings();
    return words;
}

bool anyStartsWith (const juce::StringArray& words, const juce::String& word)
{
    return std::any_of (words.begin(), words.end(),
                        [&] (const juce::String& w) { return w.startsWith (word); });
}

/** How well one query word matches an entry; 0 when it does not. */
int score (const FoldedEntry& e, const juce::String& word)
{
    if (e.name == word)
        return 100;
    if (e.nameWords.contains (word))
        return 60;
    if (anyStartsWith (e.nameWords, word))
        return 45;
    if (e.name.contains (word))
        return 30;
    if (e.category == word)
        return 25;
    if (e.category.startsWith (word))
        return 20;
    if (e.tags.contains (word))
        return 15;
    if (anyStartsWith (e.tags, word))
        return 10;
    return 0;
}
} // namespace

juce::String fold (const juce::String& text)
{
    std::vector<juce::juce_wchar> letters;
    letters.reserve ((size_t) text.length() + 1);
    for (auto c : text.toLowerCase())
        letters.push_back (baseLetter (c));
    // The terminating zero is needed, because `CharPointer_UTF32` reads up to it.
    letters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (letters.data()));
}

std::vector<size_t> find (const std::vector<Entry>& entries, const juce::String& query)
{
    const auto words = wordsOf (fold (query));
    const auto wholeQuery = words.joinIntoString (" ");

    std::vector<std::pair<int, size_t>> scored;
    scored.reserve (entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // An empty or all-separator query keeps every entry, each scored 0, so the result is the
        // entries in their own order.
        if (words.isEmpty())
        {
            scored.emplace_back (0, i);
            continue;
        }

        FoldedEntry e;
        e.name = fold (entries[i].name);
        e.category = fold (entries[i].category);
        e.nameWords = wordsOf (e.name);
        for (const auto& tag : entries[i].tags)
            e.tags.add (fold (tag));

        int total = 0;
        for (const auto& word : words)
        {
            const int s = score (e, word);
            // A query word with no match drops the entry, because every word must match.
            if (s == 0)
            {
                total = 0;
                break;
            }
            total += s;
        }
        // Query "warm pad" against the name "Warm Pad" scores 60 for each word. The name's words
        // equal the whole query, so 100 is added, for 220 in all. The same query against "Warm
        // Padding" scores 60 + 45 = 105.
        if (total > 0)
            scored.emplace_back (total + (e.nameWords.joinIntoString (" ") == wholeQuery ? 100 : 0), i);
    }

    // The sort is stable and goes from highest score down, so equal scores keep entry order.
    std::stable_sort (scored.begin(), scored.end(),
                      [] (const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<size_t> result;
    result.reserve (scored.size());
    for (const auto& [s, i] : scored)
        result.push_back (i);
    return result;
}
} // namespace presetsearch
