#pragma once

#include "core/UserFolder.h"
#include "plugin/PluginProcessor.h"
#include "ui/VelmoraEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

/** A processor with its editor open offscreen (no window, no display), on an empty user folder. */
struct EditorTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (userfolder::presets().getFullPathName().startsWith (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()))
            << "tests must never touch the real user folder";
        userfolder::presets().deleteRecursively();
        // Each editor test starts without a stored API key, whatever ran before it in this process.
        userfolder::root().getChildFile ("settings.xml").deleteFile();
        processor = std::make_unique<VelmoraProcessor>();
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
        userfolder::presets().deleteRecursively();
    }

    VelmoraEditor& open()
    {
        editor = std::make_unique<VelmoraEditor> (*processor);
        return *editor;
    }

    MainView& view() { return editor->view; }

    juce::RangedAudioParameter& param (const juce::String& id)
    {
        return *processor->parameters.getParameter (id);
    }
    float plain (const juce::String& id) { return param (id).convertFrom0to1 (param (id).getValue()); }
    void setPlain (const juce::String& id, float v)
    {
        param (id).setValueNotifyingHost (param (id).convertTo0to1 (v));
    }

    /** Bounds of a child of the view, in canvas pixels. */
    static juce::Rectangle<int> canvasBounds (const juce::Component& c) { return c.getBounds(); }

    /** The view painted at canvas size. */
    juce::Image snapshot() { return view().createComponentSnapshot (view().getLocalBounds(), true, 1.0f); }

    /** Lets queued messages (button clicks, async updates) run. */
    static void dispatch (int milliseconds = 20)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    std::unique_ptr<VelmoraProcessor> processor;
    std::unique_ptr<VelmoraEditor> editor;
};

/** The knob or box bound to a parameter; fails the test (by exception) when there is none. */
inline MainView::Knob& knobFor (MainView& v, const juce::String& id)
{
    for (auto& k : v.knobs)
        if (k->slider.param != nullptr && k->slider.param->getParameterID() == id)
            return *k;
    throw std::runtime_error ("no knob for " + id.toStdString());
}

inline MainView::ChoiceBox& choiceFor (MainView& v, const juce::String& id)
{
    for (auto& c : v.choices)
        if (c->box.param != nullptr && c->box.param->getParameterID() == id)
            return *c;
    throw std::runtime_error ("no box for " + id.toStdString());
}

/** A synthetic mouse event on a component, at a position in its own coordinates. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods,
                                 juce::Point<float> downPos, bool dragged = false, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (
        juce::Desktop::getInstance().getMainMouseSource(), pos, mods, juce::MouseInputSource::defaultPressure,
        juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
        juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now, downPos, now,
        clicks, dragged);
}

/** A press, a drag by (dx, dy) and a release with the given buttons and keys. */
inline void dragComponent (juce::Component& c, juce::Point<float> from, juce::Point<float> by,
                           juce::ModifierKeys mods)
{
    c.mouseDown (mouseAt (c, from, mods, from));
    for (int step = 1; step <= 4; ++step)
        c.mouseDrag (mouseAt (c, from + by * ((float) step / 4.0f), mods, from, true));
    c.mouseUp (mouseAt (c, from + by, mods.withoutMouseButtons(), from, true));
}
