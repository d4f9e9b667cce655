// --preset, --list-presets and --save-preset.
#include "Setup.h"

#include "core/UserFolder.h"
#include "core/UserNames.h"
#include "plugin/PluginProcessor.h"
#include "plugin/PresetTags.h"
#include "presets/PresetSearch.h"
#include "presets/UserPresets.h"

#include <cstdio>

namespace
{
// Builds the "Category: Name" form, which is matched and quoted in ambiguity errors.
juce::String programName (const Preset& p)
{
    return p.category + ": " + p.name;
}

// Indices of the presets whose "Category: Name" or bare name matches, exact matches preferred
// over matches that ignore case.
std::vector<int> findMatches (const std::vector<Preset>& list, const juce::String& wanted)
{
    // There are four passes, and the first that finds anything returns: exact with category, exact
    // bare name, ignoring case with category, ignoring case bare name. So "Pad" matches a preset
    // named exactly "Pad" before one named "pad".
    for (const bool ignoreCase : { false, true })
    {
        for (const bool withCategory : { true, false })
        {
            std::vector<int> found;
            for (size_t i = 0; i < list.size(); ++i)
            {
                const auto candidate = withCategory ? programName (list[i]) : list[i].name;
                if (ignoreCase ? candidate.equalsIgnoreCase (wanted) : candidate == wanted)
                    found.push_back ((int) i);
            }
            if (! found.empty())
                return found;
        }
    }
    // Empty when no pass matched.
    return {};
}

// Lists each candidate in quotes as "Category: Name", so the user can copy one that is unique.
[[noreturn]] void ambiguous (const juce::String& wanted, const std::vector<Preset>& list,
                             const std::vector<int>& found)
{
    juce::StringArray names;
    for (auto i : found)
        names.add ("\"" + programName (list[(size_t) i]) + "\"");
    throw RenderError ("preset name '" + wanted.toStdString() + "' is ambiguous: use one of " +
                       names.joinIntoString (", ").toStdString());
}
} // namespace

void applyPresetOptions (VelmoraProcessor& processor, const RenderOptions& options)
{
    const auto wanted = options.preset.trim();
    if (wanted.isEmpty())
        return;

    const auto& factory = factoryPresets();

    // Digits only means a program number into the factory list. It is read as a 64-bit value
    // before the bounds check.
    if (wanted.containsOnly ("0123456789"))
    {
        const auto number = wanted.getLargeIntValue();
        if (number < 0 || number >= (juce::int64) factory.size())
            throw RenderError ("there is no program " + wanted.toStdString() + " (programs are 0 to " +
                               std::to_string (factory.size() - 1) + ")");
        processor.loadPreset ((int) number, false);
        return;
    }

    // Factory presets are searched first, so a user preset whose name equals a factory one cannot
    // be reached by that name.
    const auto factoryMatches = findMatches (factory, wanted);
    if (factoryMatches.size() > 1)
        ambiguous (wanted, factory, factoryMatches);
    if (factoryMatches.size() == 1)
    {
        processor.loadPreset (factoryMatches.front(), false);
        return;
    }

    const auto& user = processor.userPresets;
    const auto userMatches = findMatches (user, wanted);
    if (userMatches.size() > 1)
        ambiguous (wanted, user, userMatches);
    if (userMatches.size() == 1)
    {
        // A user preset is applied by value, while factory presets load by index.
        processor.applyPreset (user[(size_t) userMatches.front()], false);
        return;
    }

    throw RenderError ("no preset named '" + wanted.toStdString() +
                       "' (see --list-presets for the factory presets)");
}

void listPresets (VelmoraProcessor& processor)
{
    // Prints the processor's program names in program order.
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        std::printf ("%s\n", processor.getProgramName (i).toRawUTF8());
}

namespace
{
/** Factory presets (those with a name), then the user's. */
std::vector<Preset> everyPreset (const VelmoraProcessor& processor)
{
    // Unnamed factory entries are skipped, and user presets follow the factory ones.
    std::vector<Preset> all;
    for (const auto& preset : factoryPresets())
        if (preset.name.isNotEmpty())
            all.push_back (preset);
    all.insert (all.end(), processor.userPresets.begin(), processor.userPresets.end());
    return all;
}

void printPreset (const Preset& preset, const juce::StringArray& tags)
{
    std::printf ("%s: %s%s%s%s\n", preset.category.toRawUTF8(), preset.name.toRawUTF8(),
                 preset.isUser ? " (yours)" : "", tags.isEmpty() ? "" : " | ",
                 tags.joinIntoString (", ").toRawUTF8());
}
} // namespace

void listPresetsWithTags (VelmoraProcessor& processor)
{
    const auto all = everyPreset (processor);
    // tagsNow is used here with its result indexed like the input, so tags[i] belongs to all[i].
    const auto tags = juce::SharedResourcePointer<PresetTags>()->tagsNow (all);
    for (size_t i = 0; i < all.size(); ++i)
        printPreset (all[i], tags[i]);
}

int findPresets (VelmoraProcessor& processor, const juce::String& query)
{
    const auto all = everyPreset (processor);
    const auto tags = juce::SharedResourcePointer<PresetTags>()->tagsNow (all);
    std::vector<presetsearch::Entry> entries;
    for (size_t i = 0; i < all.size(); ++i)
        entries.push_back ({ all[i].name, all[i].category, tags[i] });

    const auto found = presetsearch::find (entries, query);
    for (const auto i : found)
        printPreset (all[i], tags[i]);
    if (found.empty())
        std::fprintf (stderr, "velmora-render: no preset matches '%s'\n", query.toRawUTF8());
    // This is the exit status: 1 when nothing matched, and 0 otherwise.
    return found.empty() ? 1 : 0;
}

namespace
{
// A validated preset name together with the category in its listed spelling.
struct PresetSave
{
    juce::String name, category;
};

PresetSave presetSaveFor (const RenderOptions& options)
{
    const auto name = options.savePresetName.trim();
    if (name.isEmpty())
        throw RenderError ("--save-preset needs a name that is not blank");
    if (! usernames::isAcceptable (name))
        throw RenderError ("--save-preset: '" + name.toStdString() +
                           "' cannot name a preset (only dots, too long, "
                           "or holding control characters or direction marks)");

    // The processor would file an unknown category elsewhere; on the command line that is a typo.
    const auto& categories = presetCategories();
    // The category is matched ignoring case and returned as listed, so "bass" comes back with the
    // list's own spelling.
    const int categoryIndex = categories.indexOf (options.savePresetCategory.trim(), true);
    if (categoryIndex < 0)
        throw RenderError ("unknown category '" + options.savePresetCategory.toStdString() +
                           "' (use one of " + categories.joinIntoString (", ").toStdString() + ")");
    return { name, categories[categoryIndex] };
}
} // namespace

// Runs the same validation before rendering, so a bad name or category fails early; the result is
// discarded.
void checkPresetSave (const RenderOptions& options)
{
    if (options.savePresetName.isNotEmpty())
        presetSaveFor (options);
}

void savePresetOptions (VelmoraProcessor& processor, const RenderOptions& options)
{
    if (options.savePresetName.isEmpty())
        return;

    // Validation runs again here, because savePresetOptions is its own call and gets only the
    // options.
    const auto [name, category] = presetSaveFor (options);
    // Nobody can be asked here: a preset already under that name is kept, the new one takes a free name.
    const auto saved = processor.saveCurrentAsPreset (name, category, userpresets::OnExisting::keepBoth);
    if (! saved)
        throw RenderError (
            "could not write the preset file " +
            userpresets::fileFor (userfolder::presets(), category, name).getFullPathName().toStdString());

    // Reported even with --quiet: the file is what the user asked for.
    const auto file = userpresets::fileFor (userfolder::presets(), saved->category, saved->name);
    // A different saved name means keepBoth chose a free name beside the existing preset.
    if (saved->name != name)
        std::printf ("a preset named \"%s\" already exists in %s and was kept\n", name.toRawUTF8(),
                     saved->category.toRawUTF8());
    std::printf ("saved preset %s\n", file.getFullPathName().toRawUTF8());
}
