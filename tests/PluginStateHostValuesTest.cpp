// A restored state wins over whatever normalised value the host left a parameter at.
#include "PluginStateTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace statetest;

namespace
{
/** A normalised value the host could send that stands for the same plain value as `canonical`
    without being it: 0.4 steps off, towards the middle of the range. Continuous parameters have
    none. */
std::optional<float> offCanonical (const juce::RangedAudioParameter& p, float canonical)
{
    const int steps = p.getNumSteps();
    if (steps <= 1 || steps >= 0x10000)
        return std::nullopt;
    const float offset = 0.4f / (float) (steps - 1);
    return canonical < 0.5f ? canonical + offset : canonical - offset;
}
} // namespace

TEST (PluginStateHostValues, EveryParameterReportsTheRestoredValue)
{
    VelmoraProcessor processor;
    juce::Random random (0x705886f);

    // Every parameter at a random value the parameter can hold, then saved.
    std::vector<juce::RangedAudioParameter*> parameters;
    for (auto* p : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (parameter, nullptr);
        parameter->setValueNotifyingHost (
            parameter->convertTo0to1 (parameter->convertFrom0to1 (random.nextFloat())));
        parameters.push_back (parameter);
    }
    const auto state = save (processor);
    std::vector<float> restored;
    for (auto* parameter : parameters)
        restored.push_back (parameter->getValue());

    // What the host leaves before each restore: random values, both ends, and for switches,
    // choices and integers a value that stands for the restored one without being it.
    const std::function<float (size_t)> hostValues[] = {
        [&] (size_t) { return random.nextFloat(); },
        [&] (size_t) { return 0.0f; },
        [&] (size_t) { return 1.0f; },
        [&] (size_t i) { return offCanonical (*parameters[i], restored[i]).value_or (random.nextFloat()); },
    };

    int offCanonicalCases = 0;
    for (size_t i = 0; i < parameters.size(); ++i)
        if (const auto same = offCanonical (*parameters[i], restored[i]))
        {
            ASSERT_EQ (parameters[i]->convertFrom0to1 (*same), parameters[i]->convertFrom0to1 (restored[i]))
                << parameters[i]->getParameterID();
            ++offCanonicalCases;
        }
    EXPECT_GT (offCanonicalCases, 20) << "switches and choices were among them";

    for (const auto& hostValue : hostValues)
    {
        std::vector<float> left;
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            left.push_back (hostValue (i));
            parameters[i]->setValueNotifyingHost (left.back());
        }

        processor.setStateInformation (state.getData(), (int) state.getSize());

        for (size_t i = 0; i < parameters.size(); ++i)
            EXPECT_NEAR (parameters[i]->getValue(), restored[i], 1.0e-6f)
                << parameters[i]->getParameterID() << " left by the host at " << left[i];
    }
}
