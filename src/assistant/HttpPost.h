#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

/** One HTTP POST to the Messages API, on the calling (worker) thread, that another thread can stop
    at any stage: resolving, connecting, the TLS handshake, sending, waiting for headers or reading
    the body.

    What the key's travel needs and the framework's stream cannot promise: plain HTTP (allowed only
    to this computer) never goes through a proxy named in the environment, HTTPS through a proxy
    only ever tunnels, redirects are not followed, the URL is sent as given (its query included),
    only HTTP and HTTPS are spoken, certificates are checked, and the whole exchange has a
    deadline. */
namespace httppost
{
struct Request
{
    juce::String url;
    juce::StringArray headers; ///< "Name: value" lines, sent in this order
    std::string body;
    int connectTimeoutMs = 30000;
    int deadlineMs = 180000;                ///< the whole exchange, from the first byte to the last
    size_t maxReplyBytes = 8 * 1024 * 1024; ///< a longer body is not read further
    /** The status lines, headers and trailers of everything the server sends back (interim
        responses included), together. The library keeps every trailer line it is sent and has no
        limit of its own on them. */
    size_t maxHeaderBytes = 64 * 1024;
};

enum class Outcome
{
    complete,     ///< a whole response arrived (any status)
    tooLarge,     ///< past maxReplyBytes or maxHeaderBytes; `status` is set, `body` empty
    noConnection, ///< could not connect, or the connection broke (also a body cut short)
    timedOut,     ///< the deadline passed
    cancelled     ///< stop() was called
};

struct Response
{
    Outcome outcome = Outcome::noConnection;
    int status = 0;
    std::string body; ///< the raw bytes
};

/** Shared between the thread running post() and the one that may stop it. */
class Control
{
public:
    Control();
    ~Control();

    /** Stops the exchange in flight, or the next one before it starts; returns at once. */
    void stop();
    bool isStopped() const noexcept { return stopped.load(); }

    /** Lets a stopped control run a new exchange. */
    void reset() noexcept { stopped = false; }

private:
    friend Response post (const Request&, Control&);

    std::atomic<bool> stopped{ false };
    std::mutex lock;         // guards `waiting`
    void* waiting = nullptr; // the transfer's multi handle while post() waits on it
};

/** Runs the exchange; blocks until it completes, fails, times out or is stopped. */
Response post (const Request& request, Control& control);
} // namespace httppost
