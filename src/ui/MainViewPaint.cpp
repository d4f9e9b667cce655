// Painting of the view's own surfaces: background, header, section cards and oscillator badges.
#include "ui/MainView.h"

#include "ui/Theme.h"

#include <cmath>

void MainView::paint (juce::Graphics& g)
{
    theme::fillBackground (g, 0.0f, (float) getHeight());

    paintHeader (g);
    paintSections (g);
    paintOscillatorBadges (g);
}

void MainView::paintHeader (juce::Graphics& g)
{
    g.setColour (theme::text);
    g.setFont (theme::font (22.0f, true).withExtraKerningFactor (0.18f));
    g.drawText ("VELMORA", 20, 0, 300, 52, juce::Justification::centredLeft, false);

    const auto pill = statusPillBounds.toFloat();
    g.setColour (theme::card);
    g.fillRoundedRectangle (pill, 12.0f);
    g.setColour (statusColour());
    g.fillEllipse (pill.getX() + 10.0f, 23.5f, 7.0f, 7.0f);
    g.setColour (theme::textDim);
    g.setFont (theme::font (11.5f, true));
    g.drawText (statusText(), statusPillBounds.withTrimmedLeft (24), juce::Justification::centredLeft, false);

    const double phase = 0.15 * clockSeconds;
    const float p = 1180.0f * (float) (phase - std::trunc (phase));
    juce::ColourGradient shine (juce::Colour (0x267c6cff), p - 400.0f, 54.0f, juce::Colour (0x267c6cff),
                                p + 1180.0f, 54.0f, false);
    shine.addColour (0.35, juce::Colour (0xcc35d0ff));
    shine.addColour (0.5, juce::Colour (0xe67c6cff));
    shine.addColour (0.65, juce::Colour (0x3335d0ff));
    g.setGradientFill (shine);
    g.fillRect (shineBounds.toFloat().withHeight (1.5f));
}

void MainView::paintSections (juce::Graphics& g)
{
    const auto titleFont = theme::font (10.5f, true).withExtraKerningFactor (0.15f);

    for (const auto& section : sections)
    {
        if (! g.clipRegionIntersects (section.bounds))
            continue;

        const auto b = section.bounds.toFloat();
        g.setColour (theme::card);
        g.fillRoundedRectangle (b, 10.0f);
        g.setColour (theme::cardEdge);
        g.drawRoundedRectangle (b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (b.getWidth() - 1.0f, 0.0f),
                                juce::jmax (b.getHeight() - 1.0f, 0.0f), 10.0f, 1.0f);

        g.setColour (juce::Colour (0xd935d0ff));
        g.setFont (titleFont);
        g.drawText (section.title, section.bounds.getX() + 12, section.bounds.getY() + 8,
                    section.bounds.getWidth() - 24, 14, juce::Justification::centredLeft, true);
    }

    g.setColour (theme::textDim);
    g.setFont (theme::font (10.5f, true));
    const std::pair<const char*, int> headings[] = {
        { "WAVE", 58 }, { "SEMI", 156 }, { "FINE", 240 }, { "LEVEL", 322 }
    };
    for (const auto& [text, x] : headings)
        g.drawText (text, x, 220, 80, 14, juce::Justification::centredLeft, false);
}

void MainView::paintOscillatorBadges (juce::Graphics& g)
{
    g.setFont (theme::font (11.0f, true));
    for (int n = 1; n <= 4; ++n)
    {
        const juce::Rectangle<float> badge (28.0f, (float) (250 + 58 * (n - 1)), 20.0f, 20.0f);
        const bool active = (oscActiveMask & (1 << (n - 1))) != 0;

        if (active)
            g.setGradientFill (juce::ColourGradient (theme::accent, badge.getTopLeft(), theme::accent2,
                                                     badge.getBottomRight(), false));
        else
            g.setColour (theme::track);
        g.fillEllipse (badge);

        g.setColour (active ? juce::Colours::white : theme::textDim);
        g.drawText (juce::String (n), badge, juce::Justification::centred, false);
    }
}
