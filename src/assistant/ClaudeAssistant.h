#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class DrumMachine;
class ParamAnimator;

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

    /** Reply handling on the message thread (status 0 = no connection). */
    void handleResponse (int status, const juce::String& body, const juce::var& userMessage, Mode mode);

    /** Applies a synth reply's parameter object: choices and switches at once, the rest by glides. */
    void applyParams (const juce::var& params);

    juce::var buildOutputSchema() const;
    juce::var buildDrumSchema() const;

    /** The context block and system prompt of a request (also used by tests). */
    juce::String buildSynthContext() const;
    juce::String buildDrumContext() const;
    static juce::String buildSystemPrompt();

    /** Number of model-requested saves scheduled but not yet run. */
    int getPendingSaves() const noexcept { return pendingSaves; }

    /** Where the settings file lives: "settings.xml" in the user folder. */
    static juce::File getSettingsFile();

    //==============================================================================
    DrumMachine* drums = nullptr;
    std::function<void()> onParamsApplied;
    std::function<bool (const juce::String&, const juce::String&)> onSavePreset;

    std::vector<Message> messages;
    juce::Array<juce::var> history;
    bool busy = false;
    Mode mode = Mode::synth;

    /** Lets the request job reach the stream in flight without touching the assistant, so a job
        that outlives the destructor's wait can never use a destroyed object. */
    struct RequestControl
    {
        std::mutex streamLock;
        juce::WebInputStream* activeStream = nullptr;
        bool cancelled = false;
    };

private:
    void addMessage (Role role, const juce::String& text);
    void runLocalSave (const juce::String& line);
    void applyGroove (const juce::var& reply);
    void scheduleSave (const juce::String& name, const juce::String& category, int delayMs);
    juce::String maskKey (const juce::String& text) const;

    juce::AudioProcessorValueTreeState& apvts;
    ParamAnimator& animator;

    std::unique_ptr<juce::PropertiesFile> settings;
    std::shared_ptr<RequestControl> control = std::make_shared<RequestControl>();
    juce::ThreadPool pool{ 1 };
    int pendingSaves = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ClaudeAssistant)
    JUCE_DECLARE_NON_COPYABLE (ClaudeAssistant)
};
