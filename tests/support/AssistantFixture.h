#pragma once

#include "core/UserFolder.h"
#include "plugin/PluginProcessor.h"
#include "support/FakeMessagesApi.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

/** A processor whose assistant has a key and talks to a FakeMessagesApi on loopback. */
struct AssistantFixture : ::testing::Test
{
    static constexpr const char* testKey = "sk-ant-test-0123456789";

    ScopedEnvironment noEnvironmentKey{ "ANTHROPIC_API_KEY", {} };
    std::optional<ScopedEnvironment> apiUrl;
    std::optional<FakeMessagesApi> server;
    VelmoraProcessor processor;
    ClaudeAssistant& assistant = processor.assistant;

    void SetUp() override
    {
        // Each test starts without user presets: saves never replace one, so leftovers would rename them.
        ASSERT_TRUE (userfolder::presets().getFullPathName().startsWith (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()));
        userfolder::presets().deleteRecursively();
        assistant.setApiKey (testKey);
    }

    /** Starts a server with these responses and points the assistant at it. */
    void serve (const juce::Array<juce::var>& script, bool tls = false)
    {
        apiUrl.reset();
        server.reset();
        server.emplace (juce::var (script), tls);
        ASSERT_TRUE (server->isRunning()) << "the loopback API server did not start";
        apiUrl.emplace ("VELMORA_API_URL", server->url());
    }

    /** Sends a line and runs the message loop until its reply is handled. */
    void sendAndWait (const juce::String& line, double seconds = 20.0)
    {
        assistant.send (line);
        runUntil ([this] { return ! assistant.busy; }, seconds);
    }

    template <typename Condition> static bool runUntil (Condition done, double seconds)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
        while (! done())
        {
            if (juce::Time::getMillisecondCounterHiRes() > deadline)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        return true;
    }

    /** Lets glides and delayed saves run out. */
    void settle()
    {
        runUntil ([this] { return ! processor.animator.isAnimating() && assistant.getPendingSaves() == 0; },
                  10.0);
    }

    /** Every parameter's plain value, to show what a reply changed. */
    std::map<juce::String, float> snapshot() const
    {
        std::map<juce::String, float> values;
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());
        return values;
    }

    float plain (const juce::String& id) const
    {
        auto* p = processor.parameters.getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    ClaudeAssistant::Message lastMessage() const
    {
        return assistant.messages.empty() ? ClaudeAssistant::Message{} : assistant.messages.back();
    }
};

/** Builds a JSON object from (name, value) pairs in order. */
inline juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        o->setProperty (name, value);
    return juce::var (o);
}
