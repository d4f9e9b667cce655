// The assistant's key, endpoint and lifetime: where the key lives and who may read it, which
// addresses it may travel to, and what happens to a reply nobody waits for any more.
#include "support/AssistantFixture.h"

#include "assistant/ApiEndpoint.h"
#include "assistant/PrivateSettings.h"

#include <sys/stat.h>

namespace
{
int permissionsOf (const juce::File& file)
{
    struct stat info
    {
    };
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 0777) : -1;
}

juce::var quietReply (const juce::String& cutoff)
{
    return FakeMessagesApi::okReply (
        object ({ { "reply", "Done." },
                  { "apply", true },
                  { "params", object ({ { "cutoff", cutoff.getDoubleValue() } }) },
                  { "save_as", object ({ { "name", "" }, { "category", "none" } }) } }));
}

struct CountingListener : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
} // namespace

TEST_F (AssistantFixture, KeyIsStoredOwnerOnlyAndNeverInTheState)
{
    const auto file = ClaudeAssistant::getSettingsFile();
    EXPECT_EQ (permissionsOf (file), 0600);
    EXPECT_TRUE (file.loadFileAsString().contains (testKey));
    EXPECT_EQ (assistant.getApiKey(), testKey);

    assistant.setApiKey ("  sk-ant-other  ");
    EXPECT_EQ (permissionsOf (file), 0600);
    EXPECT_EQ (assistant.getApiKey(), "sk-ant-other");
    for (const auto& f : file.getParentDirectory().findChildFiles (juce::File::findFiles, false))
        EXPECT_TRUE (f == file || ! f.loadFileAsString().contains ("sk-ant-other")) << f.getFullPathName();

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    EXPECT_FALSE (state.toString().contains ("sk-ant")) << "the key must never reach a project";

    // A file left readable by others (an older version, a copy) is narrowed when opened.
    chmod (file.getFullPathName().toRawUTF8(), 0644);
    VelmoraProcessor another;
    EXPECT_EQ (permissionsOf (file), 0600);
    EXPECT_EQ (another.assistant.getApiKey(), "sk-ant-other");
}

TEST_F (AssistantFixture, EnvironmentKeyIsUsedWhenNoneIsStored)
{
    assistant.setApiKey ("");
    EXPECT_EQ (assistant.getApiKey(), "");
    assistant.send ("hello");
    ASSERT_EQ (assistant.messages.size(), 1u);
    EXPECT_EQ (lastMessage().role, ClaudeAssistant::Role::error);
    EXPECT_EQ (lastMessage().text, "Add your Anthropic API key first (gear icon, top right).");
    EXPECT_FALSE (assistant.busy);

    serve ({ quietReply ("500") });
    const ScopedEnvironment environmentKey ("ANTHROPIC_API_KEY", " sk-ant-from-env ");
    EXPECT_EQ (assistant.getApiKey(), "sk-ant-from-env");
    sendAndWait ("hello");
    ASSERT_EQ (server->requests().size(), 1u);
    bool sent = false;
    const auto requests = server->requests(); // a range-for over a temporary's member would dangle
    for (const auto& [name, value] : requests[0].headers)
        sent = sent || (name == "x-api-key" && value == "sk-ant-from-env");
    EXPECT_TRUE (sent);
}

TEST_F (AssistantFixture, EmptyLinesAndLinesWhileBusyChangeNothing)
{
    CountingListener listener;
    assistant.addChangeListener (&listener);
    assistant.send ("   \n\t ");
    runUntil ([] { return false; }, 0.05);
    EXPECT_EQ (listener.count, 0);
    EXPECT_TRUE (assistant.messages.empty());

    serve ({ juce::JSON::parse (R"({"status": 200, "delay": 0.5, "body": "{}"})") });
    assistant.send ("first");
    ASSERT_TRUE (assistant.busy);
    assistant.send ("second");
    assistant.clearConversation();
    EXPECT_EQ (assistant.messages.size(), 1u);
    runUntil ([this] { return ! assistant.busy; }, 10.0);
    EXPECT_EQ (server->requests().size(), 1u);
    assistant.removeChangeListener (&listener);
}

TEST_F (AssistantFixture, ErrorTextsNeverShowTheKey)
{
    serve ({ FakeMessagesApi::entry (
        400, object ({ { "type", "error" },
                       { "error", object ({ { "type", "invalid_request_error" },
                                            { "message",
                                              juce::String ("bad header x-api-key: ") + testKey } }) } })) });
    sendAndWait ("hi");
    EXPECT_TRUE (lastMessage().text.startsWith ("Error 400: bad header x-api-key: ")) << lastMessage().text;
    for (const auto& m : assistant.messages)
        EXPECT_FALSE (m.text.contains (testKey)) << m.text;
}

TEST_F (AssistantFixture, EndpointMustBeHttpsOrLoopback)
{
    struct Case
    {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        { "https://api.anthropic.com/v1/messages", true },
        { "https://gateway.example.com:8443/anthropic/v1/messages", true },
        { "http://127.0.0.1:8080/v1/messages", true },
        { "http://localhost/v1/messages", true },
        { "http://[::1]:9000/v1/messages", true },
        { "http://example.com/v1/messages", false },
        { "http://10.1.2.3:8080/v1/messages", false },
        { "http://127.0.0.1.example.com/v1/messages", false },
        { "http://localhost@example.com/v1/messages", false },
        { "https://user:secret@example.com/v1/messages", false },
        { "ftp://example.com/v1/messages", false },
        { "api.anthropic.com/v1/messages", false },
        { "https:///v1/messages", false },
        { "https://exa mple.com/v1", false },
        { "https://example.com:99999/v1", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (apiendpoint::check (c.url).url.isNotEmpty(), c.accepted) << c.url;

    // A refused address is one error line after the user's, and nothing is sent.
    const ScopedEnvironment url ("VELMORA_API_URL", "http://example.com/v1/messages");
    assistant.send ("hello");
    EXPECT_FALSE (assistant.busy);
    ASSERT_EQ (assistant.messages.size(), 2u);
    EXPECT_EQ (lastMessage().role, ClaudeAssistant::Role::error);
    EXPECT_TRUE (lastMessage().text.contains ("https://")) << lastMessage().text;
}

TEST_F (AssistantFixture, SettingsAddressIsUsedBelowTheEnvironment)
{
    serve ({ quietReply ("700") });
    const auto serverUrl = server->url();
    apiUrl.reset(); // no environment override
    const ScopedEnvironment noUrl ("VELMORA_API_URL", {});

    {
        auto settings = privatesettings::open();
        settings->setValue (apiendpoint::settingsKey, serverUrl);
        ASSERT_TRUE (privatesettings::save (*settings));
    }
    VelmoraProcessor configured;
    configured.assistant.send ("via settings");
    runUntil ([&] { return ! configured.assistant.busy; }, 20.0);
    EXPECT_EQ (server->requests().size(), 1u);
    EXPECT_EQ (configured.assistant.messages.back().text, "Done.");

    auto settings = privatesettings::open();
    settings->removeValue (apiendpoint::settingsKey);
    privatesettings::save (*settings);
}

TEST_F (AssistantFixture, SelfSignedHttpsIsRefused)
{
    serve ({ quietReply ("300") }, true);
    const auto before = snapshot();
    sendAndWait ("over tls");
    EXPECT_EQ (lastMessage().text, "Couldn't reach Claude. Check your internet connection.");
    EXPECT_TRUE (server->requests().empty()) << "the request must not get past the certificate check";
    settle();
    EXPECT_EQ (snapshot(), before);
}

TEST_F (AssistantFixture, ReplyAfterDestructionIsDroppedAndDestructionIsQuick)
{
    // A usable reply that would move the cutoff, answered late.
    serve ({ []
             {
                 auto e = quietReply ("321");
                 e.getDynamicObject()->setProperty ("delay", 2.5);
                 return e;
             }() });

    const auto before = snapshot();
    auto doomed = std::make_unique<ClaudeAssistant> (processor.parameters, processor.animator);
    doomed->drums = &processor.drums;
    doomed->send ("slow one");
    ASSERT_TRUE (doomed->busy);
    runUntil ([this] { return ! server->requests().empty(); }, 5.0);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    doomed.reset();
    const auto took = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_LT (took, 5500.0);

    runUntil ([] { return false; }, 3.0); // the reply's time comes and goes
    settle();
    EXPECT_EQ (snapshot(), before);
}
