#include "ui/VelmoraEditor.h"

#include "plugin/PluginProcessor.h"

VelmoraEditor::VelmoraEditor (VelmoraProcessor& p) : juce::AudioProcessorEditor (p), parameterList (p)
{
    addAndMakeVisible (parameterList);
    setResizable (true, true);
    setSize (720, 560);
}

void VelmoraEditor::resized()
{
    parameterList.setBounds (getLocalBounds());
}
