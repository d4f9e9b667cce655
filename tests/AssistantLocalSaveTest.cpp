// The local "save ..." command: parsed on the spot, no request, no key needed.
#include "support/AssistantFixture.h"

#include "core/UserFolder.h"

TEST_F (AssistantFixture, LocalSaveCommandParsesNameAndCategory)
{
    struct Case
    {
        const char* line;
        const char* name; // nullptr: "My Sound " and the time
        const char* category;
    };
    const Case cases[] = {
        { "save as Night Drive in Bass", "Night Drive", "Bass" },
        { "save it", "it", "" },
        { "save as Foo in space", "Foo in space", "" },
        { "save \"\"", nullptr, "" },
        { "save the current sound as Night Drive", "Night Drive", "" },
        { "save as the Night Drive", "the Night Drive", "" },
        { "Save this as \"Deep Sub\" under bass.", "Deep Sub", "Bass" },
        { "SAVE PATCH Glass Keys to Instruments!", "Glass Keys", "Instruments" },
        { "save my lead into the arps", "my lead into the arps", "" },
        { "save wobble as a effect", "wobble", "SFX" },
        { "save drift in ambient textures", "drift", "Soundscape" },
        { "save rise to fx", "rise", "SFX" },
        { "save up in arp land to pads", "up", "Arpeggio" }, // " in " is tried before " to "
        { "save 'Quoted' in seq", "Quoted", "Sequence" },
    };

    std::vector<std::pair<juce::String, juce::String>> saved;
    assistant.onSavePreset = [&] (const juce::String& name, const juce::String& category)
    {
        saved.emplace_back (name, category);
        return std::optional<userpresets::Saved> (userpresets::Saved{ name, category });
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        saved.clear();
        const auto count = assistant.messages.size();
        assistant.send (c.line);

        ASSERT_EQ (saved.size(), 1u);
        if (c.name != nullptr)
            EXPECT_EQ (saved[0].first, c.name);
        else
        {
            EXPECT_TRUE (saved[0].first.startsWith ("My Sound "));
            EXPECT_EQ (saved[0].first.length(), 15);
            EXPECT_TRUE (saved[0].first.substring (9).containsOnly ("0123456789"));
        }
        EXPECT_EQ (saved[0].second, c.category);

        ASSERT_EQ (assistant.messages.size(), count + 2);
        EXPECT_EQ (assistant.messages[count].text, juce::String (c.line).trim());
        const auto where =
            juce::String (c.category).isEmpty() ? juce::String() : " in " + juce::String (c.category);
        EXPECT_EQ (lastMessage().text, "Saved \"" + saved[0].first + "\"" + where +
                                           ". Find it under that tab, marked with a star.");
        EXPECT_FALSE (assistant.busy);
    }
    EXPECT_TRUE (assistant.history.isEmpty());
}

TEST_F (AssistantFixture, LocalSaveWritesThePresetOrSaysItCouldNot)
{
    const ScopedEnvironment noKey ("ANTHROPIC_API_KEY", {});
    assistant.setApiKey ("");
    assistant.send ("save as Night Drive in Bass");
    EXPECT_EQ (lastMessage().text,
               "Saved \"Night Drive\" in Bass. Find it under that tab, marked with a star.");
    EXPECT_EQ (userfolder::presets()
                   .getChildFile ("Bass")
                   .findChildFiles (juce::File::findFiles, false, "Night Drive*")
                   .size(),
               1);
    EXPECT_EQ (processor.getPresetNameAndCategory().first, "Night Drive");

    assistant.onSavePreset = [] (const juce::String&, const juce::String&)
    { return std::optional<userpresets::Saved>(); };
    assistant.send ("save whatever");
    EXPECT_EQ (lastMessage().role, ClaudeAssistant::Role::error);
    EXPECT_EQ (lastMessage().text, "Couldn't save the preset. Check the name and try again.");

    // In drum mode the line is an ordinary request, which needs a key.
    assistant.mode = ClaudeAssistant::Mode::drum;
    const auto count = assistant.messages.size();
    assistant.send ("save this groove");
    ASSERT_EQ (assistant.messages.size(), count + 1);
    EXPECT_EQ (lastMessage().text, "Add your Anthropic API key first (gear icon, top right).");
}
