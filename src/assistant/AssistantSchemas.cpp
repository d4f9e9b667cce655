// The JSON schemas the replies must follow: strict objects (every property required, nothing
// else allowed), built fresh for every request from the live parameter set.
#include "assistant/ClaudeAssistant.h"
#include "core/Parameters.h"

#include "assistant/WireJson.h"
#include "drums/DrumKits.h"
#include "presets/Preset.h"

using wirejson::makeObject;

namespace
{
// The leaf schema: an object with only a "type" key, such as {"type":"integer"}.
juce::var typeSchema (const char* type)
{
    return makeObject ({ { "type", type } });
}

// A string limited to the given names, in their order.
juce::var enumSchema (const juce::StringArray& names)
{
    return makeObject ({ { "type", "string" }, { "enum", wirejson::makeStringArray (names) } });
}

// Every listed property must appear and no other may, so `required` has to name exactly the keys
// of `properties`.
juce::var objectSchema (const juce::var& properties, const juce::StringArray& required)
{
    return makeObject ({ { "type", "object" },
                         { "properties", properties },
                         { "required", wirejson::makeStringArray (required) },
                         { "additionalProperties", false } });
}
} // namespace

// Each ranged sound parameter becomes a required property keyed by its ID, so a reply must give a
// value for all of them. Choices become enums of their choice names, ints "integer", bools
// "boolean", and any other ranged parameter "number".
juce::var ClaudeAssistant::buildOutputSchema() const
{
    auto* properties = new juce::DynamicObject();
    // The var takes shared ownership of the object at once; entries added through `properties`
    // afterwards still show in `propertiesObject`.
    const juce::var propertiesObject (properties);
    juce::StringArray required;

    for (auto* parameter : apvts.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        const auto id = ranged->getParameterID();
        if (! params::isSoundParameter (id))
            continue;

        juce::var entry;
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
            entry = enumSchema (choice->choices);
        else if (dynamic_cast<juce::AudioParameterInt*> (ranged) != nullptr)
            entry = typeSchema ("integer");
        else if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
            entry = typeSchema ("boolean");
        else
            entry = typeSchema ("number");

        properties->setProperty (id, entry);
        required.add (id);
    }

    // "none" is offered beside the real categories.
    auto categories = presetCategories();
    categories.add ("none");
    const auto saveAs = objectSchema (
        makeObject ({ { "name", typeSchema ("string") }, { "category", enumSchema (categories) } }),
        { "name", "category" });

    return objectSchema (makeObject ({ { "reply", typeSchema ("string") },
                                       { "apply", typeSchema ("boolean") },
                                       { "params", objectSchema (propertiesObject, required) },
                                       { "save_as", saveAs } }),
                         { "reply", "apply", "params", "save_as" });
}

juce::var ClaudeAssistant::buildDrumSchema() const
{
    // "keep" comes first, ahead of the kit names, as a choice of its own.
    juce::StringArray kits{ "keep" };
    kits.addArray (drumkits::kitNames());

    // One hit: a step, velocity and roll, all integers; the schema sets no ranges on them.
    const auto hit = objectSchema (makeObject ({ { "step", typeSchema ("integer") },
                                                 { "velocity", typeSchema ("integer") },
                                                 { "roll", typeSchema ("integer") } }),
                                   { "step", "velocity", "roll" });
    const auto track =
        objectSchema (makeObject ({ { "pad", typeSchema ("integer") },
                                    { "hits", makeObject ({ { "type", "array" }, { "items", hit } }) } }),
                      { "pad", "hits" });

    // Every top-level key is required, so even a reply that changes nothing has to send a kit,
    // bars, swing and tracks.
    return objectSchema (
        makeObject ({ { "reply", typeSchema ("string") },
                      { "apply", typeSchema ("boolean") },
                      { "kit", enumSchema (kits) },
                      { "bars", typeSchema ("integer") },
                      { "swing", typeSchema ("number") },
                      { "tracks", makeObject ({ { "type", "array" }, { "items", track } }) } }),
        { "reply", "apply", "kit", "bars", "swing", "tracks" });
}
