#include "synth/SynthVoice.h"

#include "synth/FastMath.h"
#include "synth/SynthSound.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float residualDecay = 0.993f;
constexpr float oscillatorPan[SynthVoice::numOscillators] = { -0.35f, 0.35f, -1.0f, 1.0f };
constexpr float minIncrement = 0.000001f;
constexpr float maxIncrement = 0.49f;

// Polynomial band-limiting correction around the wrap of a phase t with increment dt.
inline float blep (float t, float dt, float invDt)
{
    const float x1 = t * invDt;
    const float early = 2.0f * x1 - x1 * x1 - 1.0f;
    const float x2 = (t - 1.0f) * invDt;
    const float late = x2 * x2 + 2.0f * x2 + 1.0f;
    return t < dt ? early : (t > 1.0f - dt ? late : 0.0f);
}

inline float wrapUnit (float t) { return t - (float) (int) t; } // t >= 0

inline float squareWave (float t, float dt, float invDt)
{
    const float naive = t < 0.5f ? 1.0f : -1.0f;
    return naive + blep (t, dt, invDt) - blep (wrapUnit (t + 0.5f), dt, invDt);
}
} // namespace

SynthVoice::SynthVoice (float& sharedLastPitch) : lastPitch (sharedLastPitch) {}

float SynthVoice::notePitch (int midiNote) noexcept
{
    return (float) std::log2 (440.0 * std::pow (2.0, (midiNote - 69) / 12.0));
}

bool SynthVoice::canPlaySound (juce::SynthesiserSound* sound) { return dynamic_cast<SynthSound*> (sound) != nullptr; }

void SynthVoice::setCurrentPlaybackSampleRate (double newRate)
{
    juce::SynthesiserVoice::setCurrentPlaybackSampleRate (newRate);
    if (newRate > 0.0)
    {
        ampEnvelope.setSampleRate (newRate);
        filterEnvelope.setSampleRate (newRate);
    }
}

void SynthVoice::startNote (int midiNote, float velocity, juce::SynthesiserSound*, int pitchWheelPosition)
{
    targetPitch = notePitch (midiNote);
    currentPitch = (params.glide > 0.0005f && lastPitch > 0.0f) ? lastPitch : targetPitch;
    lastPitch = targetPitch;

    noteVelocity = velocity;
    const float sensitivity = params.velocity;
    velocityGain = (sensitivity * velocity + (1.0f - sensitivity)) * 0.25f;

    pitchWheelMoved (pitchWheelPosition);

    for (size_t o = 0; o < copies.size(); ++o)
    {
        for (size_t j = 0; j < maxUnison; ++j)
        {
            copies[o].phase[j] = (o == 0 && j == 0) ? 0.0f : std::min (random.nextFloat(), 0.9999999f);
            copies[o].triangle[j] = 0.0f;
        }
    }

    lfoPhase = 0.0f;
    s1 = {};
    s2 = {};
    smoothedCutoff = -1.0f;
    sampleCounter = 0;

    const auto rate = getSampleRate();
    ampEnvelope.setSampleRate (rate);
    filterEnvelope.setSampleRate (rate);
    ampEnvelope.setParameters ({ params.attack, params.decay, params.sustain, params.release });
    filterEnvelope.setParameters ({ params.fAttack, params.fDecay, params.fSustain, params.fRelease });
    ampEnvelope.noteOn();
    filterEnvelope.noteOn();
}

void SynthVoice::stopNote (float, bool allowTailOff)
{
    if (allowTailOff)
    {
        ampEnvelope.noteOff();
        filterEnvelope.noteOff();
        if (! ampEnvelope.isActive())
            finishNote();
        return;
    }

    // Stolen or silenced: the next note on this voice fades the last output out underneath itself.
    residual = lastOutput;
    ampEnvelope.reset();
    filterEnvelope.reset();
    clearCurrentNote();
}

void SynthVoice::finishNote()
{
    filterEnvelope.reset();
    ampEnvelope.reset();
    lastOutput = {};
    residual = {};
    clearCurrentNote();
}

void SynthVoice::pitchWheelMoved (int newValue) { pitchBend = (float) (newValue - 8192) * 2.0f / 8192.0f; }

void SynthVoice::controllerMoved (int controllerNumber, int newValue)
{
    if (controllerNumber == 1)
    {
        modWheel = (float) newValue / 127.0f;
    }
    else if (controllerNumber == 102 && getCurrentlyPlayingNote() >= 0)
    {
        targetPitch = notePitch (newValue);
        lastPitch = targetPitch;
        if (params.glide <= 0.0005f)
            currentPitch = targetPitch;
    }
}

void SynthVoice::prepareBlock()
{
    ampEnvelope.setParameters ({ params.attack, params.decay, params.sustain, params.release });
    filterEnvelope.setParameters ({ params.fAttack, params.fDecay, params.fSustain, params.fRelease });

    numCopies = juce::jlimit (1, maxUnison, params.unison);
    const float n = (float) numCopies;
    float levelSquares = 0.0f;

    for (size_t o = 0; o < copies.size(); ++o)
    {
        const auto& osc = params.osc[o];
        auto& c = copies[o];
        levelSquares += osc.level * osc.level;
        const float gain = osc.level * juce::MathConstants<float>::sqrt2 / std::sqrt (n);

        for (int j = 0; j < numCopies; ++j)
        {
            const float u = numCopies == 1 ? 0.0f : 2.0f * (float) j / (n - 1.0f) - 1.0f;
            const float cents = u * params.unisonDetune * 50.0f + osc.detune;
            c.ratio[(size_t) j] = std::pow (2.0f, (cents / 100.0f + osc.semi) / 12.0f);

            const float position = (0.6f * u + oscillatorPan[o]) * params.spread;
            const float angle = (juce::jlimit (-1.0f, 1.0f, position) + 1.0f) * juce::MathConstants<float>::pi / 4.0f;
            c.gainL[(size_t) j] = std::cos (angle) * gain;
            c.gainR[(size_t) j] = std::sin (angle) * gain;
        }
    }

    normaliser = 1.0f / std::sqrt (std::max (1.0f, levelSquares));

    const float rate = (float) getSampleRate();
    glideCoefficient = params.glide > 0.0005f ? 1.0f - std::exp (-4.0f / (params.glide * rate)) : 1.0f;
}

void SynthVoice::updateFilter (float lfo, float filterEnvelopeValue)
{
    const float sensitivity = params.velocity;
    const float target = std::log2 (std::max (params.cutoff, 20.0f))
                         + 3.0f * lfo * (params.lfoCutoff + 0.2f * modWheel)
                         + 6.0f * params.filterEnv * filterEnvelopeValue
                               * (1.0f - 0.5f * sensitivity * (1.0f - noteVelocity));

    smoothedCutoff = smoothedCutoff < 0.0f ? target : smoothedCutoff + 0.3f * (target - smoothedCutoff);
    // A target far below 20 Hz can drive the log cutoff negative; keep it apart from "unset".
    if (smoothedCutoff < 0.0f)
        smoothedCutoff = 0.0f;

    const double rate = getSampleRate();
    const double fc = juce::jlimit (20.0, 0.45 * rate, std::exp2 ((double) smoothedCutoff));
    const double g = std::tan (juce::MathConstants<double>::pi * fc / rate);
    const double k = 2.0 - 1.96 * juce::jlimit (0.0, 1.0, (double) params.resonance);
    const double c1 = 1.0 / (1.0 + g * (g + k));
    a1 = (float) c1;
    a2 = (float) (g * c1);
    a3 = (float) (g * g * c1);
}

void SynthVoice::addCopies (int osc, const float* base, const float* phaseOffset, float minBase, float maxBase,
                            int length, float* sumL, float* sumR)
{
    auto& c = copies[(size_t) osc];
    const int wave = params.osc[(size_t) osc].wave;

    alignas (16) float t[runLength];
    alignas (16) float dt[runLength];
    alignas (16) float invDt[runLength];
    alignas (16) float value[runLength];

    for (int j = 0; j < numCopies; ++j)
    {
        const float ratio = c.ratio[(size_t) j];
        const float t0 = c.phase[(size_t) j];

        if (ratio * maxBase <= maxIncrement && ratio * minBase >= minIncrement)
        {
            // Increments inside their limits: every phase of the run follows from the start phase.
            const float invRatio = 1.0f / ratio;
            for (int i = 0; i < length; ++i)
            {
                dt[i] = ratio * base[i];
                invDt[i] = invRatio / base[i];
                t[i] = wrapUnit (t0 + ratio * phaseOffset[i]);
            }
            c.phase[(size_t) j] = wrapUnit (t0 + ratio * (phaseOffset[length - 1] + base[length - 1]));
        }
        else
        {
            float phase = t0;
            for (int i = 0; i < length; ++i)
            {
                dt[i] = juce::jlimit (minIncrement, maxIncrement, ratio * base[i]);
                invDt[i] = 1.0f / dt[i];
                t[i] = phase;
                phase += dt[i];
                if (phase >= 1.0f)
                    phase -= 1.0f;
            }
            c.phase[(size_t) j] = phase;
        }

        switch (wave)
        {
            case 0:
                for (int i = 0; i < length; ++i)
                    value[i] = fastmath::sin2pi (t[i]);
                break;
            case 1:
                for (int i = 0; i < length; ++i)
                    value[i] = 2.0f * t[i] - 1.0f - blep (t[i], dt[i], invDt[i]);
                break;
            case 2:
                for (int i = 0; i < length; ++i)
                    value[i] = squareWave (t[i], dt[i], invDt[i]);
                break;
            default:
            {
                for (int i = 0; i < length; ++i)
                    value[i] = squareWave (t[i], dt[i], invDt[i]);
                float v = c.triangle[(size_t) j];
                for (int i = 0; i < length; ++i)
                {
                    v = 4.0f * dt[i] * value[i] + (1.0f - 0.5f * dt[i]) * v;
                    value[i] = v;
                }
                c.triangle[(size_t) j] = v;
                break;
            }
        }

        const float gL = c.gainL[(size_t) j];
        const float gR = c.gainR[(size_t) j];
        for (int i = 0; i < length; ++i)
        {
            sumL[i] += value[i] * gL;
            sumR[i] += value[i] * gR;
        }
    }
}

int SynthVoice::renderRun (float* outL, float* outR, int length)
{
    const float rate = (float) getSampleRate();
    const float invRate = 1.0f / rate;

    alignas (16) float lfo[runLength];
    alignas (16) float filterEnv[runLength];
    alignas (16) float base[runLength];
    alignas (16) float offset[runLength];
    alignas (16) float sumL[runLength] = {};
    alignas (16) float sumR[runLength] = {};

    const float lfoIncrement = params.lfoRate * invRate;
    for (int i = 0; i < length; ++i)
    {
        lfo[i] = lfoPhase;
        lfoPhase += lfoIncrement;
        if (lfoPhase >= 1.0f)
            lfoPhase -= 1.0f;
    }
    for (int i = 0; i < length; ++i)
        lfo[i] = fastmath::sin2pi (lfo[i]);

    for (int i = 0; i < length; ++i)
        filterEnv[i] = filterEnvelope.getNextSample();

    if (sampleCounter % runLength == 0)
        updateFilter (lfo[0], filterEnv[0]);

    const float pitchDepth = params.lfoPitch + 0.4f * modWheel;
    for (int i = 0; i < length; ++i)
    {
        currentPitch += (targetPitch - currentPitch) * glideCoefficient;
        base[i] = (lfo[i] * pitchDepth + pitchBend) / 12.0f + currentPitch;
    }
    for (int i = 0; i < length; ++i)
        base[i] = fastmath::exp2 (base[i]) * invRate;

    float minBase = base[0], maxBase = base[0];
    offset[0] = 0.0f;
    for (int i = 1; i < length; ++i)
    {
        offset[i] = offset[i - 1] + base[i - 1];
        minBase = std::min (minBase, base[i]);
        maxBase = std::max (maxBase, base[i]);
    }

    for (int o = 0; o < numOscillators; ++o)
        if (params.osc[(size_t) o].level >= 0.001f)
            addCopies (o, base, offset, minBase, maxBase, length, sumL, sumR);

    for (int i = 0; i < length; ++i)
    {
        sumL[i] *= normaliser;
        sumR[i] *= normaliser;
    }

    if (params.noise > 0.0f)
    {
        for (int i = 0; i < length; ++i)
        {
            const float n = (random.nextFloat() * 2.0f - 1.0f) * params.noise;
            sumL[i] += n;
            sumR[i] += n;
        }
    }

    float l1 = s1[0], l2 = s2[0], r1 = s1[1], r2 = s2[1];
    for (int i = 0; i < length; ++i)
    {
        const float dl = sumL[i] - l2;
        const float bandL = a1 * l1 + a2 * dl;
        const float lowL = l2 + a2 * l1 + a3 * dl;
        l1 = 2.0f * bandL - l1;
        l2 = 2.0f * lowL - l2;
        sumL[i] = lowL;

        const float dr = sumR[i] - r2;
        const float bandR = a1 * r1 + a2 * dr;
        const float lowR = r2 + a2 * r1 + a3 * dr;
        r1 = 2.0f * bandR - r1;
        r2 = 2.0f * lowR - r2;
        sumR[i] = lowR;
    }
    s1 = { l1, r1 };
    s2 = { l2, r2 };

    if (params.drive > 0.001f)
    {
        const float h = 1.0f + 8.0f * params.drive;
        const float makeUp = 1.0f / std::sqrt (h);
        for (int i = 0; i < length; ++i)
        {
            sumL[i] = fastmath::tanh (h * sumL[i]) * makeUp;
            sumR[i] = fastmath::tanh (h * sumR[i]) * makeUp;
        }
    }

    for (int i = 0; i < length; ++i)
    {
        const float env = ampEnvelope.getNextSample() * velocityGain;
        lastOutput[0] = sumL[i] * env + residual[0];
        lastOutput[1] = sumR[i] * env + residual[1];
        outL[i] = lastOutput[0];
        outR[i] = lastOutput[1];
        residual[0] *= residualDecay;
        residual[1] *= residualDecay;

        if (! ampEnvelope.isActive())
        {
            sampleCounter += (juce::uint32) i + 1;
            finishNote();
            return i + 1;
        }
    }

    sampleCounter += (juce::uint32) length;
    return length;
}

void SynthVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    if (getCurrentlyPlayingNote() < 0)
        return;

    prepareBlock();

    alignas (16) float left[runLength];
    alignas (16) float right[runLength];
    const int numChannels = output.getNumChannels();

    while (numSamples > 0 && getCurrentlyPlayingNote() >= 0)
    {
        const int length = std::min (numSamples, runLength - (int) (sampleCounter % runLength));
        const int produced = renderRun (left, right, length);

        if (numChannels >= 2)
        {
            output.addFrom (0, startSample, left, produced);
            output.addFrom (1, startSample, right, produced);
        }
        else if (numChannels == 1)
        {
            auto* out = output.getWritePointer (0, startSample);
            for (int i = 0; i < produced; ++i)
                out[i] += 0.5f * (left[i] + right[i]);
        }

        startSample += produced;
        numSamples -= produced;
    }
}
