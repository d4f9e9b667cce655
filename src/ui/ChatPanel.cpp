/*
 * Draws the assistant's conversation as a scrolling column of bubbles, with suggestion chips, an
 * input line and Send, Stop and New chat buttons, and passes typed lines to the assistant. The
 * panel listens to the assistant, and each broadcast re-enables the buttons, lays the panel out
 * again, scrolls to the newest message and repaints. bubblesFor keeps one wrapped layout per
 * message at the current list width. contentHeight, the click handling and the list's painting all
 * read that same cache, so heights, click targets and drawing agree. With no messages, the list
 * shows a welcome card when no key is stored, or else the mode's greeting.
 */
#include "ui/ChatPanel.h"

#include "ui/Theme.h"

#include <cmath>

namespace
{
// Every chip button has this fixed height; two wrapped rows of 24 plus their 2 + 2 margins fill
// chipAreaHeight exactly.
constexpr int chipHeight = 24;
constexpr int chipAreaHeight = 56;
// List height while the greeting text (drawn 80 high at y 10) stands in for bubbles.
constexpr int emptyListHeight = 94;
// Added to the list height while busy, for the 30 high typing box and its gap.
constexpr int typingHeight = 40;
// The Undo, Redo or Retry row added inside the bottom padding of a bubble.
constexpr float linkHeight = 18.0f;

/** The one text layout of a bubble, shared by the list height and the painting so they agree. */
juce::TextLayout makeLayout (const juce::String& text, juce::Colour colour, float maxWidth)
{
    juce::AttributedString attributed;
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.append (text, theme::font (13.5f, false), colour);

    juce::TextLayout layout;
    // maxTextWidth goes negative for lists narrower than about 24 pixels (0.85 * 20 - 20 = -3), so
    // the width is clamped to 1.
    layout.createLayout (attributed, juce::jmax (1.0f, maxWidth));
    return layout;
}

/** What a bubble lays out of a message: laying out and drawing a whole book would take seconds and
    overflow the renderer's coordinates, so a long message shows its start and "…" (the message
    itself keeps every character). */
juce::String shownText (const juce::String& text)
{
    constexpr int maxCharacters = 4000;
    constexpr int maxLines = 80;

    // end counts characters consumed and lines counts newlines plus one. Breaking on the 81st
    // newline skips ++end, so that newline and everything after it is dropped.
    int end = 0, lines = 1;
    for (auto p = text.getCharPointer(); ! p.isEmpty() && end < maxCharacters; ++end)
        if (p.getAndAdvance() == '\n' && ++lines > maxLines)
            break;
    // Truncation is detected by end falling short of the full length. Example: a 5000 character
    // single line keeps its first 4000 characters, trimmed, plus the ending named above.
    return end < text.length() ? text.substring (0, end).trimEnd() + juce::String::fromUTF8 (" \xe2\x80\xa6")
                               : text;
}

juce::Colour textColourFor (ClaudeAssistant::Role role)
{
    // Error messages are drawn in the danger colour, every other role in the normal text colour.
    return role == ClaudeAssistant::Role::error ? theme::danger : theme::text;
}

const juce::String noKeyGreeting =
    "To start, add your Anthropic API key with the gear icon at the top right.";
// Also the height the list reserves for the welcome card, which is drawn 12 shorter and ends just
// below the privacy text (146 + 40).
constexpr int welcomeHeight = 196;
} // namespace

const juce::String ChatPanel::welcomeText =
    "Describe a sound or a groove in your own words, like \"a deep wobbly bass\" or \"a 2 bar boom bap "
    "beat\", and Claude sets the knobs or writes the pattern. Every reply can be undone.";
const juce::String ChatPanel::privacyText =
    "Each line you send goes, with the current sound or groove, to the endpoint in the settings "
    "(Anthropic's Messages API unless you changed it). Nothing else leaves this computer.";

//==============================================================================
ChatPanel::ChatPanel (ClaudeAssistant& a, std::function<void()> openSettings)
    : assistant (a), onOpenSettings (std::move (openSettings))
{
    // false: the list is a member of this panel, so the viewport must not delete it.
    viewport.setViewedComponent (&messageList, false);
    // Vertical bar only: the list is kept 8 pixels narrower than the viewport, so it never needs
    // horizontal scrolling.
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (6);
    addAndMakeVisible (viewport);

    input.setFont (theme::font (14.0f, false));
    input.setIndents (10, 8);
    input.setTextToShowWhenEmpty (getInputHint(), theme::textDim);
    // Return and Send both go through submit, which trims the text and applies the busy and key
    // checks.
    input.onReturnKey = [this] { submit (input.getText()); };
    addAndMakeVisible (input);

    sendButton.setColour (juce::TextButton::buttonColourId, theme::accent);
    sendButton.onClick = [this] { submit (input.getText()); };
    addAndMakeVisible (sendButton);

    addKeyButton.setColour (juce::TextButton::buttonColourId, theme::accent);
    addKeyButton.onClick = [this]
    {
        if (onOpenSettings)
            onOpenSettings();
    };
    // A child of the list rather than the panel, so it scrolls with the welcome card; resized
    // shows it only while showsWelcome holds.
    messageList.addChildComponent (addKeyButton);

    newChatButton.setColour (juce::TextButton::buttonColourId, theme::card);
    newChatButton.onClick = [this] { assistant.clearConversation(); };
    addAndMakeVisible (newChatButton);

    // Shown while a request runs: ends it, and nothing it would have changed is changed.
    stopButton.setColour (juce::TextButton::buttonColourId, theme::card);
    // Clicking Stop leaves keyboard focus in the input line.
    stopButton.setWantsKeyboardFocus (false);
    stopButton.onClick = [this] { assistant.stop(); };
    // Starts hidden; updateEnabledState shows it only while the assistant is busy.
    addChildComponent (stopButton);

    // The chips must exist before the first layout, and the direct callback call brings the
    // enabled state, layout and scroll in line before any broadcast arrives.
    rebuildChips();
    assistant.addChangeListener (this);
    changeListenerCallback (nullptr);
}

ChatPanel::~ChatPanel()
{
    // Unregisters so the assistant never calls back into a destroyed panel.
    assistant.removeChangeListener (this);
}

//==============================================================================
const std::vector<ChatPanel::Chip>& ChatPanel::chipsFor (bool drums)
{
    // Built once; the char pointers point at string literals, so they stay valid for the program's
    // lifetime. The null line of "Save sound" makes rebuildChips give that chip the save-prefill
    // action.
    static const std::vector<Chip> synthChips{
        { "Punchy bass", "Make a punchy bass." },
        { "Rhythmic arp", "Make a rhythmic arp." },
        { "Dark soundscape", "Make a dark soundscape." },
        { "Surprise me", "Surprise me with an interesting, playable sound." },
        { "Save sound", nullptr },
    };
    static const std::vector<Chip> drumChips{
        { "Trap 4 bars", "Make a 4 bar trap beat with hi-hat rolls." },
        { "Boom bap 2 bars", "Make a 2 bar boom bap groove." },
        { "Pop groove", "Make a 2 bar pop groove." },
        { "House 4 bars", "Make a 4 bar house groove." },
        { "Add a fill", "Keep the groove but add a drum fill in the last bar." },
    };
    return drums ? drumChips : synthChips;
}

juce::String ChatPanel::getTitle() const
{
    return drumMode ? "Claude Groove Designer" : "Claude Sound Designer";
}

juce::String ChatPanel::getSubtitle() const
{
    return drumMode ? "Ask for a style and how many bars" : "Describe a sound and watch the knobs move";
}

juce::String ChatPanel::getInputHint() const
{
    return drumMode ? "Describe a groove... e.g. 2 bar lo-fi beat, swung"
                    : "Describe a sound... e.g. dreamy 80s pad";
}

juce::String ChatPanel::getGreeting() const
{
    // Without a key the greeting is the same in both modes and points at the settings.
    if (assistant.getApiKey().isEmpty())
        return noKeyGreeting;

    if (drumMode)
        return "Ask for a groove with a style and length - \"4 bar trap beat with hi-hat rolls\", \"2 bar "
               "boom "
               "bap, swung\", \"make the kick busier\". The new groove replaces the current one.";

    return "Hi! Tell me what you want to hear - \"a deep wobbly bass\", \"a 1/16 arp for trance\", \"make it "
           "brighter\". To keep a sound, type \"save as <name> in <category>\", e.g. \"save as Night Drive "
           "in "
           "Bass\".";
}

//==============================================================================
void ChatPanel::setDrumMode (bool drums)
{
    drumMode = drums;
    // The assistant's mode is switched together with the panel's, so the next line sent is treated
    // as a synth or drum request to match the shown texts.
    assistant.mode = drums ? ClaudeAssistant::Mode::drum : ClaudeAssistant::Mode::synth;
    input.setTextToShowWhenEmpty (getInputHint(), theme::textDim);
    // Replaces the chips with the other mode's set; resized then lays them out and the repaints
    // refresh the title, subtitle and list.
    rebuildChips();
    resized();
    repaint();
    messageList.repaint();
}

void ChatPanel::submit (const juce::String& text)
{
    const auto line = text.trim();
    if (line.isEmpty() || assistant.busy)
        return;

    // Only lines beginning with "save " (in any letter case) may pass without a key; any other
    // line opens the settings instead of being sent.
    if (assistant.getApiKey().isEmpty() && ! line.toLowerCase().startsWith ("save "))
    {
        if (onOpenSettings)
            onOpenSettings();
        return;
    }

    assistant.send (text);
    // Runs only after a real send, so an ignored or redirected line stays in the input.
    input.setText ({}, false); // also forgets the undo history
}

void ChatPanel::rebuildChips()
{
    // Clearing the owned array deletes the old buttons, which also takes them off the panel.
    chips.clear();
    const auto font = theme::font (13.0f, true);

    for (const auto& chip : chipsFor (drumMode))
    {
        auto* button = chips.add (new juce::TextButton (chip.label));
        button->setColour (juce::TextButton::buttonColourId, theme::card);
        button->setWantsKeyboardFocus (false);
        // Sized to the label in the same bold 13 point font plus 22 pixels of padding, at the
        // fixed chip height.
        button->setSize (juce::roundToInt (font.getStringWidthFloat (chip.label)) + 22, chipHeight);
        button->setEnabled (! assistant.busy);

        if (chip.line != nullptr)
        {
            // Copied into a juce::String so the lambda owns its text.
            const juce::String line (chip.line);
            button->onClick = [this, line] { submit (line); };
        }
        else
        {
            button->onClick = [this]
            {
                // Prefills the start of the save command, focuses the input and puts the caret
                // after it for the user to type the name.
                input.setText ("save as ", false);
                input.grabKeyboardFocus();
                input.moveCaretToEnd();
            };
        }
        // Added to the panel itself; resized places it with the FlexBox in the chip area.
        addAndMakeVisible (button);
    }
}

void ChatPanel::updateEnabledState()
{
    sendButton.setEnabled (! assistant.busy);
    stopButton.setVisible (assistant.busy);
    for (auto* chip : chips)
        chip->setEnabled (! assistant.busy);
}

void ChatPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Order matters: resized resizes the list to the new content height, and only then can
    // scrollToBottom compute the last position.
    updateEnabledState();
    resized();
    scrollToBottom();
    repaint();
    messageList.repaint();
}

void ChatPanel::scrollToBottom()
{
    // Clamped at 0 because the list is never shorter than the viewport, which leaves nothing to
    // scroll.
    viewport.setViewPosition (0, juce::jmax (0, messageList.getHeight() - viewport.getHeight()));
}

//==============================================================================
const std::vector<ChatPanel::Bubble>& ChatPanel::bubblesFor (int listWidth) const
{
    // A new width changes every wrap, so the whole cache is rebuilt.
    if (listWidth != bubblesWidth)
    {
        bubbles.clear();
        bubblesWidth = listWidth;
    }

    // Messages are appended at the end (and all cleared by "New chat"): keep the unchanged start.
    const auto& messages = assistant.messages;
    // kept counts the leading bubbles that still match their messages in role, text, step and
    // Retry flag. The Retry flag is part of the match because only the last message can carry it,
    // and it changes with canRetry.
    size_t kept = 0;
    while (kept < bubbles.size() && kept < messages.size() && bubbles[kept].role == messages[kept].role &&
           bubbles[kept].text == messages[kept].text && bubbles[kept].stepId == messages[kept].stepId &&
           bubbles[kept].retry == retryShown (kept))
        ++kept;
    // Drops every bubble after the matching start, for example all of them when the conversation
    // was cleared.
    bubbles.resize (kept);

    const float maxWidth = maxTextWidth (listWidth);
    // New bubbles continue 8 pixels below the last kept one, or at 4 for an empty cache.
    float y = kept > 0 ? bubbles.back().bounds.getBottom() + 8.0f : 4.0f;
    for (size_t i = kept; i < messages.size(); ++i)
    {
        const auto& message = messages[i];
        auto& bubble = bubbles.emplace_back();
        bubble.role = message.role;
        bubble.text = message.text;
        // Without an undo history the step is stored as 0, so no link is drawn or clicked.
        bubble.stepId = stepLinks.undoId != nullptr ? message.stepId : 0;
        bubble.retry = retryShown (i);
        bubble.layout = makeLayout (shownText (message.text), textColourFor (message.role), maxWidth);

        const float linkRow = bubble.stepId != 0 || bubble.retry ? linkHeight : 0.0f;
        // The width is the text width plus 10 padding on each side. A bubble with a link is at
        // least 40 + 20 = 60 wide, so the 48 wide link at x + 10 fits. Example: text 100 wide with
        // maxWidth 200 gives 120.
        const float width =
            juce::jmax (juce::jmin (bubble.layout.getWidth(), maxWidth), linkRow > 0 ? 40.0f : 0.0f) + 20.0f;
        // The height is the rounded-up text height plus padding and the optional link row.
        // Example: text 33.2 high with a link gives 34 + 20 + 18 = 72.
        const float height = std::ceil (bubble.layout.getHeight()) + 20.0f + linkRow;
        // User bubbles hug the right edge with a 2 pixel margin; replies and errors hug the left.
        const float x = message.role == ClaudeAssistant::Role::user ? (float) listWidth - width - 2.0f : 2.0f;
        bubble.bounds = { x, y, width, height };
        if (linkRow > 0.0f)
            bubble.linkBounds = { x + 10.0f, y + height - 10.0f - linkRow, 48.0f, linkRow };
        y += height + 8.0f;
    }
    return bubbles;
}

int ChatPanel::contentHeight (int listWidth) const
{
    int height = 4;
    if (showsWelcome())
        height = welcomeHeight;
    else if (assistant.messages.empty())
        height = emptyListHeight;
    else
        for (const auto& bubble : bubblesFor (listWidth))
            height += juce::roundToInt (bubble.bounds.getHeight() - 20.0f) + 28;

    if (assistant.busy)
        height += typingHeight;
    // The final 4 is the bottom margin below the last bubble or the typing box.
    return height + 4;
}

void ChatPanel::resized()
{
    newChatButton.setBounds (getWidth() - 82, 14, 72, 24);
    // Stop sits 6 pixels left of New chat in the header row.
    stopButton.setBounds (getWidth() - 138, 14, 50, 24);

    // Top to bottom: a 10 pixel margin, a 48 pixel header for the title, then the viewport. Below
    // it come a 6 pixel gap, the 56 pixel chip area, an 8 pixel gap and the 40 pixel input row.
    auto content = getLocalBounds().reduced (10);
    content.removeFromTop (48);

    auto inputRow = content.removeFromBottom (40);
    sendButton.setBounds (inputRow.removeFromRight (64));
    inputRow.removeFromRight (6);
    input.setBounds (inputRow);

    content.removeFromBottom (8);
    const auto chipArea = content.removeFromBottom (chipAreaHeight);
    content.removeFromBottom (6);

    juce::FlexBox flex;
    flex.flexDirection = juce::FlexBox::Direction::row;
    flex.flexWrap = juce::FlexBox::Wrap::wrap;
    // Chips wrap left to right and their rows hug the bottom of the chip area, so a single row
    // sits just above the input.
    flex.alignContent = juce::FlexBox::AlignContent::flexEnd;
    flex.alignItems = juce::FlexBox::AlignItems::stretch;
    flex.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    for (auto* chip : chips)
        flex.items.add (juce::FlexItem (*chip)
                            .withWidth ((float) chip->getWidth())
                            .withHeight ((float) chipHeight)
                            .withMargin (juce::FlexItem::Margin (2.0f, 4.0f, 2.0f, 0.0f)));
    flex.performLayout (chipArea);

    addKeyButton.setVisible (showsWelcome());
    // In list coordinates: on the welcome card between the welcome text (which ends at 104) and
    // the privacy text (at 146).
    addKeyButton.setBounds (16, 110, 150, 30);

    const bool sizeChanged = viewport.getBounds() != content;
    viewport.setBounds (content);
    // 8 pixels are left for the 6 pixel scroll bar. A width change here makes contentHeight
    // rebuild the bubble cache.
    const int listWidth = juce::jmax (0, viewport.getWidth() - 8);
    // At least as tall as the viewport so a short conversation still fills it.
    messageList.setSize (listWidth, juce::jmax (viewport.getHeight(), contentHeight (listWidth)));

    // The panel is taller on the drum page: coming back to the other page shrinks it, and the
    // newest message must stay in view.
    if (sizeChanged)
        scrollToBottom();
}

void ChatPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (theme::card);
    g.fillRoundedRectangle (bounds, 12.0f);
    g.setColour (theme::cardEdge);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 12.0f, 1.0f);

    // The gradient runs across the 10 pixel dot, from its top-left to its bottom-right corner.
    g.setGradientFill (
        juce::ColourGradient (theme::accent, 16.0f, 18.0f, theme::accent2, 26.0f, 28.0f, false));
    g.fillEllipse (16.0f, 18.0f, 10.0f, 10.0f);

    g.setColour (theme::text);
    g.setFont (theme::font (14.0f, true));
    g.drawText (getTitle(), 34, 12, 220, 22, juce::Justification::centredLeft, true);

    g.setColour (theme::textDim);
    g.setFont (theme::font (11.0f, false));
    g.drawText (getSubtitle(), 34, 32, 260, 16, juce::Justification::centredLeft, true);
}

//==============================================================================
juce::String ChatPanel::linkTextFor (int stepId) const
{
    // Both id functions must be set. Step 0 means the reply applied nothing, and a step that is
    // neither last done nor last undone gets no link.
    if (stepId == 0 || stepLinks.undoId == nullptr || stepLinks.redoId == nullptr)
        return {};
    // Undo is checked first, so it wins if both ids match the step.
    if (stepLinks.undoId() == stepId)
        return "Undo";
    if (stepLinks.redoId() == stepId)
        return "Redo";
    return {};
}

bool ChatPanel::retryShown (size_t messageIndex) const
{
    // Only the final message can qualify; with no messages, index + 1 can never equal 0.
    return messageIndex + 1 == assistant.messages.size() && assistant.canRetry();
}

void ChatPanel::MessageList::mouseUp (const juce::MouseEvent& event)
{
    // The same width as the list's own, so this reuses the cached bubbles; the first bubble whose
    // link row holds the point handles the click.
    for (const auto& bubble : owner.bubblesFor (getWidth()))
    {
        // Retry is checked before Undo and Redo, matching paint, where Retry replaces the other
        // link text.
        if (bubble.retry && bubble.linkBounds.contains (event.position))
        {
            owner.assistant.retry();
            return;
        }
        if (bubble.stepId == 0 || ! bubble.linkBounds.contains (event.position))
            continue;
        const auto link = owner.linkTextFor (bubble.stepId);
        // The link is re-read at click time, so a bubble whose step is no longer the last done or
        // undone does nothing.
        if (link == "Undo" && owner.stepLinks.undo)
            owner.stepLinks.undo();
        else if (link == "Redo" && owner.stepLinks.redo)
            owner.stepLinks.redo();
        // Repainted so the link can flip between Undo and Redo after the history call.
        repaint();
        return;
    }
}

void ChatPanel::MessageList::paint (juce::Graphics& g)
{
    const int listWidth = getWidth();
    // Tracks the bottom of the last bubble plus the gap, where the typing indicator goes; it stays
    // 4 when there are no bubbles.
    float y = 4.0f;

    if (owner.showsWelcome())
    {
        // The welcome card: what this does, the button that opens the settings, what is sent where.
        const auto card =
            juce::Rectangle<float> (4.0f, 6.0f, (float) listWidth - 8.0f, (float) welcomeHeight - 12.0f);
        g.setColour (theme::track);
        g.fillRoundedRectangle (card, 10.0f);
        g.setColour (theme::text);
        g.setFont (theme::font (14.0f, true));
        g.drawText (owner.isDrumMode() ? "Your groove designer" : "Your sound designer", 16, 16,
                    listWidth - 32, 20, juce::Justification::centredLeft);
        g.setFont (theme::font (12.5f, false));
        g.drawFittedText (ChatPanel::welcomeText, 16, 40, listWidth - 32, 64, juce::Justification::topLeft,
                          4);
        g.setColour (theme::textDim);
        g.setFont (theme::font (11.0f, false));
        g.drawFittedText (ChatPanel::privacyText, 16, 146, listWidth - 32, 40, juce::Justification::topLeft,
                          3);
    }
    else if (owner.assistant.messages.empty())
    {
        g.setColour (theme::textDim);
        g.setFont (theme::font (13.0f, false));
        g.drawFittedText (owner.getGreeting(), 4, 10, listWidth - 8, 80, juce::Justification::topLeft, 5);
    }

    // A long conversation is mostly scrolled out of sight: only bubbles in the clip are drawn.
    const auto visible = g.getClipBounds().toFloat();
    // y is updated before the clip test, so the typing indicator lands below the last bubble even
    // when that bubble is scrolled out of view.
    for (const auto& bubble : owner.bubblesFor (listWidth))
    {
        y = bubble.bounds.getBottom() + 8.0f;
        if (! bubble.bounds.intersects (visible))
            continue;

        if (bubble.role == ClaudeAssistant::Role::user)
        {
            g.setGradientFill (juce::ColourGradient (theme::accent, bubble.bounds.getTopLeft(),
                                                     theme::accent2, bubble.bounds.getBottomRight(), false));
            // User bubbles are filled at 0.85 opacity; it is reset before the text so the text
            // draws opaque.
            g.setOpacity (0.85f);
        }
        else
        {
            g.setColour (bubble.role == ClaudeAssistant::Role::error
                             ? theme::danger.withAlpha ((juce::uint8) 0x1f)
                             : theme::track);
        }
        g.fillRoundedRectangle (bubble.bounds, 10.0f);
        g.setOpacity (1.0f);
        // The layout was wrapped at most 20 narrower than the bubble, which is exactly this 10
        // pixel inset.
        bubble.layout.draw (g, bubble.bounds.reduced (10.0f));

        if (const auto link = bubble.retry ? juce::String ("Retry") : owner.linkTextFor (bubble.stepId);
            link.isNotEmpty())
        {
            g.setColour (theme::accent2);
            g.setFont (theme::font (12.5f, true));
            g.drawText (link, bubble.linkBounds, juce::Justification::bottomLeft, false);
        }
    }

    if (owner.assistant.busy)
    {
        g.setColour (theme::track);
        g.fillRoundedRectangle (2.0f, y, 64.0f, 30.0f, 10.0f);
        for (int k = 0; k < 3; ++k)
        {
            // s is the positive half of a sine, from 0 to 1, with each dot 0.6 radians behind the
            // previous one, so a wave runs left to right. As s rises a dot brightens from 0.4 to
            // full alpha and lifts up to 4 pixels.
            const float s = (float) juce::jmax (0.0, std::sin (5.0 * animationTime - 0.6 * k));
            g.setColour (theme::accent2.withAlpha (0.4f + 0.6f * s));
            g.fillEllipse (14.5f + 14.0f * (float) k, y + 11.5f - 4.0f * s, 7.0f, 7.0f);
        }
    }
}
