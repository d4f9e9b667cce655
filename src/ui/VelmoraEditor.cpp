#include "ui/VelmoraEditor.h"

#include "plugin/PluginProcessor.h"
#include "ui/Theme.h"

VelmoraEditor::VelmoraEditor (VelmoraProcessor& p) : juce::AudioProcessorEditor (p), processor (p), view (p)
{
    // Read before the limits are set: setting them resizes the window, which stores a scale.
    const float scale = juce::jlimit (minScale, maxScale, processor.editorScale);
    addAndMakeVisible (view);
    // Opaque all the way down, so the window never repaints what lies under the editor.
    setOpaque (true);

    setResizable (true, true);
    setResizeLimits (juce::roundToInt (MainView::canvasWidth * minScale),
                     juce::roundToInt (MainView::canvasHeight * minScale),
                     juce::roundToInt (MainView::canvasWidth * maxScale),
                     juce::roundToInt (MainView::canvasHeight * maxScale));
    if (auto* sizeLimits = getConstrainer())
        sizeLimits->setFixedAspectRatio ((double) MainView::canvasWidth / (double) MainView::canvasHeight);

    setSize (juce::roundToInt ((float) MainView::canvasWidth * scale),
             juce::roundToInt ((float) MainView::canvasHeight * scale));
}

VelmoraEditor::~VelmoraEditor() = default;

void VelmoraEditor::paint (juce::Graphics& g)
{
    // Only a rounding sliver at the bottom edge can show past the scaled view.
    g.fillAll (theme::bgBottom);
}

void VelmoraEditor::resized()
{
    const float scale = (float) getWidth() / (float) MainView::canvasWidth;
    processor.editorScale = scale;
    view.setBounds (0, 0, MainView::canvasWidth, MainView::canvasHeight);
    view.setTransform (juce::AffineTransform::scale (scale));
}
