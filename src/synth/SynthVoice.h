#pragma once

#include "synth/DcBlocker.h"
#include "synth/Envelope.h"
#include "synth/Tuning.h"
#include "synth/VoiceKernel.h"
#include "synth/VoiceParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** One voice of the subtractive synth: four oscillators with unison copies, noise, a resonant
    low-pass filter with its own envelope, drive, an amplitude envelope, a sine LFO and glide.

    Samples are worked in runs of up to 16 that end where the filter coefficients are due, so
    per-sample work across the oscillator copies vectorises. */
class SynthVoice : public juce::SynthesiserVoice
{
public:
    /** sharedLastPitch is owned by the processor and common to all voices (log2 Hz, 0 = none). */
    explicit SynthVoice (float& sharedLastPitch);

    void setParams (const VoiceParams& newParams) noexcept { params = newParams; }

    /** Runs the voice's per-sample work on a path's kernel (the default path's from construction).
        Not for the audio thread. */
    void setKernel (voicekernel::Path path) noexcept { kernel = &voicekernel::kernelFor (path); }
    const voicekernel::Kernel& getKernel() const noexcept { return *kernel; }
    void setSeed (juce::int64 seed) { random.setSeed (seed); }

    bool canPlaySound (juce::SynthesiserSound*) override;
    void startNote (int midiNote, float velocity, juce::SynthesiserSound*, int pitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int newValue) override;
    void controllerMoved (int controllerNumber, int newValue) override;
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    void setCurrentPlaybackSampleRate (double newRate) override;

    /** Pitch of a MIDI note in standard tuning as log2 of its frequency in Hz. */
    static double notePitch (int midiNote) noexcept;

    /** The table notes are tuned by (owned by the synthesiser); null means standard tuning. */
    void setKeyTable (const tuning::KeyTable* table) noexcept { keyTable = table; }

    /** Per-note expression from a controller: pressure 0..1 and slide -1..1 (0 = centre). */
    struct Expression
    {
        float pressure = 0.0f;
        float slide = 0.0f;
    };

    /** The note's own expression, and the one its whole zone shares; the two add up. */
    void setOwnExpression (Expression own) noexcept { ownExpression = own; }
    void setZoneExpression (Expression zone) noexcept { zoneExpression = zone; }

    /** Semitones that a full pitch wheel on the note's channel bends it (2 unless MPE says more). */
    void setBendRange (float semitones) noexcept;

    /** A bend that reaches every note, in semitones, on top of the note's own. */
    void setMasterBend (float semitones) noexcept;

    double getCurrentPitch() const noexcept { return currentPitch; }
    double getTargetPitch() const noexcept { return targetPitch; }

    static constexpr int maxUnison = voicekernel::maxUnison;
    static constexpr int numOscillators = 4;
    static constexpr int runLength = voicekernel::runLength;

private:
    /** The mono glide: the sounding note slides to another key and keeps its note number. A voice
        without a note ignores it, and a key the tuning leaves silent leaves the pitch alone. */
    void glideTo (int key) noexcept;
    void prepareBlock();
    void updateFilter (float lfo, float filterEnvelope);
    void preparePitch (const float* lfo, float invRate, int length);
    int renderRun (float* outL, float* outR, int length);
    void finishNote();
    double keyPitch (int key) const noexcept;
    void updateBend() noexcept;

    float& lastPitch;
    const tuning::KeyTable* keyTable = nullptr;
    VoiceParams params;
    juce::Random random;

    const voicekernel::Kernel* kernel;
    std::array<voicekernel::Copies, numOscillators> copies{};
    voicekernel::PitchRun pitchRun;
    bool pitchRunIsConstant = false; // every increment in pitchRun is the same
    int numCopies = 1;
    float normaliser = 1.0f;

    // Double precision: a slow glide's per-sample step is far below a float's resolution near
    // the target and would stall a few cents short of it.
    double targetPitch = 0.0, currentPitch = 0.0;
    double glideCoefficient = 1.0;
    float noteVelocity = 0.0f, velocityGain = 0.0f;
    float pitchBend = 0.0f, modWheel = 0.0f;
    int wheelValue = 8192;
    float bendRange = 2.0f, masterBend = 0.0f;

    Expression ownExpression, zoneExpression;
    float expressionCutoff = 0.0f;              // octaves, per block
    float levelGain = 1.0f, levelTarget = 1.0f; // pressure's gain, ramped run by run
    bool freshNote = false;
    float lfoPhase = 0.0f;

    voicekernel::Filter filter;
    float smoothedCutoff = -1.0f;
    float cutoffOctaves = 0.0f; // log2 of the cutoff parameter, per block
    juce::uint32 sampleCounter = 0;

    DcBlocker dcBlocker; // after the drive, before the amp envelope
    Envelope ampEnvelope, filterEnvelope;
    std::array<float, 2> lastOutput{}, residual{};
};
