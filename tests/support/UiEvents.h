#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Mouse events made by hand, so component handlers can be driven without a display. */
namespace uievents
{
inline juce::MouseEvent mouse (juce::Component& target, juce::Point<int> position,
                               juce::Point<int> downPosition,
                               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                               bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target,
                             &target, now, downPosition.toFloat(), now, 1, dragged);
}

inline const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
inline const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
inline const juce::ModifierKeys altLeft{ juce::ModifierKeys::leftButtonModifier |
                                         juce::ModifierKeys::altModifier };

/** A press at `at`. */
inline void press (juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods = left)
{
    target.mouseDown (mouse (target, at, at, mods));
}

/** A press at `from`, drag steps to each point of `path`, and the release at the last one. */
inline void drag (juce::Component& target, juce::Point<int> from,
                  std::initializer_list<juce::Point<int>> path, juce::ModifierKeys mods = left)
{
    target.mouseDown (mouse (target, from, from, mods));
    auto last = from;
    for (auto point : path)
    {
        target.mouseDrag (mouse (target, point, from, mods, true));
        last = point;
    }
    target.mouseUp (mouse (target, last, from, mods, true));
}

/** What a click on the button does, run at once (a click by the mouse is posted). */
inline void click (juce::Button* button)
{
    if (button != nullptr && button->onClick)
        button->onClick();
}

/** The component painted into an image at scale 1. */
inline juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}
} // namespace uievents
