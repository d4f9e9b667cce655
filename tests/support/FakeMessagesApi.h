#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/** A real HTTP server on loopback that speaks the Messages API's wire format, run as a child
    process (messages_api_server.py). It answers from a script of responses and records every
    request it receives. */
class FakeMessagesApi
{
public:
    struct Request
    {
        juce::String method, path, body;
        std::vector<std::pair<juce::String, juce::String>> headers; // in the order received
        juce::var json() const { return juce::JSON::parse (body); }
    };

    /** `script` is a JSON array of responses (see the script's header). `tls` serves HTTPS with a
        freshly made self-signed certificate. */
    explicit FakeMessagesApi (const juce::var& script, bool tls = false);
    ~FakeMessagesApi();

    bool isRunning() const { return port > 0; }
    juce::String url() const;
    std::vector<Request> requests() const;

    /** For each "endless_trailer" response that has ended, the trailer bytes the server sent. */
    std::vector<juce::int64> endlessTrailerBytes() const;

    /** A 200 reply whose single text block carries `replyObject` as JSON text. */
    static juce::var okReply (const juce::var& replyObject, const juce::String& stopReason = "end_turn");

    /** A response entry: status and a JSON body, or status and a raw text body. */
    static juce::var entry (int status, const juce::var& json);
    static juce::var rawEntry (int status, const juce::String& body);

private:
    juce::File folder;
    juce::ChildProcess process;
    int port = 0;
    bool https = false;
};

/** Sets an environment variable for the lifetime of the object, then restores it. */
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* name, const juce::String& value);
    ~ScopedEnvironment();

private:
    juce::String name, previous;
    bool hadPrevious = false;
};
