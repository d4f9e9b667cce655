#include "ui/ModernLookAndFeel.h"

#include "ui/Theme.h"

namespace
{
juce::Rectangle<float> halfPixelInset (int width, int height)
{
    return { 0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0) };
}

juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

ModernLookAndFeel::ModernLookAndFeel()
{
    setColour (juce::Slider::textBoxTextColourId, theme::textDim);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::textBoxHighlightColourId, theme::accentSelection);
    setColour (juce::Label::textColourId, theme::text);
    setColour (juce::ComboBox::backgroundColourId, theme::track);
    setColour (juce::ComboBox::textColourId, theme::text);
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    setColour (juce::ComboBox::arrowColourId, theme::textDim);
    setColour (juce::PopupMenu::backgroundColourId, theme::card);
    setColour (juce::TooltipWindow::backgroundColourId, theme::card);
    setColour (juce::TooltipWindow::textColourId, theme::text);
    setColour (juce::TooltipWindow::outlineColourId, theme::cardEdge);
    setColour (juce::BubbleComponent::backgroundColourId, theme::card);
    setColour (juce::BubbleComponent::outlineColourId, theme::accent);
    setColour (juce::PopupMenu::textColourId, theme::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, theme::accentMenuHighlight);
    setColour (juce::TextEditor::backgroundColourId, theme::track);
    setColour (juce::TextEditor::textColourId, theme::text);
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    setColour (juce::TextEditor::focusedOutlineColourId, theme::accentFocus);
    setColour (juce::TextEditor::highlightColourId, theme::accentSelection);
    setColour (juce::CaretComponent::caretColourId, theme::accent2);
    setColour (juce::TextButton::buttonColourId, theme::track);
    setColour (juce::TextButton::textColourOffId, theme::text);
    setColour (juce::TextButton::textColourOnId, theme::text);
    setColour (juce::ScrollBar::thumbColourId, theme::cardEdge);
}

void ModernLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour, bool highlighted,
                                              bool down)
{
    const auto area = halfPixelInset (button.getWidth(), button.getHeight());
    const float radius = area.getHeight() / 2.0f;

    auto fill = backgroundColour;
    if (down)
        fill = fill.brighter (0.2f);
    else if (highlighted)
        fill = fill.brighter (0.1f);

    g.setColour (fill);
    g.fillRoundedRectangle (area, radius);
    g.setColour (highlighted ? theme::accentHover : theme::cardEdge);
    g.drawRoundedRectangle (area, radius, 1.0f);
}

juce::Font ModernLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return theme::font (13.0f, true);
}

void ModernLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                  juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 8.0f);
}

void ModernLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height,
                                               juce::TextEditor& editor)
{
    g.setColour (editor.hasKeyboardFocus (true) ? theme::accentFocus : theme::cardEdge);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 8.0f, 1.0f);
}

juce::Font ModernLookAndFeel::getPopupMenuFont()
{
    return theme::font (13.0f, false);
}

void ModernLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox& box)
{
    const auto area = halfPixelInset (width, height);
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (box.isMouseOver (true) ? theme::accentHover : theme::cardEdge);
    g.drawRoundedRectangle (area, 6.0f, 1.0f);

    const float m = (float) width - 14.0f;
    const float c = (float) height / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (m - 4.0f, c - 2.0f, m + 4.0f, c - 2.0f, m, c + 3.0f);
    g.setColour (theme::textDim);
    g.fillPath (arrow);
}

juce::Font ModernLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return theme::font (13.0f, false);
}

void ModernLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (8, 0, box.getWidth() - 24, box.getHeight());
    label.setFont (theme::font (13.0f, false));
}

float ModernLookAndFeel::arcOrigin (juce::Slider& slider, float startAngle, float endAngle)
{
    if (slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0)
        return startAngle + (float) slider.valueToProportionOfLength (0.0) * (endAngle - startAngle);
    return startAngle;
}

void ModernLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float position, float startAngle, float endAngle,
                                          juce::Slider& slider)
{
    const float radius = (float) juce::jmin (width, height) / 2.0f - 4.0f;
    const juce::Point<float> centre ((float) x + (float) width / 2.0f, (float) y + (float) height / 2.0f);
    const float angle = startAngle + position * (endAngle - startAngle);
    const float origin = arcOrigin (slider, startAngle, endAngle);
    const bool active = slider.isMouseOverOrDragging();

    if (radius > 0.0f)
    {
        juce::Path trackArc;
        trackArc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, startAngle, endAngle, true);
        g.setColour (theme::track);
        g.strokePath (trackArc, roundStroke (3.5f));

        juce::Path valueArc;
        valueArc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, juce::jmin (angle, origin),
                                juce::jmax (angle, origin), true);
        g.setGradientFill (juce::ColourGradient (theme::accent, (float) x, (float) (y + height),
                                                 theme::accent2, (float) (x + width), (float) y, false));
        g.setOpacity (active ? 0.28f : 0.14f);
        g.strokePath (valueArc, roundStroke (10.0f));
        g.setOpacity (1.0f);
        g.strokePath (valueArc, roundStroke (3.5f));
    }

    const float r2 = radius - 7.0f;
    if (r2 <= 0.0f)
        return;

    const auto body = juce::Rectangle<float> (r2 * 2.0f, r2 * 2.0f).withCentre (centre);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c3240), body.getTopLeft(),
                                             juce::Colour (0xff181c25), body.getBottomRight(), false));
    g.fillEllipse (body);
    g.setColour (juce::Colour (active ? 0x1fffffffu : 0x0fffffffu));
    g.drawEllipse (body, 1.0f);

    const auto direction = juce::Point<float> (std::sin (angle), -std::cos (angle));
    g.setColour (theme::text);
    g.drawLine (juce::Line<float> (centre + direction * (0.35f * r2), centre + direction * (r2 - 4.0f)),
                2.2f);
}
