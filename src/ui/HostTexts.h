#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Texts that talk about the host. FL Studio users get the steps of their own program; everyone
    else (other hosts, the standalone app) gets texts that name no host. */
namespace hosttexts
{
/** True inside FL Studio, as the framework recognises it (or as a test says). */
bool isFlStudio();

/** Tests choose the host the texts are written for; nothing means "ask the framework". */
void setFlStudioForTesting (std::optional<bool> flStudio);

juce::String selectForAutomation();
juce::String helpTitle (const juce::String& parameterName);
juce::String helpMessage();
juce::String syncButton();
juce::String syncTooltip();
juce::String previewTooltip();
juce::String keyModeTooltip();
} // namespace hosttexts
