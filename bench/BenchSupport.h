#pragma once

#include "plugin/PluginProcessor.h"

/** What the processor benchmarks share: the host's rate and block, and setting a parameter in
    its own units. */
namespace benchsupport
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

inline void setPlain (VelmoraProcessor& p, const juce::String& id, float value)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (p.parameters.getParameterRange (id).convertTo0to1 (value));
}
} // namespace benchsupport
