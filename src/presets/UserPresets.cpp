#include "presets/UserPresets.h"

#include "plugin/UserFolder.h"

#include <algorithm>

namespace userpresets
{
bool isDrumParameter (const juce::String& parameterId)
{
    return parameterId.startsWith ("pad") || parameterId.startsWith ("drum");
}

juce::File fileFor (const juce::File& presetsFolder, const juce::String& category, const juce::String& name)
{
    return presetsFolder.getChildFile (category).getChildFile (juce::File::createLegalFileName (name) +
                                                               fileExtension);
}

std::unique_ptr<juce::XmlElement> createXml (const juce::String& name, const juce::String& category,
                                             juce::AudioProcessor& processor)
{
    auto root = std::make_unique<juce::XmlElement> (rootTag);
    root->setAttribute ("name", name);
    root->setAttribute ("category", category);

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || isDrumParameter (ranged->getParameterID()))
            continue;

        auto* child = root->createNewChildElement ("PARAM");
        child->setAttribute ("id", ranged->getParameterID());

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
            child->setAttribute ("value", choice->choices[choice->getIndex()]);
        else
            child->setAttribute ("value", (double) ranged->convertFrom0to1 (ranged->getValue()));
    }

    return root;
}

std::optional<Preset> fromXml (const juce::XmlElement& root, const juce::String& fallbackName)
{
    if (! root.getTagName().equalsIgnoreCase (rootTag))
        return std::nullopt;

    Preset preset;
    preset.category = root.getStringAttribute ("category", "Pad");
    preset.name = root.getStringAttribute ("name", fallbackName);
    preset.isUser = true;

    for (auto* child : root.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("PARAM"))
            continue;

        const auto text = child->getStringAttribute ("value");
        const auto id = child->getStringAttribute ("id");

        if (text.containsOnly ("-+.0123456789e"))
            preset.values.emplace_back (id, juce::var (text.getDoubleValue()));
        else
            preset.values.emplace_back (id, juce::var (text));
    }

    return preset;
}

void sortByName (std::vector<Preset>& presets)
{
    std::sort (presets.begin(), presets.end(),
               [] (const Preset& a, const Preset& b) { return a.name.compareNatural (b.name, false) < 0; });
}

std::vector<Preset> loadFrom (const juce::File& presetsFolder)
{
    std::vector<Preset> result;
    if (! presetsFolder.isDirectory())
        return result;

    for (const auto& file :
         // A link back up the tree would otherwise make the search branch without end.
         presetsFolder.findChildFiles (juce::File::findFiles, true, juce::String ("*") + fileExtension,
                                       juce::File::FollowSymlinks::noCycles))
    {
        if (! userfolder::isPlainFile (file))
            continue;
        if (auto xml = juce::XmlDocument::parse (file))
            if (auto preset = fromXml (*xml, file.getFileNameWithoutExtension()))
                result.push_back (std::move (*preset));
    }

    sortByName (result);
    return result;
}
} // namespace userpresets

std::vector<Preset> loadUserPresets()
{
    return userpresets::loadFrom (userfolder::presets());
}
