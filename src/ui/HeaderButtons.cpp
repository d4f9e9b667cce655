/*
 * Paints two custom header buttons: a gear icon and a pill-shaped tab. The gear is rebuilt as a
 * path from the button's size on every paint and filled brighter while hovered. A tab fills with
 * an accent gradient and white text when toggled on; otherwise it draws an outlined card pill
 * whose fill and text brighten on hover. Both take their colours and font from the theme.
 */
#include "ui/HeaderButtons.h"

#include "ui/Theme.h"

namespace ui
{
GearButton::GearButton() : juce::Button ("Settings")
{
    setTitle ("Settings");
}

juce::Path GearButton::gearPath (float width, float height)
{
    // The radius comes from the width less a 3-pixel margin on each side. The height only
    // positions the centre vertically.
    const float side = juce::jmax (width - 6.0f, 0.0f);
    const float r = side / 2.0f;
    const juce::Point<float> centre (3.0f + side / 2.0f, 3.0f + juce::jmax (height - 6.0f, 0.0f) / 2.0f);
    auto pointAt = [&] (float angle, float radius)
    { return centre + juce::Point<float> (radius * std::sin (angle), -radius * std::cos (angle)); };

    juce::Path path;
    const float step = juce::MathConstants<float>::twoPi / 16.0f;
    // There are 16 arcs at alternating radii, r and 0.72 r, which gives eight teeth. Each arc
    // starts 0.06 rad late and ends 0.06 rad early, so the joins between radii slope.
    for (int k = 0; k < 16; ++k)
    {
        const float radius = k % 2 == 0 ? r : 0.72f * r;
        const auto from = pointAt ((float) k * step + 0.06f, radius);
        if (k == 0)
            path.startNewSubPath (from);
        else
            path.lineTo (from);
        path.lineTo (pointAt ((float) (k + 1) * step - 0.06f, radius));
    }
    path.closeSubPath();

    const float hole = 0.7f * r;
    path.addEllipse (centre.x - hole / 2.0f, centre.y - hole / 2.0f, hole, hole);
    // Even-odd filling makes the inner ellipse cut a hole instead of filling over the gear.
    path.setUsingNonZeroWinding (false);
    return path;
}

void GearButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    g.setColour (highlighted ? theme::text : theme::textDim);
    g.fillPath (gearPath ((float) getWidth(), (float) getHeight()));
}

TabButton::TabButton (const juce::String& name) : juce::Button (name)
{
    setTitle (name);
}

void TabButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const juce::Rectangle<float> pill (0.5f, 0.5f, juce::jmax ((float) getWidth() - 1.0f, 0.0f),
                                       juce::jmax ((float) getHeight() - 1.0f, 0.0f));
    // A corner of half the height gives fully rounded ends.
    const float corner = pill.getHeight() / 2.0f;

    if (getToggleState())
    {
        g.setGradientFill (juce::ColourGradient (theme::accent, pill.getTopLeft(), theme::accent2,
                                                 pill.getBottomRight(), false));
        g.fillRoundedRectangle (pill, corner);
        g.setColour (juce::Colours::white);
    }
    else
    {
        g.setColour (highlighted ? theme::track : theme::card);
        g.fillRoundedRectangle (pill, corner);
        g.setColour (theme::cardEdge);
        g.drawRoundedRectangle (pill, corner, 1.0f);
        g.setColour (highlighted ? theme::text : theme::textDim);
    }

    g.setFont (theme::font (12.0f, true));
    g.drawText (getName(), getLocalBounds(), juce::Justification::centred, false);
}
} // namespace ui
