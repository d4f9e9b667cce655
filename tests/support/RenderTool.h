#pragma once

#include <juce_core/juce_core.h>

/** velmora-render run as a child process; it inherits the test's private XDG_CONFIG_HOME. */
struct RenderToolRun
{
    int exitCode = -1;   // -1 when the tool could not be started
    juce::String output; // standard output and error together
};

RenderToolRun runRenderTool (const juce::StringArray& args);
