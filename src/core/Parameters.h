#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace params
{
extern const juce::StringArray waveNames;
extern const juce::StringArray modeNames;
extern const juce::StringArray rateNames;
extern const juce::StringArray patternNames;

/** Number of synth parameters at the head of the layout (everything before the drums). */
constexpr int numSynthParameters = 47;

/** Appends the synth parameters, in host order. */
void addSynthParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

/** IDs of the synth parameters, in layout order. */
const juce::StringArray& synthParameterIds();

/** Appends the expression depths (how MPE pressure and slide move a note). They belong to the
    instrument, not to a sound: presets, A/B slots and the sound designer leave them alone. */
void addExpressionParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

/** IDs of the expression depths, in layout order. */
const juce::StringArray& expressionParameterIds();

/** True for a parameter that is part of a sound: neither a drum nor an expression parameter. */
bool isSoundParameter (const juce::String& parameterId);

/** Live values of the synth parameters, read lock-free by the audio thread. */
struct SynthPointers
{
    struct Osc
    {
        std::atomic<float>* wave = nullptr;
        std::atomic<float>* semi = nullptr;
        std::atomic<float>* detune = nullptr;
        std::atomic<float>* level = nullptr;
    };

    std::array<Osc, 4> osc;
    std::atomic<float>* unison = nullptr;
    std::atomic<float>* unisonDetune = nullptr;
    std::atomic<float>* glide = nullptr;
    std::atomic<float>* mono = nullptr;
    std::atomic<float>* velocity = nullptr;
    std::atomic<float>* noise = nullptr;
    std::atomic<float>* spread = nullptr;
    std::atomic<float>* cutoff = nullptr;
    std::atomic<float>* resonance = nullptr;
    std::atomic<float>* filterEnv = nullptr;
    std::atomic<float>* drive = nullptr;
    std::atomic<float>* fAttack = nullptr;
    std::atomic<float>* fDecay = nullptr;
    std::atomic<float>* fSustain = nullptr;
    std::atomic<float>* fRelease = nullptr;
    std::atomic<float>* attack = nullptr;
    std::atomic<float>* decay = nullptr;
    std::atomic<float>* sustain = nullptr;
    std::atomic<float>* release = nullptr;
    std::atomic<float>* lfoRate = nullptr;
    std::atomic<float>* lfoCutoff = nullptr;
    std::atomic<float>* lfoPitch = nullptr;
    std::atomic<float>* chorus = nullptr;
    std::atomic<float>* reverb = nullptr;
    std::atomic<float>* volume = nullptr;
    std::atomic<float>* arpMode = nullptr;
    std::atomic<float>* arpRate = nullptr;
    std::atomic<float>* arpOctaves = nullptr;
    std::atomic<float>* arpGate = nullptr;
    std::atomic<float>* arpSwing = nullptr;
    std::atomic<float>* seqPattern = nullptr;
    std::atomic<float>* mpePressureLevel = nullptr;
    std::atomic<float>* mpePressureCutoff = nullptr;
    std::atomic<float>* mpeSlideCutoff = nullptr;

    void cache (juce::AudioProcessorValueTreeState& state);
};

inline float load (const std::atomic<float>* p)
{
    return p != nullptr ? p->load (std::memory_order_relaxed) : 0.0f;
}
inline int loadInt (const std::atomic<float>* p)
{
    return (int) load (p);
}
inline bool loadBool (const std::atomic<float>* p)
{
    return load (p) > 0.5f;
}
} // namespace params
