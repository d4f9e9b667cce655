#pragma once

#include "presets/UserPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DrumMachine;
class ParamAnimator;

namespace httppost
{
class Control;
struct Response;
} // namespace httppost

/** The built-in sound designer: turns a chat line into one Messages API request carrying the
    conversation, the current sound or groove and a JSON schema for the reply, and applies the
    structured reply (new parameter values, a new groove, or a saved preset).

    Everything but the HTTP exchange runs on the message thread. The exchange runs on the one
    thread of `pool` and comes back through MessageManager::callAsync with a weak reference, so a
    reply for a destroyed assistant is dropped. */
class ClaudeAssistant : public juce::ChangeBroadcaster
{
public:
    enum class Role : int
    {
        user = 0,
        assistant = 1,
        error = 2
    };

    enum class Mode : int
    {
        synth = 0,
        drum = 1
    };

    struct Message
    {
        Role role = Role::user;
        juce::String text;
        int stepId = 0;        ///< the history step of the sound or groove this reply applied, or 0
        bool canRetry = false; ///< an exchange that failed: its line can be sent again
    };

    ClaudeAssistant (juce::AudioProcessorValueTreeState& state, ParamAnimator& animator);
    ~ClaudeAssistant() override;

    //==============================================================================
    /** Starts one exchange for a chat line (or runs the local save command). */
    void send (const juce::String& text);

    /** The stored key, trimmed; where none is stored, the ANTHROPIC_API_KEY environment variable. */
    juce::String getApiKey() const;

    /** Stores the trimmed key in the owner-only settings file at once and broadcasts a change. */
    void setApiKey (const juce::String& key);

    /** "New chat": empties the conversation unless a request is in flight. */
    void clearConversation();

    /** "Stop": ends the request in flight; its chat line says it was stopped and nothing changes. */
    void stop();

    /** Sends the line of the failed exchange again, when the conversation ends with its error. */
    void retry();
    bool canRetry() const { return ! busy && ! messages.empty() && messages.back().canRetry; }

    /** Reply handling on the message thread. */
    void handleResponse (const httppost::Response& response, const juce::var& userMessage, Mode mode);

    /** Applies a synth reply's parameter object: choices and switches at once, the rest by glides. */
    void applyParams (const juce::var& params);

    juce::var buildOutputSchema() const;
    juce::var buildDrumSchema() const;

    /** The context block and system prompt of a request (also used by tests). */
    juce::String buildSynthContext() const;
    juce::String buildDrumContext() const;
    /** The system prompt, naming the host where it is known (an empty name: "the DAW"). */
    static juce::String buildSystemPrompt (const juce::String& hostName);

    /** The host's name as the framework recognises it; empty in the standalone app or an unknown
        host. */
    static juce::String knownHostName();

    /** Number of model-requested saves scheduled but not yet run. */
    int getPendingSaves() const noexcept { return pendingSaves; }

    /** Where the settings file lives: "settings.xml" in the user folder. */
    static juce::File getSettingsFile();

    //==============================================================================
    DrumMachine* drums = nullptr;
    std::function<void()> onParamsApplied;
    /** Around applying a reply's sound or groove, so it becomes one step that can be undone; the
        second returns that step's id (0 when none). */
    std::function<void()> onWillApply;
    std::function<int (Mode)> onApplied;
    /** Saves the current sound under a name and category, keeping any preset already there (the
        new one then takes a free name); says where it went, or nothing when it failed. */
    std::function<std::optional<userpresets::Saved> (const juce::String&, const juce::String&)> onSavePreset;

    std::vector<Message> messages;
    juce::Array<juce::var> history;
    bool busy = false;
    /** Why the last exchange failed, in a word or two ("Key rejected", "No connection"); empty
        once the server has answered again. */
    juce::String problem;
    Mode mode = Mode::synth;

    /** How long one exchange may take in all, however slowly the server trickles its reply. */
    int requestDeadlineMs = 180000;

    /** Replies are small; a body larger than this is not read further (it would only be refused). */
    static constexpr size_t maxReplyBytes = 8 * 1024 * 1024;

private:
    void addMessage (Role role, const juce::String& text, int stepId = 0);
    void runLocalSave (const juce::String& line);
    juce::String sentLine; // the line of the exchange in flight, or of the last one
    void applyGroove (const juce::var& reply);
    void scheduleSave (const juce::String& name, const juce::String& category, int delayMs);
    juce::String maskKey (const juce::String& text) const;

    juce::AudioProcessorValueTreeState& apvts;
    ParamAnimator& animator;

    std::unique_ptr<juce::PropertySet> settings;
    // Shared with the request job, so a job that outlives the destructor's wait never touches a
    // destroyed object.
    std::shared_ptr<httppost::Control> control;
    juce::ThreadPool pool{ 1 };
    int pendingSaves = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ClaudeAssistant)
    JUCE_DECLARE_NON_COPYABLE (ClaudeAssistant)
};
