/*
 * Runs one blocking HTTP POST through libcurl's multi interface, so that another thread can
 * interrupt it at any stage. post builds an easy handle with the request's headers and transport
 * options, attaches a Transfer that caps body and header bytes and checks the Control's stop flag,
 * then alternates perform and a 250 ms poll until the transfer finishes, fails or is stopped.
 * Control::stop sets the flag and wakes that poll through the multi handle that post publishes in
 * `waiting` under the mutex and clears under the same mutex before the handle goes away. The
 * Outcome comes from the stop flag, completion, the overflow flag and libcurl's result, in that
 * order of precedence.
 */
#include "assistant/HttpPost.h"

#include <curl/curl.h>

namespace httppost
{
namespace
{
/** libcurl's global set-up is not thread-safe: done once, before any transfer. */
void initialiseCurlOnce()
{
    // A function-local static is initialised once even when several threads make the first call
    // together, so the global set-up runs exactly once.
    static const bool initialised = curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK;
    juce::ignoreUnused (initialised);
}

// The state the callbacks reach through their user pointer; it is a local of post and lives until
// after the handle leaves the multi handle.
struct Transfer
{
    std::string body;
    size_t maxBytes = 0;
    size_t headerBytes = 0, maxHeaderBytes = 0;
    bool overflowed = false;
    const std::atomic<bool>* stopped = nullptr;

    /** Sees every header line, interim responses' and a chunked body's trailers too, so counting
        here bounds what the library stores of them. */
    static size_t header (char*, size_t size, size_t count, void* user)
    {
        auto& self = *static_cast<Transfer*> (user);
        const size_t n = size * count;
        self.headerBytes += n;
        if (self.headerBytes > self.maxHeaderBytes)
        {
            self.overflowed = true;
            return 0; // ends the transfer
        }
        return n;
    }

    static size_t write (char* data, size_t size, size_t count, void* user)
    {
        auto& self = *static_cast<Transfer*> (user);
        const size_t n = size * count;
        // Checked before appending, so the body never grows past maxBytes: with 100 bytes of room
        // a 200-byte chunk is refused whole. Returning a count other than n makes libcurl fail
        // with CURLE_WRITE_ERROR, which post reports as tooLarge only together with `overflowed`.
        if (self.body.size() + n > self.maxBytes)
        {
            self.overflowed = true;
            return 0; // ends the transfer
        }
        self.body.append (data, n);
        return n;
    }

    /** Called at least once a second during every stage, so a stop ends even a stage that
        polls no socket of ours. */
    static int progress (void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // A nonzero return aborts the transfer; `stopped` is set in post before the handle is
        // added, so it is never null here.
        return static_cast<Transfer*> (user)->stopped->load() ? 1 : 0;
    }
};

struct EasyDeleter
{
    void operator() (CURL* h) const { curl_easy_cleanup (h); }
};
struct MultiDeleter
{
    void operator() (CURLM* h) const { curl_multi_cleanup (h); }
};
struct ListDeleter
{
    void operator() (curl_slist* l) const { curl_slist_free_all (l); }
};
} // namespace

Control::Control()
{
    initialiseCurlOnce();
}

Control::~Control() = default;

// The flag is set before the wakeup, so the loop sees it when the poll returns. The lock keeps
// post from clearing `waiting` and destroying the multi handle between the check and the wakeup.
void Control::stop()
{
    stopped = true;
    const std::lock_guard<std::mutex> guard (lock);
    if (waiting != nullptr)
        curl_multi_wakeup (static_cast<CURLM*> (waiting));
}

Response post (const Request& request, Control& control)
{
    initialiseCurlOnce();
    Response response;

    std::unique_ptr<CURL, EasyDeleter> easy (curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi (curl_multi_init());
    if (easy == nullptr || multi == nullptr)
        return response;

    // A request without all its headers (the key among them) is never sent.
    std::unique_ptr<curl_slist, ListDeleter> headers;
    for (const auto& line : request.headers)
    {
        // When the list is not empty, curl_slist_append returns the same head it was given, so
        // resetting without releasing first would free the list just extended. On failure the old
        // list stays owned and is freed on return.
        auto* longer = curl_slist_append (headers.get(), line.toRawUTF8());
        if (longer == nullptr)
            return response;
        headers.release();
        headers.reset (longer);
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    if (auto* longer = curl_slist_append (headers.get(), "Expect:"); longer != nullptr)
    {
        headers.release();
        headers.reset (longer);
    }

    Transfer transfer;
    transfer.maxBytes = request.maxReplyBytes;
    transfer.maxHeaderBytes = request.maxHeaderBytes;
    transfer.stopped = &control.stopped;

    const bool plainHttp = request.url.startsWithIgnoreCase ("http://");
    auto* h = easy.get();
    curl_easy_setopt (h, CURLOPT_URL, request.url.toRawUTF8());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt (h, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt (h, CURLOPT_PROTOCOLS, (long) (CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // Keeps libcurl from using signals, which a worker thread in a multithreaded process must
    // avoid.
    curl_easy_setopt (h, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // A stopped transfer does not wait for a name lookup still running on the resolver's thread.
    curl_easy_setopt (h, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt (h, CURLOPT_FOLLOWLOCATION, 0L); // a redirect would carry the key elsewhere
    curl_easy_setopt (h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt (h, CURLOPT_SSL_VERIFYHOST, 2L);
    // The key travels in clear text only to this computer: never through a proxy.
    if (plainHttp)
        curl_easy_setopt (h, CURLOPT_NOPROXY, "*");
    // Any proxy libcurl does use is reached by a CONNECT tunnel, so HTTPS stays end to end.
    curl_easy_setopt (h, CURLOPT_HTTPPROXYTUNNEL, 1L);
    curl_easy_setopt (h, CURLOPT_CONNECTTIMEOUT_MS, (long) request.connectTimeoutMs);
    curl_easy_setopt (h, CURLOPT_TIMEOUT_MS, (long) request.deadlineMs);
    curl_easy_setopt (h, CURLOPT_USERAGENT, "Velmora/" VELMORA_VERSION_STRING);
    curl_easy_setopt (h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt (h, CURLOPT_POST, 1L);
    // libcurl does not copy this buffer; `request` outlives the whole transfer because post blocks
    // until it ends.
    curl_easy_setopt (h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt (h, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) request.body.size());
    curl_easy_setopt (h, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt (h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt (h, CURLOPT_HEADERFUNCTION, &Transfer::header);
    curl_easy_setopt (h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt (h, CURLOPT_XFERINFOFUNCTION, &Transfer::progress);
    curl_easy_setopt (h, CURLOPT_XFERINFODATA, &transfer);
    // Without this the progress callback is never called and a stop would only be noticed between
    // polls.
    curl_easy_setopt (h, CURLOPT_NOPROGRESS, 0L);

    if (curl_multi_add_handle (multi.get(), h) != CURLM_OK)
        return response;

    {
        // Published so that stop can wake the poll below.
        const std::lock_guard<std::mutex> guard (control.lock);
        control.waiting = multi.get();
    }

    const double started = juce::Time::getMillisecondCounterHiRes();
    CURLcode result = CURLE_OK;
    bool done = false;
    while (! done && ! control.isStopped())
    {
        int running = 0;
        if (curl_multi_perform (multi.get(), &running) != CURLM_OK)
            break;

        int queued = 0;
        // Drains every queued message; only the completion of this handle ends the loop.
        while (auto* message = curl_multi_info_read (multi.get(), &queued))
        {
            if (message->msg == CURLMSG_DONE && message->easy_handle == h)
            {
                result = message->data.result;
                done = true;
            }
        }
        // Waits at most 250 ms for socket activity; a stop cuts the wait short through
        // curl_multi_wakeup.
        if (! done && running > 0 && ! control.isStopped())
        {
            if (curl_multi_poll (multi.get(), nullptr, 0, 250, nullptr) != CURLM_OK)
                break;
        }
        else if (! done && running == 0)
            break;
    }

    {
        const std::lock_guard<std::mutex> guard (control.lock);
        // Cleared before the handle is removed and freed, so a later stop never wakes a destroyed
        // handle.
        control.waiting = nullptr;
    }
    curl_multi_remove_handle (multi.get(), h);

    long status = 0;
    curl_easy_getinfo (h, CURLINFO_RESPONSE_CODE, &status);

    // A stop wins even over a transfer that completed in the same pass.
    if (control.isStopped())
        response.outcome = Outcome::cancelled;
    else if (! done)
        response.outcome = Outcome::noConnection;
    else if (result == CURLE_OK)
    {
        response.outcome = Outcome::complete;
        response.status = (int) status;
        response.body = std::move (transfer.body);
    }
    else if (result == CURLE_WRITE_ERROR && transfer.overflowed)
    {
        response.outcome = Outcome::tooLarge;
        response.status = (int) status;
    }
    else if (result == CURLE_OPERATION_TIMEDOUT &&
             juce::Time::getMillisecondCounterHiRes() - started >= request.deadlineMs - 20.0)
        response.outcome = Outcome::timedOut;
    else
        response.outcome = Outcome::noConnection;
    return response;
}
} // namespace httppost
