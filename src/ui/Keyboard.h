#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>

namespace ui
{
/** The on-screen keyboard: rounded keys whose played notes glow and fade after release. */
class Keyboard : public juce::MidiKeyboardComponent
{
public:
    explicit Keyboard (juce::MidiKeyboardState&);

    /** One step of the glow life cycle: held notes glow fully, released ones fade by 0.86 per
        step and go dark below 0.01. Repaints the keys whose glow moved enough to be seen and
        returns true when there were any. */
    bool updateGlow();

    /** Key width for a keyboard this wide: 43 white keys fill it. */
    void fitKeysToWidth();

    void drawWhiteNote (int note, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int note, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;

    /** The octave label of a C ("C4" for note 60). */
    static juce::String octaveLabel (int note);

    juce::MidiKeyboardState& state;
    std::array<float, 128> glow{};

private:
    void fillGlow (juce::Graphics&, int note, juce::Rectangle<float> key, float corner) const;
};
} // namespace ui
