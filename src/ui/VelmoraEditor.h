#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VelmoraProcessor;

/** The plug-in window. Until the designed pages land it lists every parameter. */
class VelmoraEditor : public juce::AudioProcessorEditor
{
public:
    explicit VelmoraEditor (VelmoraProcessor&);

    void resized() override;

private:
    juce::GenericAudioProcessorEditor parameterList;
};
