#pragma once

#include "assistant/ClaudeAssistant.h"
#include "core/History.h"
#include "core/MidiLearn.h"
#include "core/ParameterDescriptions.h"
#include "core/Parameters.h"
#include "core/ScopeRing.h"
#include "core/SequencerClock.h"
#include "core/TripleBuffer.h"
#include "drums/DrumMachine.h"
#include "plugin/SoundState.h"
#include "presets/ParamAnimator.h"
#include "presets/Preset.h"
#include "presets/UserPresets.h"
#include "synth/Arpeggiator.h"
#include "synth/Effects.h"
#include "synth/MonoLegato.h"
#include "synth/PolySynth.h"
#include "synth/Tuning.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SynthVoice;

/** The instrument: parameters, engines and the audio callback. */
class VelmoraProcessor : public juce::AudioProcessor
{
public:
    VelmoraProcessor();
    ~VelmoraProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    //==============================================================================
    const juce::String getName() const override { return "Velmora"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    /** How long the current sound rings after the last note-off: the amp release plus the
        reverb's decay. Reads two parameters, so it is cheap and safe from any thread. */
    double getTailLengthSeconds() const override;

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** Applies factory preset `index` (ignored when out of range); animate glides the continuous
        parameters over 900 ms. */
    void loadPreset (int index, bool animate);

    /** Sets every synth parameter from the preset (defaults for those it does not name) and makes
        it the current sound. Callable from any thread; glides only on the message thread. */
    void applyPreset (const Preset& preset, bool animate);

    /** The preset's values at once, without glides and without a history step: for an instance
        that only renders offline (tag measuring), on whatever thread owns it. */
    void applyPresetForRendering (const Preset& preset) { applyPresetValues (preset, false); }

    /** Writes the current synth sound as a user preset: where it went, or nothing when nothing was
        written. A preset of the same name in the category is replaced only when asked to. */
    std::optional<userpresets::Saved>
    saveCurrentAsPreset (const juce::String& name, const juce::String& category,
                         userpresets::OnExisting onExisting = userpresets::OnExisting::replace);

    /** Renames or deletes the user preset read from `presetFile` (message thread): its file, its
        star, and the name of the sound playing when that was the preset. Empty when done, else
        why not; a failure leaves the file as it was. */
    juce::String renameUserPreset (const juce::File& presetFile, const juce::String& newName);
    juce::String deleteUserPreset (const juce::File& presetFile);

    /** The category a save under `category` goes to: that one when it is a preset category, else
        the current sound's, else "Pad". */
    juce::String categoryForSave (const juce::String& category) const;

    /** What the assistant's model is told about each synth parameter: (key, description) rows. */
    static const std::vector<std::pair<juce::String, juce::String>>& parameterDescriptions()
    {
        return params::descriptions();
    }

    //==============================================================================
    /** Seeds every random generator of the engines, for repeatable renders and tests. */
    void setRandomSeed (juce::int64 seed);

    /** Runs every voice on one path of the voice kernel (the CPU's widest by default), so tests,
        benchmarks and the renderer can compare them. Not for the audio thread. */
    void setVoiceKernel (voicekernel::Path path);
    const char* getVoiceKernelName() const;

    //==============================================================================
    // Sound history (message thread). A step is recorded when a change has finished: the end of
    // an editor gesture, a preset load, an applied reply, a grid stroke, a kit or sample change,
    // a restored state. Host automation is not a step. Undo and redo restore a whole step at once,
    // telling the host of each changed parameter without change gestures.

    /** Marks the start of a change made by the user; nests. False off the message thread, where
        nothing is marked (record the change with recordStep instead). */
    bool beginStep();
    /** Ends it and records a step with this name when something changed; the id of the step or
        0. Changes with the same merge key in quick succession (a wheel spin) join one step. */
    int endStep (const juce::String& label, const juce::String& mergeKey = {});
    /** Records what changed since the last step as one step now (from a host thread: soon). */
    int recordStep (const juce::String& label);

    bool undo();
    bool redo();

    /** Records now a step that is waiting to be recorded (a gesture that just ended, a restore). */
    void flushPendingSteps();
    /** Closes steps whose end will never come (the editor closed mid-drag). */
    void abandonOpenSteps();
    /** Records the step of an editor gesture: the values before it, then the sound now. */
    void commitGesture (const std::vector<float>& beforeValues, const juce::String& label,
                        const juce::String& mergeKey);

    SoundState captureSound() const;
    void applySound (const SoundState&);

    History<SoundState> history;
    std::atomic<int> historySerial{ 0 };    // changes whenever the history does
    std::atomic<int> parameterChanges{ 0 }; // counts every parameter change, from any thread

    /** Runs a change made by the program (a preset glide, a reply) whose gestures are not the
        user's; nests. */
    struct Operation
    {
        explicit Operation (VelmoraProcessor& p) : processor (p) { ++processor.operationDepth; }
        ~Operation() { --processor.operationDepth; }
        VelmoraProcessor& processor;
    };

    //==============================================================================
    // A/B: two synth sounds to compare. The other slot is filled when first used.
    void selectSlot (int slot);
    void copySlot (int from, int to);
    int getActiveSlot() const noexcept { return activeSlot; }
    bool isSlotUsed (int slot) const { return slots[(size_t) juce::jlimit (0, 1, slot)].has_value(); }
    SynthSlot captureSynthSlot() const;
    void applySynthSlot (const SynthSlot&);

    /** True when the synth sound no longer matches the preset it came from (or the Init sound). */
    bool soundDiffersFromItsPreset() const;
    /** Each parameter's normalised value for a preset (the default where it names none); -1 for
        the drum parameters, which presets never carry. */
    std::vector<float> presetTargets (const Preset&) const;

    static constexpr const char* initName = "Init";
    static constexpr const char* restoredStateLabel = "restored state";

    std::array<std::optional<SynthSlot>, 2> slots; // guarded by slotLock
    int activeSlot = 0;
    juce::CriticalSection slotLock; // slots are saved and restored on host threads too

    //==============================================================================
    // Current sound's identity, shown by the editor.
    std::atomic<int> presetIndex{ 0 };
    juce::String presetName, presetCategory;
    std::atomic<int> presetSerial{ 0 };

    /** Guards presetName and presetCategory: host threads write them (program changes, state
        restores) while the message thread reads them. */
    juce::CriticalSection presetIdentityLock;

    /** A consistent copy of presetName and presetCategory, from any thread. */
    std::pair<juce::String, juce::String> getPresetNameAndCategory() const;
    void setPresetNameAndCategory (const juce::String& name, const juce::String& category);
    float editorScale = 0.85f;

    //==============================================================================
    // How the keys play: MPE and tuning. Neither is part of a sound; both are saved with the
    // instance when in use.
    std::atomic<bool> mpeEnabled{ false };

    /** Retunes the keys from the texts of a Scala scale and an optional keyboard mapping (empty
        for the standard one). Returns the reason when either is refused, leaving the tuning as it
        was. Any thread but the audio thread; the audio thread picks the new tuning up without
        locks at its next block. */
    juce::String setTuning (const juce::String& scaleText, const juce::String& keyboardMapText);
    void resetTuning();

    struct TuningTexts
    {
        juce::String scale, keyboardMap; // both empty in standard tuning
    };
    TuningTexts getTuningTexts() const;
    /** The scale's own description, its first line, or "Standard tuning". */
    juce::String getTuningName() const;
    std::atomic<int> tuningSerial{ 0 }; // changes with every new tuning

    juce::AudioProcessorValueTreeState parameters;
    DrumMachine drums;
    /** Controllers learned for parameters; they belong to the instance and are saved with it. */
    MidiLearn midiLearn;
    std::atomic<int> currentPage{ 0 };
    /** The tempo the host last reported (0 until it reports one); the groove's MIDI is written at it. */
    std::atomic<double> hostTempo{ 0.0 };
    /** The host's tempo, or 120 when it never reported one. */
    double getGrooveTempo() const noexcept;
    juce::MidiKeyboardState keyboardState;
    ParamAnimator animator{ parameters };
    ClaudeAssistant assistant{ parameters, animator };
    ScopeRing scope;
    std::vector<Preset> userPresets; // sorted by name, refreshed after each save

private:
    struct GestureSteps;
    struct LateSteps;
    friend struct GestureSteps;
    friend struct LateSteps;

    void startHistory();
    void stopHistory();
    void applyPresetValues (const Preset& preset, bool animate);
    void takeInChangesBeforeMoving();

    std::vector<std::atomic<float>*> rawValues; // each parameter's plain value, as the engine reads it
    std::unique_ptr<GestureSteps> gestureSteps;
    std::unique_ptr<LateSteps> lateSteps;
    int openSteps = 0;
    std::atomic<int> operationDepth{ 0 };
    bool applyingHistory = false;

    struct HostPosition
    {
        double hostBpm = 120.0;     // as the host reports it
        double bpm = 120.0;         // clamped to the range the sequencers run at
        std::optional<double> beat; // set only while the host plays
    };

    HostPosition readHostPosition();
    void pushVoiceParameters();

    TripleBuffer<tuning::KeyTable> tuningHandover;
    juce::CriticalSection tuningLock; // serialises the writers; the audio thread never takes it
    TuningTexts tuningTexts;          // guarded by tuningLock

    params::SynthPointers synthParams;
    float sharedLastPitch = 0.0f;
    PolySynth synth;
    Arpeggiator arp;
    MonoLegato monoLegato;
    SequencerClock sequencerClock;
    Effects effects;
    juce::AudioBuffer<float> drumBus;

    // Scratch MIDI buffers for the MIDI stages, reserved in prepareToPlay and reused every block.
    juce::MidiBuffer midiIn, midiOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraProcessor)
};
