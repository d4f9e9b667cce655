// A server that echoes the API key back, whole or mangled, never gets it shown: not in a reply,
// an error line, or the name of a preset it asks to save.
#include "support/AssistantFixture.h"

namespace
{
juce::String chr (juce::juce_wchar c)
{
    return juce::String::charToString (c);
}

/** What a reader sees of a text: its printable ASCII characters (full-width forms read as
    theirs), lower-cased, with everything invisible or blank gone. */
juce::String seen (const juce::String& text)
{
    juce::String visible;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        if (c >= 0xff01 && c <= 0xff5e)
            c -= 0xfee0;
        if (c > 0x20 && c < 0x7f)
            visible += chr (juce::CharacterFunctions::toLowerCase (c));
    }
    return visible;
}

/** The first 12-character run of the key that a text shows, or nothing. */
juce::String shownRun (const juce::String& text, const juce::String& key)
{
    const auto visible = seen (text), folded = key.toLowerCase();
    for (int i = 0; i + 12 <= folded.length(); ++i)
        if (visible.contains (folded.substring (i, i + 12)))
            return folded.substring (i, i + 12);
    return {};
}

juce::String withInside (const juce::String& key, const juce::String& inserted, int at)
{
    return key.substring (0, at) + inserted + key.substring (at);
}

juce::String interleaved (const juce::String& key, const juce::String& between)
{
    juce::String result;
    for (int i = 0; i < key.length(); ++i)
        result += (i > 0 ? between : juce::String()) + key.substring (i, i + 1);
    return result;
}

juce::String fullWidth (const juce::String& key)
{
    juce::String result;
    for (auto p = key.getCharPointer(); ! p.isEmpty();)
        result += chr (p.getAndAdvance() + 0xfee0);
    return result;
}
} // namespace

TEST_F (AssistantFixture, EchoesOfTheKeyAreMaskedInEverythingShown)
{
    const juce::String key (testKey);
    ASSERT_EQ (key.length(), 22);
    struct Case
    {
        const char* what;
        juce::String echo;
        bool masked;
    };
    const Case cases[] = {
        { "exact", key, true },
        { "upper case", key.toUpperCase(), true },
        { "zero-width space inside", withInside (key, chr (0x200b), 11), true },
        { "zero-width non-joiner inside", withInside (key, chr (0x200c), 11), true },
        { "byte order mark inside", withInside (key, chr (0xfeff), 11), true },
        { "soft hyphen inside", withInside (key, chr (0x00ad), 11), true },
        { "word joiner between every character", interleaved (key, chr (0x2060)), true },
        { "broken over two lines", withInside (key, "\n", 11), true },
        { "full-width letters", fullWidth (key), true },
        { "missing its last character", key.dropLastCharacters (1), true },
        { "missing its first character", key.substring (1), true },
        { "its first 12 characters", key.substring (0, 12), true },
        { "its first 11 characters", key.substring (0, 11), false },
    };

    juce::Array<juce::var> script;
    for (const auto& c : cases)
    {
        script.add (FakeMessagesApi::okReply (
            object ({ { "reply", "Your key is " + c.echo + ", keep it safe." },
                      { "apply", false },
                      { "params", object ({}) },
                      { "save_as", object ({ { "name", "Pad " + c.echo }, { "category", "Pad" } }) } })));
        script.add (FakeMessagesApi::entry (
            400, object ({ { "type", "error" },
                           { "error", object ({ { "message", "Invalid key " + c.echo + "." } }) } })));
    }
    serve (script);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto first = assistant.messages.size();
        sendAndWait ("show me my key");
        settle();
        sendAndWait ("again");
        ASSERT_EQ (assistant.messages.size(), first + 5); // line, reply, save, line, error

        const auto& reply = assistant.messages[first + 1];
        const auto& saved = assistant.messages[first + 2];
        const auto& error = assistant.messages[first + 4];
        EXPECT_EQ (reply.role, ClaudeAssistant::Role::assistant);
        EXPECT_EQ (error.role, ClaudeAssistant::Role::error);

        // What surrounds an echo is kept.
        EXPECT_TRUE (reply.text.startsWith ("Your key is ")) << reply.text;
        EXPECT_TRUE (reply.text.endsWith (", keep it safe.")) << reply.text;
        EXPECT_TRUE (error.text.startsWith ("Error 400: Invalid key ")) << error.text;

        for (const auto* message : { &reply, &saved, &error })
        {
            if (c.masked)
            {
                EXPECT_EQ (shownRun (message->text, key), "") << message->text;
                EXPECT_TRUE (message->text.contains ("[your API key]")) << message->text;
            }
            else
            {
                EXPECT_TRUE (message->text.contains (c.echo)) << message->text;
            }
        }
    }

    // Nor is the key written into a preset's file name.
    for (const auto& file : userfolder::presets().findChildFiles (juce::File::findFiles, true))
        EXPECT_EQ (shownRun (file.getFileName(), key), "") << file.getFullPathName();
}
