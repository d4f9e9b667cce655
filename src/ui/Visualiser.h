#pragma once

#include "core/ScopeRing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VelmoraProcessor;

namespace ui
{
/** What one frame of the scope shows: 600 samples starting at a rising zero crossing, and the
    gain that brings their peak to 0.9 (quiet signals magnified at most 5.4 times). */
struct ScopeFrame
{
    static constexpr int length = 600;

    std::array<float, length> samples{};
    int delay = 1000; // how far back from the write index the frame starts
    float peak = 0.0f;
    float gain = 0.0f;

    bool isSilent() const { return peak < 0.002f; }

    static ScopeFrame capture (const ScopeRing&);
};

/** The oscilloscope-style view of the output; at silence it shows a slow idle ripple. */
class Visualiser : public juce::Component
{
public:
    explicit Visualiser (VelmoraProcessor&);

    void paint (juce::Graphics&) override;

    double clock = 0.0;
    VelmoraProcessor& processor;
};
} // namespace ui
