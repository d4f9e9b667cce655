#pragma once

#include "assistant/ClaudeAssistant.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The sound designer's card: title, the conversation as bubbles, suggestion chips, the input line
    with Send, and "New chat". It keeps no conversation of its own; it draws the assistant's
    messages and busy flag again whenever the assistant broadcasts a change. */
class ChatPanel : public juce::Component, public juce::ChangeListener
{
public:
    /** Draws the bubbles and the typing indicator; a click on a reply's Undo or Redo link runs it. */
    class MessageList : public juce::Component
    {
    public:
        explicit MessageList (ChatPanel& ownerPanel) : owner (ownerPanel) {}

        void paint (juce::Graphics&) override;
        void mouseUp (const juce::MouseEvent&) override;

        double animationTime = 0.0; // seconds; the editor's timer moves it while busy
        ChatPanel& owner;
    };

    struct Chip
    {
        const char* label;
        const char* line; // null: the chip prepares a save command instead of submitting
    };

    ChatPanel (ClaudeAssistant& assistant, std::function<void()> onOpenSettings);
    ~ChatPanel() override;

    void setDrumMode (bool drums);
    bool isDrumMode() const noexcept { return drumMode; }

    /** Sends a chat line, or opens the settings when no key is stored (the local save command
        needs no key). Empty lines and lines sent while a request runs are ignored. */
    void submit (const juce::String& text);

    void rebuildChips();

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Texts of the current mode. */
    juce::String getTitle() const;
    juce::String getSubtitle() const;
    juce::String getInputHint() const;
    juce::String getGreeting() const;
    bool showsWelcome() const { return assistant.messages.empty() && assistant.getApiKey().isEmpty(); }

    static const std::vector<Chip>& chipsFor (bool drums);

    /** One drawn message: its wrapped text and where its bubble lies in the list. */
    struct Bubble
    {
        ClaudeAssistant::Role role = ClaudeAssistant::Role::user;
        juce::String text;
        int stepId = 0;     // a reply that applied a sound or groove carries an Undo / Redo link
        bool retry = false; // the last line, an error of a failed exchange, carries a Retry link
        juce::TextLayout layout;
        juce::Rectangle<float> bounds, linkBounds;
    };

    /** What a reply's link offers now: "Undo" while its step is the last done, "Redo" while it is
        the last undone, nothing otherwise. */
    juce::String linkTextFor (int stepId) const;

    /** True for the message that shows "Retry": the last one, the error of a failed exchange,
        while nothing is in flight. */
    bool retryShown (size_t messageIndex) const;

    /** The history behind the links (the processor's); unset, replies carry no links. */
    struct StepLinks
    {
        std::function<int()> undoId, redoId;
        std::function<void()> undo, redo;
    };
    StepLinks stepLinks;

    /** The bubbles of the assistant's messages in a list of this width. Wrapping is the costly
        part of drawing a conversation, so each message is laid out once per list width and kept
        while the message stays the same. */
    const std::vector<Bubble>& bubblesFor (int listWidth) const;

    /** Height the message list needs for the assistant's messages at this list width. */
    int contentHeight (int listWidth) const;

    /** Widest a bubble's text may be in a list of this width. */
    static float maxTextWidth (int listWidth) { return 0.85f * (float) listWidth - 20.0f; }

    void scrollToBottom();

private:
    bool drumMode = false;

public:
    ClaudeAssistant& assistant;
    std::function<void()> onOpenSettings;
    MessageList messageList{ *this };
    juce::Viewport viewport;
    juce::OwnedArray<juce::TextButton> chips;
    juce::TextEditor input;
    juce::TextButton sendButton{ "Send" };
    juce::TextButton newChatButton{ "New chat" };
    /** On the welcome card, shown while no key is stored: opens the settings. */
    juce::TextButton addKeyButton{ "Add your API key" };

    /** The welcome card's texts: what the sound designer does, and what is sent where. */
    static const juce::String welcomeText, privacyText;
    juce::TextButton stopButton{ "Stop" };

private:
    void updateEnabledState();

    mutable std::vector<Bubble> bubbles;
    mutable int bubblesWidth = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChatPanel)
};
