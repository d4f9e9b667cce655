#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/** The 16-pad drum machine: pad samples, 32 drum voices, the per-pad mixer parameters and the
    step pattern.

    Threads: pad samples are replaced on the message thread under a spin lock that the audio thread
    only ever tries. Everything the message thread hands to the audio thread (pattern cells, bars,
    the play switch, pad triggers) is a single atomic value. Voices and the free-running clock
    belong to the audio thread. */
class DrumMachine
{
public:
    static constexpr int numPads = 16;
    static constexpr int numVoices = 32;
    static constexpr int stepsPerBar = 16;
    static constexpr int maxBars = 8;
    static constexpr int maxSteps = stepsPerBar * maxBars; // 128 cells per track
    static constexpr int peakCount = 64;

    /** Pad names shown when a pad is empty: "Kick", "Snare", ... "Perc". */
    static const juce::StringArray padRoles;

    /** Choices of `drumMidiMode`: "Synth", "Split", "Drums". */
    static const juce::StringArray midiModeNames;

    /** One pad sound. Immutable once published; shared by the pad table and the voices playing it. */
    struct Sample
    {
        juce::AudioBuffer<float> buffer; // 1 or 2 channels at `sampleRate`
        double sampleRate = 48000.0;
        juce::String name;
        juce::String file; // full path of the source file; empty for built-in sounds
        int builtinKit = -1, builtinSound = -1;
        std::vector<float> peaks; // `peakCount` values for the waveform overview
    };

    using SamplePtr = std::shared_ptr<const Sample>;

    /** A playing drum voice (audio thread only; public so tests can inspect it). */
    struct Voice
    {
        SamplePtr sample;
        int pad = -1;
        int startOffset = 0;
        double position = 0.0;
        double increment = 1.0;
        float leftGain = 0.0f, rightGain = 0.0f;
        float end = 0.0f;
        float envelope = 1.0f;
        float envelopeDecrement = 0.0f;
        int fadeOffset = 0; // where in the current block a choke fade begins
        bool active = false;
    };

    /** The parameters must already exist in `state` (see addParameters). Loads built-in kit 2. */
    explicit DrumMachine (juce::AudioProcessorValueTreeState& state);
    ~DrumMachine();

    /** Appends the drum parameters (pad mixer, volume, swing, sync, MIDI mode, mutes). */
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    //==============================================================================
    // Audio thread. The processor calls these once per block, in this order.

    /** Stores the rate and silences every voice. */
    void prepareToPlay (double newSampleRate);

    /** Takes each pad's pending trigger velocity and starts the pad at sample 0 when it was > 0. */
    void processPadTriggers();

    /** Routes MIDI by `drumMidiMode`: notes 36..51 (Split) or all notes (Drums) are taken by the
        pads; everything else is copied to `out`. `out` is cleared first. */
    void routeMidi (const juce::MidiBuffer& in, juce::MidiBuffer& out);

    /** Runs the step pattern over a block of `numSamples`. `hostBeat` is the block's start position
        in quarter notes and only matters when `hostPlaying`. */
    void advancePattern (int numSamples, double bpm, bool hostPlaying, double hostBeat);

    /** Renders every active voice into channels 0 and 1 of `bus` at the drum volume, then soft-clips. */
    void renderVoices (juce::AudioBuffer<float>& bus, int numSamples);

    /** Starts a voice on `pad` (0..15) with velocity 0..1 at `startOffset` samples into the block. */
    void startVoice (int pad, float velocity, int startOffset);

    /** The soft clip applied to the drum bus: unchanged up to 0.8, tanh knee above. */
    static float softClip (float x) noexcept;

    //==============================================================================
    // Message thread: pad sounds.

    /** Decodes an audio file (at most 20 s, at most 2 channels) onto a pad. False leaves the pad as
        it was. */
    bool loadSample (int pad, const juce::File& file);

    /** Renders built-in sound `sound` of kit `kit` onto a pad (DrumKits.cpp). */
    void setBuiltinSound (int pad, int kit, int sound);

    /** Loads built-in kit 0..2 (clamped) onto all pads (DrumKits.cpp). */
    void loadKit (int kit);

    /** Publishes a sample on a pad under the spin lock and bumps the revision. Null empties the pad. */
    void setPadSample (int pad, SamplePtr sample);

    /** The pad's current sample (null when empty or out of range). */
    SamplePtr getPadSample (int pad) const;

    /** The pad sample's name, the pad's role when it is empty, "" outside 0..15. */
    juce::String getPadName (int pad) const;

    /** 64 bucket peaks (largest absolute sample over all channels) for the waveform overview. */
    static std::vector<float> makePeaks (const juce::AudioBuffer<float>& buffer);

    juce::AudioFormatManager& getFormatManager() noexcept { return formatManager; }

    //==============================================================================
    // Message thread: user kits (UserKits.cpp).

    /** Names of the saved user kits, natural order. */
    static juce::StringArray listUserKits();

    /** Saves pads and mixer as a user kit; true when saved and now current. */
    bool saveUserKit (const juce::String& name);

    /** Loads a user kit folder by name; false when its kit.xml is unreadable (nothing changes). */
    bool loadUserKit (const juce::String& folderName);

    //==============================================================================
    // Pattern (message-thread writers; each bumps the revision).

    static constexpr int cellIndex (int track, int step) noexcept { return track * maxSteps + step; }

    /** Cell value: low byte velocity (0 = no hit), high byte roll count (0 read as 1). */
    static constexpr std::uint16_t makeCell (int velocity, int rolls) noexcept
    {
        return (std::uint16_t) (((rolls & 0xff) << 8) | (velocity & 0xff));
    }

    std::uint16_t getCell (int track, int step) const noexcept;
    void setCell (int track, int step, std::uint16_t value) noexcept;
    void clearPattern() noexcept;

    int getBars() const noexcept { return bars.load(); }
    void setBars (int newBars) noexcept; // clamped to 1..8

    /** Plays a pad at the start of the next block (velocity 0..1). */
    void triggerPad (int pad, float velocity) noexcept;

    void bumpRevision() noexcept { revision.fetch_add (1); }

    /** Audio-thread voice state, for tests and meters. */
    const Voice& getVoice (int index) const noexcept { return voices[(size_t) index]; }
    int getNumActiveVoices() const noexcept;

    //==============================================================================
    std::atomic<bool> playing{
        false
    }; // the play switch: run on the internal clock while the host is stopped
    std::atomic<int> currentStep{ -1 };
    /** The drum page's grid pages along with playback while this is on (saved with the instance). */
    std::atomic<bool> followPlayback{ true };
    std::array<std::atomic<int>, numPads> triggerCounters{};
    /** Soloed pads, bit p for pad p (saved with the instance). While any is set, the others are
        silent from their next hit on, as muted pads are. */
    std::atomic<int> soloMask{ 0 };
    /** Each pad's largest absolute output sample since the meter last took it, after its level,
        pan and the drum volume (before the bus clip). Written by the audio thread only. */
    std::array<std::atomic<float>, numPads> padPeaks{};

    /** The pad's peak since the last call, and zero for the next (meters on the message thread). */
    float takePeak (int pad) noexcept;
    std::atomic<int> revision{ 0 };

    /** Current built-in kit (0..2), or -1 while a user kit is active; its display name. From
        threads other than the message thread, use the kit-name accessors below. */
    std::atomic<int> currentKitIndex{ 2 }; // written by state restores on a host thread
    juce::String currentKitName;

    juce::String getCurrentKitName() const;
    void setCurrentKitName (const juce::String& name);

    std::array<std::atomic<std::uint16_t>, numPads * maxSteps> pattern{};
    /** A new instance's pattern length: one bar, so a beat programmed there loops as it is. A
        state that names no length still reads as two bars, as such states were saved with. */
    static constexpr int freshBars = 1;
    std::atomic<int> bars{ freshBars };

    /** Pending pad-trigger velocities, taken by the audio thread. */
    std::array<std::atomic<float>, numPads> padTriggers{};

private:
    /** Adds one voice's samples from..to-1 of this block into the bus; false once it has ended. */
    static bool renderVoice (Voice& v, int from, int to, float drumGain, float* outL, float* outR,
                             float& peak) noexcept;
    /** Raises the pad's meter to this block's peak (audio thread). */
    void notePeak (int pad, float peak) noexcept;

    /** Keeps a voice that is about to be stolen, so its samples before the stealing hit still play. */
    void keepStolenTail (const Voice& v, int stealOffset) noexcept;

    /** Decodes an audio file as loadSample does, without touching any pad; null when it won't. */
    std::shared_ptr<Sample> readSample (const juce::File& file);

    struct PadPointers
    {
        std::atomic<float>* level = nullptr;
        std::atomic<float>* pan = nullptr;
        std::atomic<float>* tune = nullptr;
        std::atomic<float>* decay = nullptr;
        std::atomic<float>* mute = nullptr;
    };

    juce::AudioProcessorValueTreeState& state;
    std::array<PadPointers, numPads> padParams;
    std::atomic<float>* drumVolume = nullptr;
    std::atomic<float>* drumSwing = nullptr;
    std::atomic<float>* drumSync = nullptr;
    std::atomic<float>* drumMidiMode = nullptr;

    mutable juce::SpinLock sampleLock;
    std::array<SamplePtr, numPads> padSamples;

    // Replaced samples wait here until no voice holds them, so the audio thread never drops the
    // last reference and frees a sample's memory. Touched only off the audio thread; a timer on
    // the message thread lets go of them once they are unused.
    struct RetiredSamples : private juce::Timer
    {
        ~RetiredSamples() override;
        void retire (SamplePtr sample);
        void releaseUnused();

    private:
        void timerCallback() override;

        juce::CriticalSection lock;
        std::vector<SamplePtr> samples;
    };

    RetiredSamples retiredSamples;

    juce::CriticalSection kitNameLock; // state restores may run on a host thread

    std::array<Voice, numVoices> voices;

    // Voices stolen during the current block, each rendered up to the hit that took its slot.
    // A block would need more than 64 hits to fill this; beyond that a stolen voice just stops.
    struct StolenTail
    {
        Voice voice;
        int endOffset = 0;
    };
    std::array<StolenTail, numVoices> stolenTails;
    int numStolenTails = 0;

    double sampleRate = 48000.0;

    double freeRunPosition = 0.0; // beats
    bool freeRunning = false;

    juce::AudioFormatManager formatManager;

    JUCE_DECLARE_NON_COPYABLE (DrumMachine)
};
