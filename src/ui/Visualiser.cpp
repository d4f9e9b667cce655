#include "ui/Visualiser.h"

#include "plugin/PluginProcessor.h"
#include "ui/Theme.h"

#include <cmath>
#include <limits>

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

namespace
{
/** Adds the polyline through `points` (x increasing), leaving out every point that a longer
    segment passes within `tolerance` of. Flat and gently curving stretches become a few long
    segments: the stroker's cost grows with the segments crossing each scanline, and a flat trace
    drawn point by point is its worst case. */
void addSimplifiedTrace (juce::Path& path, const juce::Point<float>* points, int count, float tolerance)
{
    path.startNewSubPath (points[0]);
    int anchor = 0;
    float lowest = -std::numeric_limits<float>::infinity();
    float highest = std::numeric_limits<float>::infinity();

    for (int i = 1; i < count; ++i)
    {
        auto delta = points[i] - points[anchor];
        const float slope = delta.y / delta.x;
        if (slope < lowest || slope > highest)
        {
            // No single segment from the anchor reaches this point and passes near all the
            // points skipped so far: end the segment at the previous point.
            anchor = i - 1;
            path.lineTo (points[anchor]);
            delta = points[i] - points[anchor];
            lowest = -std::numeric_limits<float>::infinity();
            highest = std::numeric_limits<float>::infinity();
        }
        lowest = juce::jmax (lowest, (delta.y - tolerance) / delta.x);
        highest = juce::jmin (highest, (delta.y + tolerance) / delta.x);
    }
    path.lineTo (points[count - 1]);
}
} // namespace

Visualiser::Visualiser (VelmoraProcessor& p) : processor (p)
{
    setInterceptsMouseClicks (false, false);
    // Repainted every frame: painting the page's background itself (only its corners show) spares
    // the window from repainting the page under it each time.
    setOpaque (true);
}

void Visualiser::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    if (auto* page = getParentComponent())
    {
        constexpr int corner = 10;
        for (const int x : { 0, getWidth() - corner })
            for (const int y : { 0, getHeight() - corner })
            {
                juce::Graphics::ScopedSaveState state (g);
                if (g.reduceClipRegion (x, y, corner, corner))
                    theme::fillBackground (g, (float) -getY(), (float) (page->getHeight() - getY()));
            }
    }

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

    std::array<juce::Point<float>, ScopeFrame::length> points;
    for (int i = 0; i < ScopeFrame::length; ++i)
    {
        const float u =
            silent ? (float) (std::sin (0.025 * i + 2.0 * t) * 0.05 * (0.4 * std::sin (1.3 * t) + 0.6))
                   : frame.samples[(size_t) i] * frame.gain;
        points[(size_t) i] = { (float) i * (w - 16.0f) / 599.0f + 8.0f,
                               centre - juce::jlimit (-1.0f, 1.0f, u) * amplitude };
    }

    juce::Path trace;
    trace.preallocateSpace (3 * ScopeFrame::length + 3);
    // A quarter of a device pixel: the dropped points are not visible.
    const float pixelScale = juce::jmax (0.25f, g.getInternalContext().getPhysicalPixelScaleFactor());
    addSimplifiedTrace (trace, points.data(), ScopeFrame::length, 0.25f / pixelScale);

    // The rasteriser's table has a row per clipped scanline and grows with the edges crossing the
    // busiest row; a flat trace puts nearly all its edges on a few rows, so clip to the rows it
    // covers or the table for a quiet trace reaches megabytes every frame.
    g.reduceClipRegion (trace.getBounds().expanded (5.0f).getSmallestIntegerContainer());
    g.setGradientFill (juce::ColourGradient (theme::accent, 0.0f, 0.0f, theme::accent2, w, 0.0f, false));
    g.setOpacity (silent ? 0.08f : 0.18f);
    g.strokePath (trace,
                  juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setOpacity (silent ? 0.45f : 1.0f);
    g.strokePath (trace,
                  juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace ui
