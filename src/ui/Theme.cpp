#include "ui/Theme.h"

namespace theme
{
juce::Font font (float height, bool bold)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height,
                       bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace theme
