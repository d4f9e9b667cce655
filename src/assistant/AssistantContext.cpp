// The context block at the head of every user message: the current synth settings as JSON, or
// the drum kit, pads, bars, swing and groove as text.
#include "assistant/ClaudeAssistant.h"
#include "core/Parameters.h"

#include "assistant/WireJson.h"
#include "drums/DrumMachine.h"

#include <cmath>

namespace
{
// Only ranged parameters whose ID params::isSoundParameter accepts go into the synth context; any
// parameter that is not a RangedAudioParameter is left out.
bool isSynthParameter (const juce::AudioProcessorParameter* parameter)
{
    const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
    return ranged != nullptr && params::isSoundParameter (ranged->getParameterID());
}

/** One groove token: "." rest, "x" hit, "X" accent (velocity 110 or more), "2".."4" a roll. */
juce::String grooveToken (std::uint16_t cell)
{
    // The low byte is the velocity and the bits above it give the roll. Velocity 0 is a rest
    // whatever the roll. Any cell above 511 prints its upper bits, so 0x0364 (3 above the low
    // byte, velocity 100) prints "3". A roll of 1 stays at or below 511 and prints "x" or "X".
    const int velocity = cell & 0xff;
    if (velocity == 0)
        return ".";
    if (cell > 511)
        return juce::String (cell >> 8);
    return velocity >= 110 ? "X" : "x";
}
} // namespace

juce::String ClaudeAssistant::buildSynthContext() const
{
    // The var takes a reference to the DynamicObject, so object stays valid while settingsObject
    // lives and needs no delete.
    auto* object = new juce::DynamicObject();
    const juce::var settingsObject (object);

    for (auto* parameter : apvts.processor.getParameters())
    {
        if (! isSynthParameter (parameter))
            continue;
        auto* ranged = static_cast<juce::RangedAudioParameter*> (parameter);
        // The parameter's current value in its own units, converted from its normalised 0..1
        // state.
        const auto v = (double) ranged->convertFrom0to1 (ranged->getValue());

        juce::var value;
        // Choices are sent by name, or as an empty string if the index is out of range. Bools are
        // sent as true or false. Numbers are rounded to three decimals, so 0.123456 becomes 0.123.
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
            value = juce::isPositiveAndBelow (choice->getIndex(), choice->choices.size())
                        ? choice->choices[choice->getIndex()]
                        : juce::String();
        else if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
            value = v > 0.5;
        else
            value = std::round (v * 1000.0) / 1000.0;

        object->setProperty (ranged->getParameterID(), value);
    }

    return "[Synth mode]\nCurrent settings: " + wirejson::toText (settingsObject);
}

juce::String ClaudeAssistant::buildDrumContext() const
{
    // Precondition: a drum machine must be attached before the drum context is built.
    jassert (drums != nullptr);
    const auto& machine = *drums;

    juce::StringArray pads;
    for (int i = 0; i < DrumMachine::numPads; ++i)
        pads.add (juce::String (i + 1) + " " + machine.getPadName (i));

    // Clamped so the step loop below always covers at least one bar and no more than maxBars.
    const int bars = juce::jlimit (1, DrumMachine::maxBars, machine.getBars());
    float swing = 0.0f;
    // Swing stays 0 when the tree has no "drumSwing" parameter.
    if (const auto* raw = apvts.getRawParameterValue ("drumSwing"))
        swing = raw->load();

    juce::String text;
    text << "[Drum mode]\n"
         << "Kit: " << machine.getCurrentKitName() << "\nPads: " << pads.joinIntoString (", ")
         << "\nBars: " << bars << "\nSwing: " << juce::String (swing, 2)
         << "\nCurrent groove (x = hit, X = accent, 2-4 = roll, | = bar line):\n";

    juce::String rows;
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
    {
        juce::String tokens;
        bool anyHit = false;
        // Each listed pad gets bars * stepsPerBar tokens, with " | " before the first step of
        // every bar after the first.
        for (int step = 0; step < bars * DrumMachine::stepsPerBar; ++step)
        {
            const auto cell = machine.getCell (pad, step);
            // A pad is listed only when some step has a non-zero velocity, the same test
            // grooveToken uses for a rest.
            anyHit = anyHit || (cell & 0xff) != 0;
            if (step > 0 && step % DrumMachine::stepsPerBar == 0)
                tokens << " | ";
            tokens << grooveToken (cell);
        }
        if (anyHit)
            rows << (pad + 1) << " " << machine.getPadName (pad) << ": " << tokens << "\n";
    }

    // When no pad has any hit, the groove reads "(empty)" so the model still sees that line.
    return text + (rows.isEmpty() ? juce::String ("(empty)") : rows);
}
