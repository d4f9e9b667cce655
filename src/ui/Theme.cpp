#include "ui/Theme.h"

namespace theme
{
juce::Font font (float height, bool bold)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height,
                       bold ? juce::Font::bold : juce::Font::plain);
}

void fillBackground (juce::Graphics& g, float topY, float bottomY)
{
    // The two colours are a few levels apart, so the gradient is a handful of solid bands: solid
    // fills cost a fraction of a gradient's blend per pixel. The first band's colour goes under
    // all of them, so where a band edge falls inside a pixel at other scales it blends neighbours.
    const auto gradient = juce::ColourGradient::vertical (bgTop, topY, bgBottom, bottomY);
    const float span = juce::jmax (1.0f, bottomY - topY);
    const auto colourAt = [&] (int y) { return gradient.getColourAtPosition (((float) y - topY) / span); };

    const auto area = g.getClipBounds();
    int bandTop = area.getY();
    auto bandColour = colourAt (bandTop);
    g.setColour (bandColour);
    g.fillRect (area);

    for (int y = area.getY() + 1; y <= area.getBottom(); ++y)
    {
        const auto colour = y < area.getBottom() ? colourAt (y) : bandColour;
        if (colour == bandColour && y < area.getBottom())
            continue;
        if (bandTop > area.getY())
        {
            g.setColour (bandColour);
            g.fillRect (area.getX(), bandTop, area.getWidth(), y - bandTop);
        }
        bandTop = y;
        bandColour = colour;
    }
}

void paintSettingsCard (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title)
{
    const auto area = bounds.toFloat();
    g.setColour (card);
    g.fillRoundedRectangle (area, 14.0f);
    g.setColour (cardEdge);
    g.drawRoundedRectangle (area.reduced (0.5f), 14.0f, 1.0f);

    g.setColour (text);
    g.setFont (font (15.0f, true));
    g.drawText (title, bounds.getX() + 24, bounds.getY() + 14, 200, 20, juce::Justification::centredLeft);
}
} // namespace theme
