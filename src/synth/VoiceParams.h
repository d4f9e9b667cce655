#pragma once

#include <array>

/** The per-block copy of the synth parameters that the processor hands every voice. */
struct VoiceParams
{
    struct Osc
    {
        int wave = 1; // 0 Sine, 1 Saw, 2 Square, 3 Triangle
        float semi = 0.0f;
        float detune = 0.0f;
        float level = 0.0f;
    };

    std::array<Osc, 4> osc{};
    int unison = 1;
    float unisonDetune = 0.25f;
    float glide = 0.0f;
    float velocity = 0.6f;
    float noise = 0.0f;
    float spread = 0.5f;

    float cutoff = 6000.0f;
    float resonance = 0.2f;
    float filterEnv = 0.2f;
    float drive = 0.0f;

    float attack = 0.005f, decay = 0.3f, sustain = 0.8f, release = 0.3f;
    float fAttack = 0.005f, fDecay = 0.4f, fSustain = 0.3f, fRelease = 0.4f;

    float lfoRate = 5.0f;
    float lfoCutoff = 0.0f;
    float lfoPitch = 0.0f;

    // How far a controller's per-note pressure and slide move a note (MPE).
    float mpePressureLevel = 0.0f;
    float mpePressureCutoff = 0.0f;
    float mpeSlideCutoff = 0.0f;
};
