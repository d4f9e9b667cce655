#include "ui/Visualiser.h"

#include "plugin/PluginProcessor.h"
#include "ui/Theme.h"

#include <cmath>

namespace ui
{
ScopeFrame ScopeFrame::capture (const ScopeRing& ring)
{
    constexpr int size = ScopeRing::size;
    const int p = ring.writeIndex.load (std::memory_order_acquire);
    auto at = [&] (int offset) { return ring.data[(size_t) (((p + offset) % size + size) % size)]; };

    ScopeFrame frame;
    for (int d = 1000; d > 600; --d)
    {
        if (at (-d) <= 0.0f && at (-d + 1) > 0.0f)
        {
            frame.delay = d;
            break;
        }
    }

    for (int i = 0; i < length; ++i)
    {
        const float s = at (i - frame.delay);
        frame.samples[(size_t) i] = s;
        frame.peak = juce::jmax (frame.peak, std::abs (s));
    }

    frame.gain = frame.isSilent() ? 0.0f : juce::jmin (6.0f, 1.0f / frame.peak) * 0.9f;
    return frame;
}

Visualiser::Visualiser (VelmoraProcessor& p) : processor (p)
{
    setInterceptsMouseClicks (false, false);
}

void Visualiser::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    g.setColour (theme::card);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 10.0f);
    g.setColour (theme::cardEdge);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 10.0f,
                            1.0f);

    g.setColour (juce::Colour (0x08ffffff));
    if (h > 12.0f)
        for (int k = 1; k <= 7; ++k)
            g.fillRect (std::trunc (w * (float) k / 8.0f), 6.0f, 1.0f, h - 12.0f);
    if (w > 12.0f)
        g.fillRect (6.0f, std::trunc (h / 2.0f), w - 12.0f, 1.0f);

    const auto frame = ScopeFrame::capture (processor.scope);
    const bool silent = frame.isSilent();
    const float amplitude = 0.42f * h;
    const float centre = h / 2.0f;
    const double t = clock;

    juce::Path trace;
    for (int i = 0; i < ScopeFrame::length; ++i)
    {
        const float fi = (float) i;
        const float u =
            silent ? (float) (std::sin (0.025 * i + 2.0 * t) * 0.05 * (0.4 * std::sin (1.3 * t) + 0.6))
                   : frame.samples[(size_t) i] * frame.gain;
        const juce::Point<float> point (fi * (w - 16.0f) / 599.0f + 8.0f,
                                        centre - juce::jlimit (-1.0f, 1.0f, u) * amplitude);
        if (i == 0)
            trace.startNewSubPath (point);
        else
            trace.lineTo (point);
    }

    g.setGradientFill (juce::ColourGradient (theme::accent, 0.0f, 0.0f, theme::accent2, w, 0.0f, false));
    g.setOpacity (silent ? 0.08f : 0.18f);
    g.strokePath (trace,
                  juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setOpacity (silent ? 0.45f : 1.0f);
    g.strokePath (trace,
                  juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace ui
