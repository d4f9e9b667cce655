// The chat panel: what a typed line, a chip or a click does, what the panel shows for the
// assistant's state, and that the conversation is painted.
#include "support/AssistantFixture.h"
#include "support/UiEvents.h"

#include "ui/ChatPanel.h"
#include "ui/Theme.h"

namespace
{
juce::var textReply (const juce::String& text)
{
    return FakeMessagesApi::okReply (
        object ({ { "reply", text },
                  { "apply", false },
                  { "params", object ({}) },
                  { "save_as", object ({ { "name", "" }, { "category", "none" } }) } }));
}

juce::StringArray chipLabels (const ChatPanel& panel)
{
    juce::StringArray labels;
    for (auto* chip : panel.chips)
        labels.add (chip->getButtonText());
    return labels;
}

/** The last user line the server received. */
juce::String lastUserLine (const FakeMessagesApi& server)
{
    const auto requests = server.requests();
    if (requests.empty())
        return {};
    const auto messages = requests.back().json()["messages"];
    const auto content = messages[messages.size() - 1]["content"];
    return content.isString() ? content.toString() : juce::JSON::toString (content);
}
} // namespace

struct ChatPanelTest : AssistantFixture
{
    int settingsOpened = 0;
    std::optional<ChatPanel> panel;

    void SetUp() override
    {
        AssistantFixture::SetUp();
        panel.emplace (assistant, [this] { ++settingsOpened; });
        panel->setSize (392, 696);
    }

    void TearDown() override { panel.reset(); }

    void typeAndReturn (const juce::String& text)
    {
        panel->input.setText (text, false);
        panel->input.onReturnKey();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // the assistant's broadcast is posted
    }

    bool waitIdle()
    {
        return runUntil ([this] { return ! assistant.busy; }, 20.0);
    }
};

TEST_F (ChatPanelTest, SubmitRules)
{
    // Slow enough that the request is still running when the line has been sent.
    auto reply = textReply ("Sure.");
    reply.getDynamicObject()->setProperty ("delay", 0.3);
    serve ({ reply });

    // Empty and blank lines send nothing.
    typeAndReturn ("   ");
    EXPECT_TRUE (assistant.messages.empty());
    EXPECT_FALSE (assistant.busy);

    // A line is sent, shown as a user bubble and the input is cleared.
    typeAndReturn ("a warm pad");
    EXPECT_TRUE (assistant.busy);
    EXPECT_TRUE (panel->input.isEmpty());
    ASSERT_TRUE (waitIdle());
    ASSERT_EQ (assistant.messages.size(), 2u);
    EXPECT_EQ (assistant.messages[0].text, "a warm pad");
    EXPECT_EQ (lastUserLine (*server).contains ("a warm pad"), true);
    EXPECT_EQ (settingsOpened, 0);
}

TEST_F (ChatPanelTest, WhileBusyNothingIsSentAndControlsAreDisabled)
{
    serve ({ juce::JSON::parse (R"({"status": 200, "delay": 1.0, "body": "{}"})") });

    typeAndReturn ("first line");
    ASSERT_TRUE (assistant.busy);
    EXPECT_FALSE (panel->sendButton.isEnabled());
    for (auto* chip : panel->chips)
        EXPECT_FALSE (chip->isEnabled()) << chip->getButtonText();
    EXPECT_TRUE (panel->newChatButton.isEnabled());

    // Return, Send, a chip and "New chat" change nothing while the request runs.
    typeAndReturn ("second line");
    panel->sendButton.onClick();
    uievents::click (panel->chips[0]);
    panel->newChatButton.onClick();
    EXPECT_EQ (panel->input.getText(), "second line");
    ASSERT_EQ (assistant.messages.size(), 1u);

    // The typing indicator adds 40 to the list.
    const int busyHeight = panel->contentHeight (panel->messageList.getWidth());

    ASSERT_TRUE (waitIdle());
    EXPECT_EQ (server->requests().size(), 1u);
    EXPECT_TRUE (panel->sendButton.isEnabled());
    for (auto* chip : panel->chips)
        EXPECT_TRUE (chip->isEnabled());

    assistant.messages.pop_back(); // back to the single user line
    EXPECT_EQ (busyHeight - panel->contentHeight (panel->messageList.getWidth()), 40);
}

TEST_F (ChatPanelTest, WithoutAKeyTheSettingsOpenExceptForLocalSaves)
{
    assistant.setApiKey ({});
    serve ({ textReply ("never used") });

    typeAndReturn ("a deep bass");
    EXPECT_EQ (settingsOpened, 1);
    EXPECT_EQ (panel->input.getText(), "a deep bass");
    EXPECT_TRUE (assistant.messages.empty());

    // The greeting tells the user where the key goes; the welcome card says what the panel does
    // and what is sent where, and its button opens the settings.
    EXPECT_EQ (panel->getGreeting(),
               "To start, add your Anthropic API key with the gear icon at the top right.");
    ASSERT_TRUE (panel->addKeyButton.isVisible());
    EXPECT_TRUE (panel->messageList.getLocalBounds().contains (panel->addKeyButton.getBounds()));
    EXPECT_TRUE (ChatPanel::privacyText.contains ("current sound or groove"));
    panel->addKeyButton.onClick();
    EXPECT_EQ (settingsOpened, 2);
    const auto card = uievents::snapshot (panel->messageList);
    EXPECT_EQ (card.getPixelAt (8, 60), theme::track);

    // The local save command works without a key; the conversation replaces the welcome card.
    typeAndReturn ("Save as Night Drive in Bass");
    EXPECT_EQ (settingsOpened, 2);
    EXPECT_FALSE (assistant.messages.empty());
    EXPECT_TRUE (server->requests().empty());
    EXPECT_FALSE (panel->addKeyButton.isVisible());
}

TEST_F (ChatPanelTest, ChipsPerModeAndWhatTheySubmit)
{
    EXPECT_EQ (chipLabels (*panel), juce::StringArray ({ "Punchy bass", "Rhythmic arp", "Dark soundscape",
                                                         "Surprise me", "Save sound" }));
    for (auto* chip : panel->chips)
        EXPECT_EQ (chip->getHeight(), 24);

    // "Save sound" prepares the command and sends nothing.
    uievents::click (panel->chips[4]);
    EXPECT_EQ (panel->input.getText(), "save as ");
    EXPECT_TRUE (assistant.messages.empty());

    panel->setDrumMode (true);
    EXPECT_EQ (assistant.mode, ClaudeAssistant::Mode::drum);
    EXPECT_EQ (chipLabels (*panel), juce::StringArray ({ "Trap 4 bars", "Boom bap 2 bars", "Pop groove",
                                                         "House 4 bars", "Add a fill" }));

    // A chip submits its own line and clears what was typed.
    serve ({ textReply ("Here is a trap beat.") });
    uievents::click (panel->chips[0]);
    EXPECT_TRUE (panel->input.isEmpty());
    ASSERT_TRUE (waitIdle());
    EXPECT_EQ (assistant.messages.front().text, "Make a 4 bar trap beat with hi-hat rolls.");
    EXPECT_TRUE (lastUserLine (*server).contains ("Make a 4 bar trap beat with hi-hat rolls."));
}

TEST_F (ChatPanelTest, SwitchingModesKeepsTheConversation)
{
    serve ({ textReply ("A bright lead.") });
    typeAndReturn ("bright lead");
    ASSERT_TRUE (waitIdle());
    const auto before = assistant.messages.size();

    panel->setDrumMode (true);
    EXPECT_EQ (assistant.messages.size(), before);
    EXPECT_EQ (panel->getTitle(), "Claude Groove Designer");
    EXPECT_EQ (panel->getSubtitle(), "Ask for a style and how many bars");
    EXPECT_EQ (panel->input.getTextToShowWhenEmpty(), "Describe a groove... e.g. 2 bar lo-fi beat, swung");
    EXPECT_TRUE (panel->getGreeting().startsWith ("Ask for a groove with a style and length"));

    panel->setDrumMode (false);
    EXPECT_EQ (assistant.mode, ClaudeAssistant::Mode::synth);
    EXPECT_EQ (panel->getTitle(), "Claude Sound Designer");
    EXPECT_EQ (panel->input.getTextToShowWhenEmpty(), "Describe a sound... e.g. dreamy 80s pad");
    EXPECT_TRUE (panel->getGreeting().startsWith ("Hi! Tell me what you want to hear"));
}

TEST_F (ChatPanelTest, ListHeightWrappingAndScrolling)
{
    // An empty conversation: 98 high (138 while busy), or the viewport height when that is larger.
    EXPECT_EQ (panel->contentHeight (300), 98);
    EXPECT_EQ (panel->messageList.getHeight(), juce::jmax (98, panel->viewport.getHeight()));
    assistant.busy = true;
    EXPECT_EQ (panel->contentHeight (300), 138);
    assistant.busy = false;

    juce::String longReply;
    for (int i = 0; i < 60; ++i)
        longReply << "word" << i << " ";
    serve ({ textReply (longReply) });
    for (int i = 0; i < 4; ++i)
    {
        typeAndReturn ("line " + juce::String (i));
        ASSERT_TRUE (waitIdle());
    }

    const int listHeight = panel->messageList.getHeight();
    ASSERT_GT (listHeight, panel->viewport.getHeight());
    EXPECT_EQ (panel->viewport.getViewPositionY(), listHeight - panel->viewport.getHeight());

    // A reply that came while the panel had the drum page's height stays in view when the panel
    // gets the synth page's height back.
    panel->setSize (392, 820);
    typeAndReturn ("one more");
    ASSERT_TRUE (waitIdle());
    panel->setSize (392, 696);
    EXPECT_EQ (panel->viewport.getViewPositionY(),
               panel->messageList.getHeight() - panel->viewport.getHeight());

    // The long replies wrap inside 0.85 x width - 20: no assistant-coloured pixel past that plus 20.
    const auto image = uievents::snapshot (panel->messageList);
    const int limit = juce::roundToInt (ChatPanel::maxTextWidth (image.getWidth()) + 20.0f) + 2 + 1;
    int assistantPixelsBeyond = 0, assistantPixels = 0;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) == theme::track)
                (x > limit ? assistantPixelsBeyond : assistantPixels)++;
    EXPECT_GT (assistantPixels, 0);
    EXPECT_EQ (assistantPixelsBeyond, 0);
}

TEST_F (ChatPanelTest, UserBubbleIsPaintedAtTheRightEdge)
{
    serve ({ textReply ("ok") });
    typeAndReturn ("hi");
    ASSERT_TRUE (waitIdle());

    const auto image = uievents::snapshot (panel->messageList);
    const int w = image.getWidth();
    // The first bubble (the user's) starts at y = 4; its right edge is 2 from the list's edge.
    const auto inside = image.getPixelAt (w - 8, 20);
    const auto outside = image.getPixelAt (w - 1, 20);
    EXPECT_GT (inside.getBlue(), 150) << inside.toDisplayString (true).toStdString();
    EXPECT_GT (inside.getRed(), 60);
    EXPECT_LT (outside.getBlue(), 60) << outside.toDisplayString (true).toStdString();

    // The assistant's bubble sits on the left in the track colour.
    EXPECT_EQ (image.getPixelAt (6, 20 + 44 + 8), theme::track);
}

TEST_F (ChatPanelTest, AFailedExchangeOffersRetryWhichSendsTheLineOnceMore)
{
    serve ({ FakeMessagesApi::rawEntry (500, ""), textReply ("Here it is.") });
    typeAndReturn ("a glassy bell");
    ASSERT_TRUE (waitIdle());
    ASSERT_TRUE (assistant.canRetry());
    panel->resized();

    const auto& bubbles = panel->bubblesFor (panel->messageList.getWidth());
    ASSERT_EQ (bubbles.size(), 2u);
    EXPECT_FALSE (bubbles[0].retry); // the user's line
    ASSERT_TRUE (bubbles[1].retry);
    const auto link = bubbles[1].linkBounds.getCentre().toInt();
    uievents::drag (panel->messageList, link, { link });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_TRUE (waitIdle());

    // Exactly one more request, for the same line; the answer ends the conversation, no Retry left.
    EXPECT_EQ (server->requests().size(), 2u);
    EXPECT_TRUE (lastUserLine (*server).endsWith ("a glassy bell"));
    ASSERT_EQ (assistant.messages.size(), 4u);
    EXPECT_EQ (assistant.messages[2].text, "a glassy bell");
    EXPECT_EQ (assistant.messages.back().text, "Here it is.");
    EXPECT_FALSE (assistant.canRetry());
    panel->resized();
    for (const auto& bubble : panel->bubblesFor (panel->messageList.getWidth()))
        EXPECT_FALSE (bubble.retry);

    // A stopped exchange is the user's own doing: nothing to retry.
    assistant.messages.push_back ({ ClaudeAssistant::Role::error, "Stopped. Nothing was changed." });
    EXPECT_FALSE (assistant.canRetry());
}
