// The preset search the browser panel and velmora-render --find share: matching, accents and case,
// and the order of what it finds.
#include "presets/PresetSearch.h"

#include <gtest/gtest.h>

namespace
{
const std::vector<presetsearch::Entry>& library()
{
    static const std::vector<presetsearch::Entry> entries{
        { "Warm Pad", "Pad", { "dark", "sustained", "wide" } },                                   // 0
        { juce::String::fromUTF8 ("\xc3\x89lan Pad"), "Pad", { "swelling", "wide", "detuned" } }, // 1 Élan
        { "Acid Bass", "Bass", { "plucky", "bright" } },                                          // 2
        { "Bright Lead", "Lead", { "sustained", "mono" } },                                       // 3
        { "Pluck Bells", "Keys", { "plucky", "static" } },                                        // 4
        { "Warm Pad", "Pad", { "dark", "moving" } },                           // 5 the user's own
        { juce::String::fromUTF8 ("Gr\xc3\xbcn Keys"), "Keys", { "bright" } }, // 6 Grün
    };
    return entries;
}
} // namespace

TEST (PresetSearch, FindsEveryWordInNameCategoryOrTagsBestFirst)
{
    const struct
    {
        const char* query;
        std::vector<size_t> expected;
    } cases[] = {
        { "", { 0, 1, 2, 3, 4, 5, 6 } }, // everything, in order
        { "   ", { 0, 1, 2, 3, 4, 5, 6 } },
        { "warm pad", { 0, 5 } }, // the whole name, equal matches keep their order
        { "WARM", { 0, 5 } },     // case aside
        { "elan", { 1 } },        // accents aside, both ways
        { "\xc3\x89LAN", { 1 } },
        { "grun", { 6 } },
        { "bright", { 3, 2, 6 } }, // a word of the name beats a tag
        { "pl", { 4, 2 } },        // the start of a name word beats the start of a tag
        { "pad", { 0, 1, 5 } },
        { "keys bright", { 6 } }, // category and tag together
        { "dark moving", { 5 } }, // only the user's Warm Pad moves
        { "warm bright", {} },    // every word must match
        { "bass", { 2 } },
        { "ss", { 2 } },           // inside the name ("Bass")
        { "wide-detuned", { 1 } }, // separators split words
        { "zzz", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.query);
        EXPECT_EQ (presetsearch::find (library(), juce::String::fromUTF8 (c.query)), c.expected);
    }
}

TEST (PresetSearch, FoldsCaseAndAccentsOfLatinLetters)
{
    EXPECT_EQ (presetsearch::fold (juce::String::fromUTF8 ("\xc3\x85ngstr\xc3\xb6m \xc5\x92uvre \xc3\x87"
                                                           "a")),
               "angstrom ouvre ca");
    EXPECT_EQ (presetsearch::fold (juce::String::fromUTF8 ("\xc5\x81\xc3\xb3"
                                                           "d\xc5\xba")),
               "lodz");
    // Letters without a Latin base stay as they are.
    EXPECT_EQ (presetsearch::fold (juce::String::fromUTF8 ("\xe6\x97\xa5 Pad")),
               juce::String::fromUTF8 ("\xe6\x97\xa5 pad"));
}
