#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace params
{
/** What the assistant's model is told about each synth parameter: (key, description) rows, in the
    order the system prompt lists them. Text only, never consulted when values are applied. */
const std::vector<std::pair<juce::String, juce::String>>& descriptions();

} // namespace params
