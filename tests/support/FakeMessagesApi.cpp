/*
 * Starts a loopback Python server in a private temporary folder, hands it a JSON script of
 * responses, and reads back the files written there: its port, a JSON-lines request log and a
 * trailer log. The constructor writes script.json, can make a one-day self-signed certificate with
 * openssl, starts the server and polls for the port file. If any step fails, the port stays 0 and
 * isRunning is false. The static helpers build script entries, and ScopedEnvironment sets one
 * environment variable and restores it afterwards.
 */
#include "support/FakeMessagesApi.h"

#include "support/TestFiles.h"

#include <cstdlib>

namespace
{
juce::String serverScript()
{
    return juce::File (VELMORA_TEST_SUPPORT_DIR).getChildFile ("messages_api_server.py").getFullPathName();
}
} // namespace

FakeMessagesApi::FakeMessagesApi (const juce::var& script, bool tls) : https (tls)
{
    // Every file the server reads or writes lives here, so the destructor can remove it all at
    // once.
    folder = createUniqueTempFolder ("velmora-api");
    if (! folder.isDirectory())
        return;

    const auto scriptFile = folder.getChildFile ("script.json");
    scriptFile.replaceWithText (juce::JSON::toString (script, true));
    const auto portFile = folder.getChildFile ("port");

    juce::StringArray command{ "/usr/bin/python3",
                               serverScript(),
                               "--script",
                               scriptFile.getFullPathName(),
                               "--log",
                               folder.getChildFile ("requests.jsonl").getFullPathName(),
                               "--port-file",
                               portFile.getFullPathName() };
    if (tls)
    {
        const auto cert = folder.getChildFile ("cert.pem"), key = folder.getChildFile ("key.pem");
        juce::ChildProcess openssl;
        if (! openssl.start (juce::StringArray{ "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                                "-subj", "/CN=127.0.0.1", "-days", "1", "-keyout",
                                                key.getFullPathName(), "-out", cert.getFullPathName() }))
            return;
        // Output is drained before the wait so the child cannot stall on a full pipe; the wait
        // gives up after 30 seconds.
        openssl.readAllProcessOutput();
        openssl.waitForProcessToFinish (30000);
        command.addArray ({ "--tls", cert.getFullPathName(), key.getFullPathName() });
    }

    if (! process.start (command, 0))
        return;

    // Polls at most 500 times, sleeping 10 ms while the file is absent: about five seconds before
    // giving up with port 0.
    for (int i = 0; i < 500 && port == 0; ++i)
    {
        if (portFile.existsAsFile())
            port = portFile.loadFileAsString().getIntValue();
        else
            juce::Thread::sleep (10);
    }
}

FakeMessagesApi::~FakeMessagesApi()
{
    // The server is stopped before its folder, logs included, is deleted.
    process.kill();
    folder.deleteRecursively();
}

juce::String FakeMessagesApi::url() const
{
    return juce::String (https ? "https" : "http") + "://127.0.0.1:" + juce::String (port) + "/v1/messages";
}

std::vector<FakeMessagesApi::Request> FakeMessagesApi::requests() const
{
    std::vector<Request> result;
    juce::StringArray lines;
    // Expects one JSON object per line, with headers as two-element name and value arrays; lines
    // that do not parse to an object are skipped.
    lines.addLines (folder.getChildFile ("requests.jsonl").loadFileAsString());
    for (const auto& line : lines)
    {
        const auto record = juce::JSON::parse (line);
        if (! record.isObject())
            continue;
        Request r;
        r.method = record["method"];
        r.path = record["path"];
        r.body = record["body"];
        if (const auto* headers = record["headers"].getArray())
            for (const auto& h : *headers)
                r.headers.emplace_back (h[0].toString(), h[1].toString());
        result.push_back (std::move (r));
    }
    return result;
}

std::vector<juce::int64> FakeMessagesApi::endlessTrailerBytes() const
{
    juce::StringArray lines;
    // A missing log reads as empty text and gives an empty vector; each remaining line is one byte
    // count.
    lines.addLines (folder.getChildFile ("requests.jsonl.trailer").loadFileAsString());
    lines.removeEmptyStrings();
    std::vector<juce::int64> result;
    for (const auto& line : lines)
        result.push_back (line.getLargeIntValue());
    return result;
}

juce::var FakeMessagesApi::okReply (const juce::var& replyObject, const juce::String& stopReason)
{
    auto* block = new juce::DynamicObject();
    block->setProperty ("type", "text");
    // The reply is serialised to text, so a client must parse the block's text to get the object
    // back.
    block->setProperty ("text", juce::JSON::toString (replyObject, true));
    auto* body = new juce::DynamicObject();
    body->setProperty ("id", "msg_test");
    body->setProperty ("type", "message");
    body->setProperty ("role", "assistant");
    body->setProperty ("content", juce::Array<juce::var>{ juce::var (block) });
    body->setProperty ("stop_reason", stopReason);
    return entry (200, juce::var (body));
}

juce::var FakeMessagesApi::entry (int status, const juce::var& json)
{
    auto* e = new juce::DynamicObject();
    e->setProperty ("status", status);
    e->setProperty ("json", json);
    return juce::var (e);
}

juce::var FakeMessagesApi::rawEntry (int status, const juce::String& body)
{
    auto* e = new juce::DynamicObject();
    e->setProperty ("status", status);
    e->setProperty ("body", body);
    return juce::var (e);
}

ScopedEnvironment::ScopedEnvironment (const char* variable, const juce::String& value) : name (variable)
{
    // The old value is kept for the destructor. An empty value unsets the variable rather than
    // setting it empty.
    if (const char* old = std::getenv (variable))
    {
        hadPrevious = true;
        previous = juce::String::fromUTF8 (old);
    }
    if (value.isEmpty())
        unsetenv (variable);
    else
        setenv (variable, value.toRawUTF8(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (hadPrevious)
        setenv (name.toRawUTF8(), previous.toRawUTF8(), 1);
    else
        unsetenv (name.toRawUTF8());
}
