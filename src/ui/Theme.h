#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's palette and its one font helper. */
namespace theme
{
inline const juce::Colour bgTop{ 0xff10131a };
inline const juce::Colour bgBottom{ 0xff0b0d12 };
inline const juce::Colour card{ 0xff161a23 };
inline const juce::Colour cardEdge{ 0xff242a36 };
inline const juce::Colour track{ 0xff262c39 };
inline const juce::Colour text{ 0xffe8ebf1 };
inline const juce::Colour textDim{ 0xff8a93a6 };
inline const juce::Colour accent{ 0xff7c6cff };
inline const juce::Colour accent2{ 0xff35d0ff };
inline const juce::Colour danger{ 0xffff6b81 };

// Translucent accent forms.
inline const juce::Colour accentHover{ 0x997c6cff };
inline const juce::Colour accentFocus{ 0xb27c6cff };
inline const juce::Colour accentSelection{ 0x667c6cff };
inline const juce::Colour accentMenuHighlight{ 0x597c6cff };

/** Fills the clip area with the page background: `bgTop` at `topY` fading to `bgBottom` at
    `bottomY`, painted as the bands of one colour such a gentle gradient is made of. */
void fillBackground (juce::Graphics&, float topY, float bottomY);

/** A settings card filling its component: rounded card colour, a hairline edge and the title at
    the top left. */
void paintSettingsCard (juce::Graphics&, juce::Rectangle<int> bounds, const juce::String& title);

/** The default sans-serif typeface at this height, bold or plain. */
juce::Font font (float height, bool bold);
} // namespace theme
