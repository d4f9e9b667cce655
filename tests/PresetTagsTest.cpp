// Tags measured from each preset's sound: what the measures say of the factory library, and the
// cache that spares later instances the rendering.
#include "support/CleanUserFolder.h"
#include "support/RenderTool.h"

#include "plugin/PluginProcessor.h"
#include "plugin/PresetTags.h"
#include "presets/Preset.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
/** Every named factory preset with its measures, measured once for the tests below. */
struct Measured
{
    // The three vectors run in parallel: entry i of presets, measures and tags all belong to the
    // same named factory preset, so an index found in one is used directly in the others.
    std::vector<const Preset*> presets;
    std::vector<soundtags::Measures> measures;
    std::vector<juce::StringArray> tags;
};

const Measured& factoryMeasures()
{
    // A function-local static filled by an immediately called lambda is built on the first call
    // only, so every test in this file shares one rendering pass over the whole library instead of
    // measuring it again.
    static const Measured measured = []
    {
        Measured m;
        // One processor serves every measurement; each call to PresetTags::measure is given it
        // together with the preset to render.
        VelmoraProcessor engine;
        for (const auto& preset : factoryPresets())
        {
            // Presets without a name are left out, so an index here is not an index into
            // factoryPresets().
            if (preset.name.isEmpty())
                continue;
            m.presets.push_back (&preset);
            m.measures.push_back (PresetTags::measure (engine, preset));
            // The tags come only from the measures just pushed, read back through back(), so
            // tags[i] always follows from measures[i].
            m.tags.push_back (soundtags::tagsFor (m.measures.back()));
        }
        return m;
    }();
    return measured;
}

// Gathers the measures of every preset whose tags contain the given tag, in library order; a tag
// no preset carries gives an empty vector.
std::vector<soundtags::Measures> taggedWith (const char* tag)
{
    std::vector<soundtags::Measures> result;
    const auto& m = factoryMeasures();
    for (size_t i = 0; i < m.presets.size(); ++i)
        if (m.tags[i].contains (tag))
            result.push_back (m.measures[i]);
    return result;
}

// Field is a pointer to a float member of Measures, read as m.*field; on an empty list the
// starting value of -1e30 is returned unchanged.
template <typename Field> float most (const std::vector<soundtags::Measures>& all, Field field)
{
    float v = -1.0e30f;
    for (const auto& m : all)
        v = std::max (v, m.*field);
    return v;
}

// The mirror of most: on an empty list it returns 1e30.
template <typename Field> float least (const std::vector<soundtags::Measures>& all, Field field)
{
    float v = 1.0e30f;
    for (const auto& m : all)
        v = std::min (v, m.*field);
    return v;
}
} // namespace

TEST (PresetTags, TheFactoryLibraryIsTaggedByWhatItSoundsLike)
{
    const auto& m = factoryMeasures();
    // More than 200 presets keeps the lower bound n / 40 at 5 or more, so a tag on just one or two
    // presets fails.
    ASSERT_GT (m.presets.size(), 200u);

    // Every tag picks out a useful share: none on (almost) every preset, none on almost none.
    std::map<juce::String, int> counts;
    for (const auto& tags : m.tags)
        for (const auto& tag : tags)
            ++counts[tag];
    // With n = 240, say, every tag must appear on at least 240 / 40 = 6 presets and at most 240 *
    // 3 / 4 = 180, integer division rounding both down.
    const auto n = (int) m.presets.size();
    for (const auto& rule : soundtags::rules())
    {
        SCOPED_TRACE (rule.tag);
        EXPECT_GE (counts[rule.tag], n / 40) << rule.description;
        EXPECT_LE (counts[rule.tag], n * 3 / 4) << rule.description;
    }
    // A silent render would give measures that say nothing about the sound, so every preset must
    // produce output.
    for (size_t i = 0; i < m.presets.size(); ++i)
        EXPECT_FALSE (m.measures[i].isSilent()) << m.presets[i]->name;

    // The measures behind the tags tell the groups apart.
    const auto bright = taggedWith ("bright"), dark = taggedWith ("dark");
    // Comparing the extremes, not averages: the darkest preset tagged bright must still have a
    // higher spectral centroid than the brightest preset tagged dark.
    EXPECT_GT (least (bright, &soundtags::Measures::centroidHz),
               most (dark, &soundtags::Measures::centroidHz));

    for (const auto& pluck : taggedWith ("plucky"))
    {
        // A plucky preset reaches its peak within 30 ms.
        EXPECT_LE (pluck.attackSeconds, 0.03f);
        EXPECT_GE (pluck.dropAfterPeakDb, 10.0f); // down 10 dB 0.3 s after its peak
    }
    // A sustained preset falls at most 6 dB while held.
    for (const auto& held : taggedWith ("sustained"))
        EXPECT_LE (held.holdDropDb, 6.0f);
    // Every swelling preset takes longer to rise than the slowest plucky one; the pairs below
    // apply the same extreme-to-extreme rule to flux, width and flatness.
    EXPECT_GT (least (taggedWith ("swelling"), &soundtags::Measures::attackSeconds),
               most (taggedWith ("plucky"), &soundtags::Measures::attackSeconds));
    EXPECT_GT (least (taggedWith ("moving"), &soundtags::Measures::flux),
               most (taggedWith ("static"), &soundtags::Measures::flux));
    EXPECT_GT (least (taggedWith ("wide"), &soundtags::Measures::width),
               most (taggedWith ("mono"), &soundtags::Measures::width));
    // A sub-heavy preset has at least a quarter of its energy in the sub measure.
    EXPECT_GE (least (taggedWith ("sub-heavy"), &soundtags::Measures::subShare), 0.25f);
    EXPECT_GT (least (taggedWith ("noisy"), &soundtags::Measures::flatness),
               most (taggedWith ("detuned"), &soundtags::Measures::flatness));

    // Tags that contradict each other never meet.
    for (size_t i = 0; i < m.tags.size(); ++i)
        for (const auto& [a, b] : { std::pair{ "bright", "dark" },
                                    { "moving", "static" },
                                    { "wide", "mono" },
                                    { "plucky", "swelling" },
                                    { "plucky", "sustained" } })
            EXPECT_FALSE (m.tags[i].contains (a) && m.tags[i].contains (b)) << m.presets[i]->name;
}

// Each test starts and ends with no cache file, so a cache written in one test cannot answer the
// next.
struct PresetTagsCache : CleanUserFolder<>
{
    void SetUp() override
    {
        CleanUserFolder<>::SetUp();
        PresetTags::cacheFile().deleteFile();
        // The directory must exist because the tests below write the cache file themselves with
        // replaceWithText.
        ASSERT_TRUE (PresetTags::cacheFile().getParentDirectory().createDirectory());
    }
    void TearDown() override
    {
        PresetTags::cacheFile().deleteFile();
        CleanUserFolder<>::TearDown();
    }

    // Three presets spread across the library, returned by value so a test can change its copies
    // without touching the factory list.
    static std::vector<Preset> somePresets()
    {
        const auto& factory = factoryPresets();
        return { factory[0], factory[40], factory[120] };
    }
};

TEST_F (PresetTagsCache, LaterInstancesReadTheTagsAndChangedSoundsAreMeasuredAgain)
{
    const auto presets = somePresets();
    std::vector<juce::StringArray> first;
    {
        // The first instance lives only inside this block, so the check that the cache file exists
        // runs after it has been destroyed; rendered counts the presets it actually measured, here
        // all three.
        PresetTags tags;
        first = tags.tagsNow (presets);
        EXPECT_EQ (tags.rendered.load(), 3);
    }
    ASSERT_TRUE (PresetTags::cacheFile().existsAsFile());

    // A fresh instance finds all three in the cache written by the first one and renders none of
    // them.
    PresetTags later;
    EXPECT_EQ (later.tagsNow (presets), first);
    EXPECT_EQ (later.rendered.load(), 0);
    // tagsFor answers at once from the cache with the same tags tagsNow gave.
    for (size_t i = 0; i < presets.size(); ++i)
        EXPECT_EQ (later.tagsFor (presets[i]), std::optional<juce::StringArray> (first[i]));

    // A changed value is a new sound: measured again. The name is not part of the sound.
    auto changed = presets[1];
    // Changing one parameter gives a different sound and so a cache miss, while renaming alone
    // still hits; of the two presets only one is rendered, taking the count from 0 to 1.
    changed.set ("cutoff", 300.0f);
    auto renamed = presets[2];
    renamed.name = "Another name";
    later.tagsNow ({ changed, renamed });
    EXPECT_EQ (later.rendered.load(), 1);
}

// The three texts are a root element that is never closed, bytes that are not XML, and a version
// the reader does not accept; each must leave tagsFor empty.
TEST_F (PresetTagsCache, TheBackgroundThreadMeasuresWhatIsAskedAndDamagedCachesAreIgnored)
{
    // A damaged or foreign cache is no cache.
    for (const char* text :
         { "<TAGS version=\"1\"><PRESET key=\"zz\" tags=\"bright\"/>", "\xff\xfe garbage",
           "<TAGS version=\"999\"><PRESET key=\"0123456789abcdef\" tags=\"bright\"/></TAGS>" })
    {
        ASSERT_TRUE (PresetTags::cacheFile().replaceWithText (text));
        PresetTags tags;
        EXPECT_FALSE (tags.tagsFor (somePresets()[0]).has_value()) << text;
        // tagsFor on a preset it does not know can start background measuring; waiting up to 30 s
        // lets that finish before the next round overwrites the cache file.
        ASSERT_TRUE (tags.waitUntilIdle (30000));
    }

    PresetTags tags;
    const auto preset = somePresets()[2];
    // The serial is read before asking, so a change afterwards shows that the background thread
    // published new results.
    const int serial = tags.serial.load();
    // A miss starts the measuring; once the thread is idle the serial has moved and tagsFor has an
    // answer.
    if (! tags.tagsFor (preset))
    {
        ASSERT_TRUE (tags.waitUntilIdle (30000));
    }
    EXPECT_NE (tags.serial.load(), serial);
    ASSERT_TRUE (tags.tagsFor (preset).has_value());

    // A cache that names an unknown tag keeps only the tags it knows.
    const auto key = PresetTags::keyOf (preset);
    // The entry uses the current version and the key keyOf gives; the middle tag is escaped XML
    // naming no known tag, and it is dropped while bright and dark keep their order.
    ASSERT_TRUE (PresetTags::cacheFile().replaceWithText (
        "<TAGS version=\"" + juce::String (soundtags::version) + "\"><PRESET key=\"" + key +
        "\" tags=\"bright,&lt;script&gt;,dark\"/></TAGS>"));
    PresetTags reread;
    EXPECT_EQ (reread.tagsFor (preset),
               std::optional<juce::StringArray> (juce::StringArray{ "bright", "dark" }));
}

TEST_F (PresetTagsCache, TheRendererFindsAndListsPresetsWithTheirTags)
{
    // The user preset is saved into the folder the fixture cleans, where the render tool, run as a
    // separate program, finds it.
    VelmoraProcessor processor;
    processor.loadPreset (3, false);
    ASSERT_TRUE (processor.saveCurrentAsPreset ("Glassy Thing", "Pad").has_value());

    // Every preset, yours after the factory's, each with the tags the tagger measures.
    const auto listed = runRenderTool ({ "--list-presets", "--tags" });
    ASSERT_EQ (listed.exitCode, 0) << listed.output;
    juce::StringArray lines;
    lines.addLines (listed.output.trim());
    // The expected order is rebuilt the same way: named factory presets first, then the one user
    // preset.
    std::vector<Preset> all;
    for (const auto& preset : factoryPresets())
        if (preset.name.isNotEmpty())
            all.push_back (preset);
    all.push_back (loadUserPresets().front());
    ASSERT_EQ (lines.size(), (int) all.size());
    const auto tags = PresetTags().tagsNow (all); // read from the cache the renderer wrote
    // Only every 20th line is compared, each in the form "Category: Name", then " (yours)" for a
    // user preset, then " | " and the tags joined by ", " when there are any.
    for (size_t i = 0; i < all.size(); i += 20)
    {
        const auto expected = all[i].category + ": " + all[i].name + (all[i].isUser ? " (yours)" : "") +
                              (tags[i].isEmpty() ? "" : " | " + tags[i].joinIntoString (", "));
        EXPECT_EQ (lines[(int) i], expected);
    }
    EXPECT_TRUE (lines[lines.size() - 1].startsWith ("Pad: Glassy Thing (yours)"));

    // --find: the panel's search, best first; nothing found is status 1 with a line saying so.
    const auto found = runRenderTool ({ "--find", "glassy thing" });
    ASSERT_EQ (found.exitCode, 0) << found.output;
    EXPECT_TRUE (found.output.startsWith ("Pad: Glassy Thing (yours)")) << found.output;
    // Exit codes seen here: 0 when something is found, 1 when nothing matches, and 2 when --tags
    // is given without --list-presets.
    const auto none = runRenderTool ({ "--find", "no such sound" });
    EXPECT_EQ (none.exitCode, 1);
    EXPECT_TRUE (none.output.contains ("no preset matches 'no such sound'")) << none.output;
    const auto stray = runRenderTool ({ "--tags" });
    EXPECT_EQ (stray.exitCode, 2);
    EXPECT_TRUE (stray.output.contains ("--tags goes with --list-presets")) << stray.output;
}
