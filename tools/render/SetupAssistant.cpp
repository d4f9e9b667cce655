// --ask, --chat-mode, --ask-timeout and --store-api-key: the sound designer from the command line.
#include "Setup.h"

#include "plugin/PluginProcessor.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace
{
const char* roleName (ClaudeAssistant::Role role)
{
    switch (role)
    {
    case ClaudeAssistant::Role::user:
        return "user";
    case ClaudeAssistant::Role::assistant:
        return "assistant";
    case ClaudeAssistant::Role::error:
        break;
    }
    return "error";
}

/** Runs the message loop until `done` or the deadline; false on timeout. */
template <typename Condition> bool runMessagesUntil (Condition done, double seconds)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    return true;
}
} // namespace

void storeApiKeyOption (VelmoraProcessor& processor, const RenderOptions& options)
{
    if (! options.storeApiKey)
        return;

    std::string key;
    std::getline (std::cin, key);
    const auto trimmed = juce::String::fromUTF8 (key.c_str()).trim();
    if (trimmed.isEmpty())
        throw RenderError ("--store-api-key: no key on standard input");

    processor.assistant.setApiKey (trimmed);
    if (processor.assistant.getApiKey() != trimmed)
        throw RenderError ("--store-api-key: cannot write " +
                           ClaudeAssistant::getSettingsFile().getFullPathName().toStdString());
    std::fprintf (stderr, "API key stored in %s (readable by you only)\n",
                  ClaudeAssistant::getSettingsFile().getFullPathName().toRawUTF8());
}

bool runAssistantOptions (VelmoraProcessor& processor, const RenderOptions& options)
{
    if (options.asks.empty())
        return true;

    auto& assistant = processor.assistant;
    assistant.mode = options.chatMode;
    // Lines from before the first request (a settings file that could not be read) are notices.
    size_t printed = assistant.messages.size();
    for (size_t i = 0; i < printed; ++i)
        std::fprintf (stderr, "velmora-render: %s\n", assistant.messages[i].text.toRawUTF8());
    bool failed = false;

    auto printNew = [&]
    {
        for (; printed < assistant.messages.size(); ++printed)
        {
            const auto& message = assistant.messages[printed];
            failed = failed || message.role == ClaudeAssistant::Role::error;
            // Later lines of a message are indented, so no text can pass for a line of its own.
            std::printf ("%s: %s\n", roleName (message.role),
                         message.text.replace ("\n", "\n  ").toRawUTF8());
        }
        std::fflush (stdout);
    };

    for (const auto& line : options.asks)
    {
        assistant.send (line);
        printNew();
        if (! runMessagesUntil ([&] { return ! assistant.busy; }, options.askTimeout))
        {
            std::printf ("error: no reply within %g s\n", options.askTimeout);
            return false;
        }
        printNew();
        if (failed)
            return false;
    }

    // Glides take 900 ms and a requested save follows 1100 ms after its sound was applied.
    runMessagesUntil ([&] { return ! processor.animator.isAnimating() && assistant.getPendingSaves() == 0; },
                      10.0);
    printNew();
    return ! failed;
}
