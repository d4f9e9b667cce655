#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
/** An eight-toothed gear with an open centre, for the settings. */
class GearButton : public juce::Button
{
public:
    GearButton();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The gear's outline and hole for a button of this size. */
    static juce::Path gearPath (float width, float height);
};

/** A pill-shaped toggle showing its name: the page and category tabs. */
class TabButton : public juce::Button
{
public:
    explicit TabButton (const juce::String& name);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
} // namespace ui
