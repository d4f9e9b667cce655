// The processor's preset operations: applying factory and user presets, and saving user presets.

#include "core/UserFolder.h"
#include "core/UserNames.h"
#include "plugin/PluginProcessor.h"
#include "presets/Favourites.h"
#include "presets/UserPresets.h"

#include <algorithm>

void VelmoraProcessor::loadPreset (int index, bool animate)
{
    // An index outside the list does nothing: no step is recorded and `presetIndex` stays as it
    // is.
    const auto& list = factoryPresets();
    if (index < 0 || index >= (int) list.size())
        return;

    // One step for the whole load, glide included.
    const bool here = beginStep();
    applyPresetValues (list[(size_t) index], animate);
    // Set after `applyPresetValues`, which resets it to -1, so a factory load ends with the
    // program's index.
    presetIndex = index;
    here ? endStep ("Preset " + list[(size_t) index].name)
         : recordStep ("Preset " + list[(size_t) index].name);
}

void VelmoraProcessor::applyPreset (const Preset& preset, bool animate)
{
    const bool here = beginStep();
    applyPresetValues (preset, animate);
    here ? endStep ("Preset " + preset.name) : recordStep ("Preset " + preset.name);
}

void VelmoraProcessor::applyPresetValues (const Preset& preset, bool animate)
{
    const Operation operation (*this);
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    // With no message manager the off-thread branch below is taken.
    const bool onMessageThread = mm != nullptr && mm->isThisTheMessageThread();

    const auto targets = presetTargets (preset);
    const auto& all = getParameters();
    for (int i = 0; i < all.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        // The targets line up with `getParameters` by position. A negative target marks a
        // parameter the preset leaves alone.
        const float v = targets[(size_t) i];
        if (parameter == nullptr || v < 0.0f) // drum parameters: presets never carry them
            continue;

        const auto id = parameter->getParameterID();
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
        // Choice and bool parameters never glide, since values in between mean nothing for them.
        const bool jumps =
            choice != nullptr || dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr;

        if (animate && ! jumps)
            animator.animateTo (id, v, false);
        else if (onMessageThread)
            animator.animateTo (id, v, true);
        else
        {
            animator.cancel (id);
            parameter->setValueNotifyingHost (v);
        }
    }

    // Marks the sound as no factory program; `loadPreset` sets the index again afterwards.
    presetIndex = -1;
    setPresetNameAndCategory (preset.name, preset.category);
    ++presetSerial;
}

juce::String VelmoraProcessor::categoryForSave (const juce::String& category) const
{
    const auto& categories = presetCategories();
    if (categories.contains (category))
        return category;
    // A category that is not listed falls back to the current sound's category. If that one is not
    // listed either, "Pad" is used. For example, "Lead" with a current "Bass" gives "Bass".
    if (const auto current = getPresetNameAndCategory().second; categories.contains (current))
        return current;
    return "Pad";
}

std::optional<userpresets::Saved> VelmoraProcessor::saveCurrentAsPreset (const juce::String& name,
                                                                         const juce::String& category,
                                                                         userpresets::OnExisting onExisting)
{
    auto trimmed = name.trim();
    // The category is settled before the name is checked, and the same category is used for the
    // free-name search, the XML and the write.
    const auto used = categoryForSave (category);

    // Also refuses names that could not be shown or read back as typed (control characters,
    // direction marks, only dots and separators, too long).
    if (! usernames::isAcceptable (trimmed))
        return {};

    const auto folder = userfolder::presets();
    if (onExisting == userpresets::OnExisting::keepBoth)
        trimmed = userpresets::freeName (folder, used, trimmed);
    if (trimmed.isEmpty())
        return {};

    const auto xml = userpresets::createXml (trimmed, used, *this);
    // A non-empty string from `write` is an error, and nothing after it is changed.
    if (userpresets::write (folder, used, trimmed, *xml).isNotEmpty())
        return {};

    // The list is reloaded from disk, so the new preset shows, and the current sound now carries
    // the saved name.
    userPresets = loadUserPresets();
    presetIndex = -1;
    setPresetNameAndCategory (trimmed, used);
    ++presetSerial;
    return userpresets::Saved{ trimmed, used };
}

namespace
{
/** The user preset read from `file`, if it is still listed. */
const Preset* userPresetOf (const std::vector<Preset>& presets, const juce::File& file)
{
    const auto found =
        std::find_if (presets.begin(), presets.end(),
                      [&] (const Preset& p) { return file != juce::File() && p.file == file; });
    return found != presets.end() ? &*found : nullptr;
}
} // namespace

juce::String VelmoraProcessor::renameUserPreset (const juce::File& presetFile, const juce::String& newName)
{
    const auto* listed = userPresetOf (userPresets, presetFile);
    if (listed == nullptr)
        return "the preset is no longer there";

    // A copy is taken, because `userPresets` is replaced below, which would leave `listed`
    // dangling.
    const auto preset = *listed;
    if (auto error = userpresets::rename (userfolder::presets(), preset, newName); error.isNotEmpty())
        return error;

    const auto name = newName.trim();
    // The favourite star follows the preset, keyed by the trimmed new name.
    favourites::rename (favourites::keyOf (preset), favourites::keyOf (true, preset.category, name));
    userPresets = loadUserPresets();
    // The shown name changes only for a non-factory sound whose name and category are still the
    // old ones.
    if (presetIndex.load() < 0 && getPresetNameAndCategory() == std::make_pair (preset.name, preset.category))
        setPresetNameAndCategory (name, preset.category);
    ++presetSerial;
    // An empty string means success.
    return {};
}

juce::String VelmoraProcessor::deleteUserPreset (const juce::File& presetFile)
{
    const auto* listed = userPresetOf (userPresets, presetFile);
    if (listed == nullptr)
        return "the preset is no longer there";

    const auto preset = *listed;
    if (auto error = userpresets::remove (userfolder::presets(), preset); error.isNotEmpty())
        return error;

    // The star of the deleted preset is cleared. The current sound's name is left as it is.
    favourites::set (favourites::keyOf (preset), false);
    userPresets = loadUserPresets();
    ++presetSerial;
    return {};
}
