/*
 * Draws the on-screen keyboard and animates a glow on each played note. A repeating caller runs
 * updateGlow once per step; it reads the shared MidiKeyboardState, updates the 128-entry glow
 * array and repaints only the keys whose glow changed. drawWhiteNote and drawBlackNote then read
 * that same array and lay an accent gradient over a key, with the glow level as its opacity. The
 * constructor fixes the note range, the colours and the focus behaviour.
 */
#include "ui/Keyboard.h"

#include "ui/Theme.h"

namespace ui
{
Keyboard::Keyboard (juce::MidiKeyboardState& keyboardState)
    : juce::MidiKeyboardComponent (keyboardState, horizontalKeyboard), state (keyboardState)
{
    // Notes 36 to 108 run from C2 to C8: six octaves of 7 white keys plus the top C, which makes
    // the 43 white keys that fitKeysToWidth divides by.
    setAvailableRange (36, 108);
    setScrollButtonsVisible (false);
    // Clicking a key then does not take keyboard focus away from the view that contains the
    // keyboard.
    setWantsKeyboardFocus (false);

    setColour (whiteNoteColourId, juce::Colour (0xffe9ecf2));
    setColour (blackNoteColourId, juce::Colour (0xff1a1d24));
    setColour (keySeparatorLineColourId, juce::Colour (0xffb9c0cc));
    setColour (shadowColourId, juce::Colours::transparentBlack);
    setColour (upDownButtonBackgroundColourId, theme::card);
    setColour (upDownButtonArrowColourId, theme::textDim);
}

bool Keyboard::updateGlow()
{
    bool changed = false;
    // Every note is stepped, including notes outside the visible range, so a glow keeps fading
    // even for a note that is not drawn.
    for (int note = 0; note < 128; ++note)
    {
        auto& g = glow[(size_t) note];
        const float before = g;
        // The mask 0xffff covers all 16 MIDI channels, so a note held on any channel counts.
        if (state.isNoteOnForChannels (0xffff, note))
            g = 1.0f;
        else
            g = g < 0.01f ? 0.0f : g * 0.86f;
        if (std::abs (g - before) > 0.001f)
        {
            changed = true;
            // Only the keys whose glow moved; the rest of the keyboard stays as painted.
            if (getRangeStart() <= note && note <= getRangeEnd())
                repaint (getRectangleForKey (note).getSmallestIntegerContainer().expanded (1));
        }
    }
    return changed;
}

void Keyboard::fitKeysToWidth()
{
    // Dividing by 43 makes the white keys fill the width exactly. For example, a width of 1148
    // gives keys about 26.7 px wide.
    const float width = (float) getWidth() / 43.0f;
    // Setting the width only when it differs avoids a relayout and repaint on every resize call.
    if (! juce::approximatelyEqual (getKeyWidth(), width))
        setKeyWidth (width);
}

juce::String Keyboard::octaveLabel (int note)
{
    // Uses integer division: note 60 gives 60/12-1 = 4, so "C4", and note 36 gives "C2".
    return "C" + juce::String (note / 12 - 1);
}

void Keyboard::fillGlow (juce::Graphics& g, int note, juce::Rectangle<float> key, float corner) const
{
    // The gradient runs from accent at the bottom of the key to accent2 at its top.
    g.setGradientFill (
        juce::ColourGradient (theme::accent, 0.0f, key.getBottom(), theme::accent2, 0.0f, key.getY(), false));
    g.setOpacity (glow[(size_t) note]);
    g.fillRoundedRectangle (key, corner);
    // Opacity stays set on the Graphics, so it is restored here; otherwise later drawing would
    // also come out faded.
    g.setOpacity (1.0f);
}

void Keyboard::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool, bool isOver,
                              juce::Colour, juce::Colour)
{
    // The base class draws every key on each paint; a glow repaint only needs the keys it touches.
    if (! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;

    // Insets the key 1 px on each side to leave a gap between keys. jmax keeps the width and
    // height from going negative when the area is very small.
    const juce::Rectangle<float> key (area.getX() + 1.0f, area.getY(),
                                      juce::jmax (area.getWidth() - 2.0f, 0.0f),
                                      juce::jmax (area.getHeight() - 1.0f, 0.0f));
    // Masking with 127 keeps the index inside the 128-entry array for any note number.
    const float glowLevel = glow[(size_t) (note & 127)];

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff3f5f9), 0.0f, area.getY(),
                                             juce::Colour (0xffd3d8e1), 0.0f, key.getBottom(), false));
    g.fillRoundedRectangle (key, 4.0f);

    // A glowing key ignores hover: the glow is drawn instead of the hover tint, not on top of it.
    if (glowLevel > 0.0f)
        fillGlow (g, note & 127, key, 4.0f);
    else if (isOver)
    {
        g.setColour (juce::Colour (0x267c6cff));
        g.fillRoundedRectangle (key, 4.0f);
    }

    // Labels go only on C keys, and only when the key is wider than 14 px, so the text has room.
    if (note % 12 == 0 && area.getWidth() > 14.0f)
    {
        const float t = juce::jmin (key.getHeight(), 18.0f);
        g.setFont (theme::font (10.0f, true));
        // Past half glow the fill is mostly accent, so the label switches to white to stay
        // readable.
        g.setColour (glowLevel > 0.5f ? juce::Colours::white : theme::textDim);
        g.drawText (octaveLabel (note), key.withTop (key.getBottom() - t), juce::Justification::centred,
                    false);
    }
}

void Keyboard::drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool, bool isOver,
                              juce::Colour)
{
    if (! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;

    // The black key is drawn 2 px shorter than its area.
    const auto key = area.withHeight (juce::jmax (area.getHeight() - 2.0f, 0.0f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2f3a), 0.0f, key.getY(),
                                             juce::Colour (0xff111318), 0.0f, key.getBottom(), false));
    g.fillRoundedRectangle (key, 3.0f);

    if (glow[(size_t) (note & 127)] > 0.0f)
        fillGlow (g, note & 127, key, 3.0f);
    else if (isOver)
    {
        g.setColour (juce::Colour (0x4c7c6cff));
        g.fillRoundedRectangle (key, 3.0f);
    }
}
} // namespace ui
