#pragma once

#include <juce_core/juce_core.h>

/** Where requests go. The default endpoint can be replaced (proxies, gateways, tests) by the
    settings property `apiUrl`, and the environment variable VELMORA_API_URL above it. The key
    travels only over HTTPS (certificates checked) or over plain HTTP to this computer. */
namespace apiendpoint
{
inline constexpr const char* defaultUrl = "https://api.anthropic.com/v1/messages";
inline constexpr const char* environmentVariable = "VELMORA_API_URL";
inline constexpr const char* settingsKey = "apiUrl";

struct Endpoint
{
    juce::String url;   // empty when refused
    juce::String error; // why it was refused
};

/** The endpoint in force, from the environment, then the settings value, then the default. */
Endpoint resolve (const juce::String& settingsValue);

/** Checks one URL: https://host[:port]/path, or http:// to 127.0.0.1, ::1 or localhost. */
Endpoint check (const juce::String& url);
} // namespace apiendpoint
