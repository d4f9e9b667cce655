/*
 * Turns each --set ID=VALUE pair into a parameter change, in the order given. The text is read as
 * a choice name, an on/off word or a number, depending on the parameter's class. A number is also
 * checked against the parameter's range. The plain value is then normalised through that range and
 * sent with setValueNotifyingHost. The first bad pair throws; pairs before it stay applied.
 */
#include "Setup.h"

#include "plugin/PluginProcessor.h"

void applyParameterSets (VelmoraProcessor& processor, const RenderOptions& options)
{
    for (const auto& [id, text] : options.sets)
    {
        auto* param = processor.parameters.getParameter (id);
        if (param == nullptr)
            throw RenderError ("unknown parameter ID '" + id.toStdString() + "'");

        float plain = 0.0f;
        const auto range = processor.parameters.getParameterRange (id);

        // Choice names match ignoring case, and with no break the last equal name wins; "saw"
        // among {Sine, Saw} gives index 1.
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (param))
        {
            int index = -1;
            for (int i = 0; i < choice->choices.size(); ++i)
                if (choice->choices[i].equalsIgnoreCase (text))
                    index = i;
            if (index < 0)
                throw RenderError ("'" + text.toStdString() + "' is not a choice of " + id.toStdString() +
                                   " (" + choice->choices.joinIntoString (", ").toStdString() + ")");
            plain = (float) index;
        }
        else if (dynamic_cast<juce::AudioParameterBool*> (param) != nullptr)
        {
            const auto t = text.toLowerCase();
            if (t == "1" || t == "on" || t == "true" || t == "yes")
                plain = 1.0f;
            else if (t == "0" || t == "off" || t == "false" || t == "no")
                plain = 0.0f;
            else
                throw RenderError (id.toStdString() + " is a switch: use on or off, not '" +
                                   text.toStdString() + "'");
        }
        else
        {
            // Any parameter that is neither a choice nor a switch is numeric, and its value must
            // lie inside the range.
            const double v = parseNumber (text, id);
            // Compared as the float the parameter stores, so "0.001" matches a 0.001f bound.
            if ((float) v < range.start || (float) v > range.end)
                throw RenderError (id.toStdString() + " must be from " +
                                   juce::String (range.start).toStdString() + " to " +
                                   juce::String (range.end).toStdString() + ", not " + text.toStdString());
            // Integer parameters also refuse fractions, so "2.5" fails even when it lies inside
            // the range.
            if (dynamic_cast<juce::AudioParameterInt*> (param) != nullptr && v != std::floor (v))
                throw RenderError (id.toStdString() + " takes whole numbers, not " + text.toStdString());
            plain = (float) v;
        }

        // The plain value goes through the same range that was checked; for example, 5 in a 0..10
        // range is sent as 0.5.
        param->setValueNotifyingHost (range.convertTo0to1 (plain));
    }
}
