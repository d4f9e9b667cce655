#pragma once

#include "synth/MidiEvents.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

/** Turns the held keys into a rhythmic note stream: up/down/up-down/random arpeggios over up to
    four octaves, a repeated chord, or one of eight 16-step sequence patterns transposed by the
    held keys. Follows the host's beat while it plays and runs its own clock, started by the first
    key, while it is stopped.

    Audio thread only. Keys, steps and note-offs are handled in time order inside a block, so the
    stream does not depend on how the host cuts its blocks. */
class Arpeggiator
{
public:
    struct HeldNote
    {
        int note = 0;
        float velocity = 0.0f; // 0..1
        int channel = 1;
    };

    struct PendingOff
    {
        int note = 0;
        int samplesRemaining = 0; // counted from the start of the current block
        int channel = 1;
    };

    struct Settings
    {
        int mode = 0;    // arpMode index
        int rate = 3;    // arpRate index
        int octaves = 1; // 1..4
        float gate = 0.6f;
        float swing = 0.0f;
        int pattern = 0;        // seqPattern index
        int keysPerPeriod = 12; // keys per octave, or per period of a tuning
        // Each note plays on the channel of the key it comes from (MPE), so that key's own bend,
        // pressure and slide shape it; otherwise every note plays on channel 1.
        bool keepChannels = false;
    };

    enum Mode
    {
        off = 0,
        up,
        down,
        upDown,
        randomOrder,
        chord,
        sequence
    };

    static constexpr int numPatterns = 8;
    static constexpr int stepsPerPattern = 16;
    static constexpr int rest = -100;
    static constexpr int maxHeldNotes = 128;
    static constexpr int maxOctaves = 4;

    /** 16 step offsets in semitones (rest marks a silent step), then the accent mask (bit i = step i). */
    static const int patterns[numPatterns][stepsPerPattern + 1];

    /** Step length in beats for an arpRate index (clamped to the table). */
    static double stepLengthInBeats (int rateIndex) noexcept;

    /** MIDI velocity for a step velocity 0..1 (very soft steps stay audible). */
    static int midiVelocity (float velocity) noexcept;

    Arpeggiator();

    /** Stores the sample rate and forgets everything running. Reserves all the room process needs. */
    void prepare (double newSampleRate);

    void setSeed (juce::int64 seed) { rng.setSeed (seed); }

    /** Writes the block's stream into out (cleared first). bpm is expected in 20..400; hostBeat is
        the block's start position in quarter notes, given only while the host plays. */
    void process (const juce::MidiBuffer& in, juce::MidiBuffer& out, int numSamples, const Settings& settings,
                  double bpm, std::optional<double> hostBeat);

    int getNumHeldNotes() const noexcept { return (int) held.size(); }
    int getNumPendingOffs() const noexcept { return (int) pending.size(); }

private:
    struct StepContext
    {
        const Settings& settings;
        double beatsPerSample;
        double stepLength;
        double swingOffset;
        int gateLength;
        int octaves;
        int keysPerPeriod;
    };

    using Writer = midievents::Writer;

    void processOff (const juce::MidiBuffer& in, Writer& out);
    void handleEvent (const juce::MidiMessage& msg, int position, int clampedPosition, Writer& out,
                      double& start, bool hostPlaying, double beatsPerSample, bool keepChannels);
    void fireSteps (Writer& out, int from, int to, double start, const StepContext& ctx);
    void fireStep (Writer& out, int position, const StepContext& ctx);
    void buildExpanded (int octaves, int keysPerPeriod);
    void sendOffsDueBefore (Writer& out, int position);

    /** Emits one arpeggiator note at position with a length in samples; its note-off is sent by
        process when due, in this block or a later one. */
    void noteOn (Writer& out, int note, float velocity, int channel, int position, int length);

    bool passedThrough (int channel, int note) const noexcept;
    void setPassedThrough (int channel, int note, bool on) noexcept;

    double sampleRate = 44100.0;
    double freeRunBeat = 0.0;
    std::vector<HeldNote> held;
    std::vector<PendingOff> pending;
    std::vector<HeldNote> expanded;
    std::int64_t stepCounter = 0;
    juce::Random rng;

    // Keys whose note-on went straight to the synth while the arpeggiator was off (bit = channel).
    // Their note-offs still reach the synth after it is switched on, so those notes cannot hang.
    std::array<std::uint16_t, 128> throughKeys{};
};
