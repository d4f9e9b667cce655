// A hostile settings.xml: every new instance reads it, so it must never crash, hang or exhaust the
// host, nor read another file. A refused file means no stored key and default settings, one notice,
// and the file left as it was.
#include "support/FakeMessagesApi.h"
#include "support/TestFiles.h"

#include "assistant/PrivateSettings.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
std::string zlibBomb()
{
    juce::MemoryOutputStream packed;
    {
        juce::GZIPCompressorOutputStream zip (packed, 9, juce::GZIPCompressorOutputStream::windowBitsRaw);
        const std::string zeros (1 << 20, '\0');
        for (int i = 0; i < 64; ++i)
            zip.write (zeros.data(), zeros.size());
    }
    return std::string ("CPRP") +
           std::string (static_cast<const char*> (packed.getData()), packed.getDataSize());
}

struct AssistantSettingsFile : ::testing::Test
{
    ScopedEnvironment noEnvironmentKey{ "ANTHROPIC_API_KEY", {} };
    juce::File file = privatesettings::file();
    juce::File folder = createUniqueTempFolder ("velmora-settings");

    void SetUp() override
    {
        ASSERT_TRUE (file.getFullPathName().startsWith (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()));
        file.deleteFile();
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    }

    void TearDown() override
    {
        file.deleteFile();
        folder.deleteRecursively();
    }
};
} // namespace

TEST_F (AssistantSettingsFile, HostileFilesAreRefusedQuicklyAndLeftAsTheyWere)
{
    const auto secret = folder.getChildFile ("secret.txt");
    secret.replaceWithText ("TOP-SECRET-LINE");
    const auto pipe = folder.getChildFile ("pipe");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    const std::string head = "<?xml version=\"1.0\"?>\n";
    const std::string laughs =
        "<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>";
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        { "30 000 nested elements",
          "<PROPERTIES>" + repeated ("<a>", 30000) + repeated ("</a>", 30000) + "</PROPERTIES>" },
        { "a lone UTF-8 lead byte", "<PROPERTIES>\xc3" },
        { "an exponential entity",
          head + laughs + "<PROPERTIES><VALUE name=\"k\" val=\"&d;&d;&d;\"/></PROPERTIES>" },
        { "an external entity naming a file",
          head + "<!DOCTYPE p [<!ENTITY s SYSTEM \"" + secret.getFullPathName().toStdString() +
              "\">]><PROPERTIES><VALUE name=\"apiUrl\" val=\"&s;\"/></PROPERTIES>" },
        { "an external entity naming a FIFO", head + "<!DOCTYPE p [<!ENTITY s SYSTEM \"" +
                                                  pipe.getFullPathName().toStdString() +
                                                  "\">]><PROPERTIES>&s;</PROPERTIES>" },
        { "the binary, compressed form", zlibBomb() },
        { "100 000 values",
          "<PROPERTIES>" + repeated ("<VALUE name=\"k\" val=\"v\"/>", 100000) + "</PROPERTIES>" },
        { "another root", "<KEYS><VALUE name=\"anthropicApiKey\" val=\"sk-ant-x\"/></KEYS>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        chmod (file.getFullPathName().toRawUTF8(), 0644);

        const double start = juce::Time::getMillisecondCounterHiRes();
        VelmoraProcessor processor;
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 2000.0);

        const auto& messages = processor.assistant.messages;
        ASSERT_EQ (messages.size(), 1u) << "one notice";
        EXPECT_EQ (messages[0].role, ClaudeAssistant::Role::error);
        EXPECT_TRUE (messages[0].text.startsWith ("Velmora could not read its settings file") ||
                     messages[0].text.startsWith ("Velmora's settings file is not a settings file"))
            << messages[0].text;
        EXPECT_FALSE (messages[0].text.contains ("TOP-SECRET"));
        EXPECT_EQ (processor.assistant.getApiKey(), "");

        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_TRUE (after == juce::MemoryBlock (c.bytes.data(), c.bytes.size()))
            << "the file is left as it was";
        struct stat info;
        ASSERT_EQ (stat (file.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 0777, 0644u);
    }
}

TEST_F (AssistantSettingsFile, AFifoInItsPlaceIsRefusedWithoutWaiting)
{
    ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);

    // Should the reader block on the FIFO, a writer that never writes releases it after 5 s.
    std::thread unblock (
        [path = file.getFullPathName()]
        {
            juce::Thread::sleep (5000);
            const int fd = open (path.toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close (fd);
        });

    const double start = juce::Time::getMillisecondCounterHiRes();
    {
        VelmoraProcessor processor;
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 2000.0);
        ASSERT_EQ (processor.assistant.messages.size(), 1u);
        EXPECT_TRUE (processor.assistant.messages[0].text.contains ("not a regular file"))
            << processor.assistant.messages[0].text;
    }
    unblock.join();
    struct stat info;
    ASSERT_EQ (lstat (file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
}

TEST_F (AssistantSettingsFile, ReadableFileGivesItsValuesAndNoNotice)
{
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
        "  <VALUE name=\"anthropicApiKey\" val=\"sk-ant-&#x41;bc\"/>\n"
        "  <VALUE name=\"apiUrl\" val=\"http://127.0.0.1:9/v1/messages\"/>\n</PROPERTIES>\n";
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));

    juce::String problem;
    const auto settings = privatesettings::open (&problem);
    EXPECT_EQ (problem, "");
    EXPECT_EQ (settings->getValue ("anthropicApiKey"), "sk-ant-Abc");
    EXPECT_EQ (settings->getValue ("apiUrl"), "http://127.0.0.1:9/v1/messages");

    VelmoraProcessor processor;
    EXPECT_TRUE (processor.assistant.messages.empty());
    EXPECT_EQ (processor.assistant.getApiKey(), "sk-ant-Abc");
}
