#include "assistant/KeyMask.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace keymask
{
namespace
{
using Pointer = juce::String::CharPointerType;

/** Characters that draw as nothing: controls and line breaks, and the format characters
    (zero-width, joiners, direction marks, tags, variation selectors and the like). Spaces are
    not among them: they show, and skipping them would join the end of a word to an echo. */
bool isInvisible (juce::juce_wchar c)
{
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
        return true;

    struct Range
    {
        juce::juce_wchar first, last;
    };
    static constexpr Range ranges[] = {
        { 0x00ad, 0x00ad },   // soft hyphen
        { 0x034f, 0x034f },   // combining grapheme joiner
        { 0x0600, 0x0605 },   // Arabic number signs
        { 0x061c, 0x061c },   // Arabic letter mark
        { 0x06dd, 0x06dd },   // Arabic end of ayah
        { 0x070f, 0x070f },   // Syriac abbreviation mark
        { 0x0890, 0x0891 },   // Arabic pound and piastre marks above
        { 0x08e2, 0x08e2 },   // Arabic disputed end of ayah
        { 0x115f, 0x1160 },   // Hangul fillers
        { 0x17b4, 0x17b5 },   // Khmer inherent vowels
        { 0x180b, 0x180f },   // Mongolian variation selectors and vowel separator
        { 0x200b, 0x200f },   // zero-width space and joiners, direction marks
        { 0x2028, 0x202e },   // line and paragraph separators, embeddings and overrides
        { 0x2060, 0x206f },   // word joiner, invisible operators, isolates
        { 0x3164, 0x3164 },   // Hangul filler
        { 0xfe00, 0xfe0f },   // variation selectors
        { 0xfeff, 0xfeff },   // zero-width no-break space (byte order mark)
        { 0xffa0, 0xffa0 },   // half-width Hangul filler
        { 0xfff9, 0xfffb },   // interlinear annotation
        { 0x110bd, 0x110bd }, // Kaithi number sign
        { 0x110cd, 0x110cd }, // Kaithi number sign above
        { 0x13430, 0x1343f }, // Egyptian hieroglyph format controls
        { 0x1bca0, 0x1bca3 }, // shorthand format controls
        { 0x1d173, 0x1d17a }, // musical symbol format controls
        { 0xe0000, 0xe0fff }, // tags and variation selectors supplement
    };
    return std::any_of (std::begin (ranges), std::end (ranges),
                        [c] (const Range& r) { return c >= r.first && c <= r.last; });
}

/** The form in which a character is compared with the key's. */
juce::juce_wchar fold (juce::juce_wchar c)
{
    if (c >= 0xff01 && c <= 0xff5e)
        c -= 0xfee0; // a full-width form of printable ASCII
    return juce::CharacterFunctions::toLowerCase (c);
}

/** Moves past invisible characters and returns the next visible one, folded; 0 at the end. */
juce::juce_wchar nextVisible (Pointer& p)
{
    while (! p.isEmpty())
        if (const auto c = p.getAndAdvance(); ! isInvisible (c))
            return fold (c);
    return 0;
}
} // namespace

juce::String hide (const juce::String& text, const juce::String& key)
{
    std::vector<juce::juce_wchar> folded; // the key's visible characters
    for (auto p = key.getCharPointer(); ! p.isEmpty();)
        if (const auto c = nextVisible (p); c != 0)
            folded.push_back (c);
    if ((int) folded.size() < minimumKeyLength)
        return text;
    const size_t needed = std::min ((size_t) minimumRun, folded.size());

    // Where each character occurs in the key, so a text position is tried only where it can match.
    std::vector<std::pair<juce::juce_wchar, size_t>> positions;
    for (size_t i = 0; i < folded.size(); ++i)
        positions.emplace_back (folded[i], i);
    std::sort (positions.begin(), positions.end());

    juce::MemoryOutputStream out;
    const char* copiedUpTo = text.getCharPointer().getAddress();
    bool hidSomething = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto start = p;
        const auto c = p.getAndAdvance();
        if (isInvisible (c))
            continue;

        // The longest run of the key's characters, in order, that starts here.
        size_t longest = 0;
        auto longestEnd = p;
        const auto first = fold (c);
        const auto from =
            std::lower_bound (positions.begin(), positions.end(), std::make_pair (first, size_t{ 0 }));
        for (auto candidate = from; candidate != positions.end() && candidate->first == first; ++candidate)
        {
            size_t length = 1;
            auto end = p;
            for (auto next = p; candidate->second + length < folded.size(); ++length)
            {
                if (nextVisible (next) != folded[candidate->second + length])
                    break;
                end = next;
            }
            if (length > longest)
            {
                longest = length;
                longestEnd = end;
            }
        }

        if (longest >= needed)
        {
            out.write (copiedUpTo, (size_t) (start.getAddress() - copiedUpTo));
            out << placeholder;
            copiedUpTo = longestEnd.getAddress();
            p = longestEnd;
            hidSomething = true;
        }
    }

    if (! hidSomething)
        return text;
    out << copiedUpTo;
    return out.toUTF8();
}
} // namespace keymask
