#pragma once

#include "ui/MainView.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VelmoraProcessor;

/** The plug-in window: one MainView, scaled as a whole to the window size. */
class VelmoraEditor : public juce::AudioProcessorEditor
{
public:
    explicit VelmoraEditor (VelmoraProcessor&);
    ~VelmoraEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr float minScale = 0.55f, maxScale = 1.5f;

    VelmoraProcessor& processor;
    MainView view;
};
