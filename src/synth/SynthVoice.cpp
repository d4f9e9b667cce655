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

// Polynomial band-limiting correction around the wrap of a phase t with increment dt (given
// as its inverse): 2x − x² − 1 with x = t/dt just after the wrap, (x + 1)² with x = (t − 1)/dt
// just before it, 0 elsewhere.
inline float blep (float t, float invDt)
{
    const float x1 = t * invDt;  // t < dt  ⇔  x1 < 1
    const float x2 = x1 - invDt; // t > 1 − dt  ⇔  x2 > −1
    const float early = x1 * (2.0f - x1) - 1.0f;
    const float late = (x2 + 1.0f) * (x2 + 1.0f);
    return x1 < 1.0f ? early : (x2 > -1.0f ? late : 0.0f);
}

// Fractional part of a phase; t is never negative here, so truncation is the floor.
inline float wrapUnit (float t)
{
    return t - (float) (int) t;
}

inline float squareWave (float t, float invDt)
{
    const float naive = t < 0.5f ? 1.0f : -1.0f;
    return naive + blep (t, invDt) - blep (wrapUnit (t + 0.5f), invDt);
}

// Where the triangle's leaky integrator settles at phase t. Per unit of phase the integrator
// moves by 4s - v/2, so its periodic solution rises from -A to A over the first half cycle and
// falls back over the second, with A = 8 tanh(1/8). Starting there, a note's first cycles are
// centred like all the others instead of carrying the integrator's settling as a DC pulse.
inline float steadyTriangle (float t)
{
    const float a = 8.0f * std::tanh (0.125f);
    return t < 0.5f ? 8.0f - (8.0f + a) * std::exp (-0.5f * t)
                    : -8.0f + (8.0f + a) * std::exp (-0.5f * (t - 0.5f));
}
} // namespace

SynthVoice::SynthVoice (float& sharedLastPitch) : lastPitch (sharedLastPitch) {}

double SynthVoice::notePitch (int midiNote) noexcept
{
    return tuning::standardPitch (midiNote);
}

double SynthVoice::keyPitch (int key) const noexcept
{
    return keyTable != nullptr ? keyTable->pitch[(size_t) (key & 127)] : notePitch (key);
}

bool SynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<SynthSound*> (sound) != nullptr;
}

void SynthVoice::setCurrentPlaybackSampleRate (double newRate)
{
    juce::SynthesiserVoice::setCurrentPlaybackSampleRate (newRate);
    if (newRate > 0.0)
    {
        ampEnvelope.setSampleRate (newRate);
        filterEnvelope.setSampleRate (newRate);
        dcBlocker.prepare (newRate);
    }
}

void SynthVoice::startNote (int midiNote, float velocity, juce::SynthesiserSound*, int pitchWheelPosition)
{
    targetPitch = keyPitch (midiNote);
    currentPitch = (params.glide > 0.0005f && lastPitch > 0.0f) ? (double) lastPitch : targetPitch;
    lastPitch = (float) targetPitch;

    noteVelocity = velocity;
    const float sensitivity = params.velocity;
    velocityGain = (sensitivity * velocity + (1.0f - sensitivity)) * 0.25f;

    pitchWheelMoved (pitchWheelPosition);
    freshNote = true;

    for (size_t o = 0; o < copies.size(); ++o)
    {
        for (size_t j = 0; j < maxUnison; ++j)
        {
            const float phase = (o == 0 && j == 0) ? 0.0f : std::min (random.nextFloat(), 0.9999999f);
            copies[o].phase[j] = phase;
            copies[o].triangle[j] = steadyTriangle (phase);
        }
    }

    lfoPhase = 0.0f;
    s1 = {};
    s2 = {};
    dcBlocker.reset();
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

void SynthVoice::pitchWheelMoved (int newValue)
{
    wheelValue = newValue;
    updateBend();
}

void SynthVoice::updateBend() noexcept
{
    pitchBend = (float) (wheelValue - 8192) * bendRange / 8192.0f + masterBend;
}

void SynthVoice::setBendRange (float semitones) noexcept
{
    bendRange = semitones;
    updateBend();
}

void SynthVoice::setMasterBend (float semitones) noexcept
{
    masterBend = semitones;
    updateBend();
}

void SynthVoice::controllerMoved (int controllerNumber, int newValue)
{
    if (controllerNumber == 1)
    {
        modWheel = (float) newValue / 127.0f;
    }
    else if (controllerNumber == 102 && getCurrentlyPlayingNote() >= 0)
    {
        // A glide to a key the tuning leaves silent stays where it is.
        if (keyTable != nullptr && ! keyTable->mapped[(size_t) (newValue & 127)])
            return;
        targetPitch = keyPitch (newValue);
        lastPitch = (float) targetPitch;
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
            const float angle =
                (juce::jlimit (-1.0f, 1.0f, position) + 1.0f) * juce::MathConstants<float>::pi / 4.0f;
            c.gainL[(size_t) j] = std::cos (angle) * gain;
            c.gainR[(size_t) j] = std::sin (angle) * gain;
        }
    }

    normaliser = 1.0f / std::sqrt (std::max (1.0f, levelSquares));
    cutoffOctaves = std::log2 (std::max (params.cutoff, 20.0f));

    // Pressure opens the filter and lifts the level (up to 6 dB at full depth); slide moves the
    // filter both ways. With no expression both terms are exactly neutral.
    const float pressure = std::min (1.0f, ownExpression.pressure + zoneExpression.pressure);
    const float slide = juce::jlimit (-1.0f, 1.0f, ownExpression.slide + zoneExpression.slide);
    expressionCutoff = 4.0f * (params.mpePressureCutoff * pressure + params.mpeSlideCutoff * slide);
    levelTarget = pressure > 0.0f ? std::exp2 (params.mpePressureLevel * pressure) : 1.0f;
    if (freshNote)
        levelGain = levelTarget;
    freshNote = false;

    const double rate = getSampleRate();
    glideCoefficient = params.glide > 0.0005f ? 1.0 - std::exp (-4.0 / ((double) params.glide * rate)) : 1.0;
}

void SynthVoice::updateFilter (float lfo, float filterEnvelopeValue)
{
    const float sensitivity = params.velocity;
    const float target =
        cutoffOctaves + expressionCutoff + 3.0f * lfo * (params.lfoCutoff + 0.2f * modWheel) +
        6.0f * params.filterEnv * filterEnvelopeValue * (1.0f - 0.5f * sensitivity * (1.0f - noteVelocity));

    smoothedCutoff = smoothedCutoff < 0.0f ? target : smoothedCutoff + 0.3f * (target - smoothedCutoff);
    // A target far below 20 Hz can drive the log cutoff negative; keep it apart from "unset".
    if (smoothedCutoff < 0.0f)
        smoothedCutoff = 0.0f;

    const float rate = (float) getSampleRate();
    const float fc = juce::jlimit (20.0f, 0.45f * rate, std::exp2 (smoothedCutoff));
    const float g = std::tan (juce::MathConstants<float>::pi * fc / rate);
    const float k = 2.0f - 1.96f * juce::jlimit (0.0f, 1.0f, params.resonance);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

namespace
{
struct SineShape
{
    float operator() (float t, float) const { return fastmath::sin2pi (t); }
};

struct SawShape
{
    float operator() (float t, float invDt) const { return 2.0f * t - 1.0f - blep (t, invDt); }
};

struct SquareShape
{
    float operator() (float t, float invDt) const { return squareWave (t, invDt); }
};

// One copy over a run whose increments stay inside their limits: every phase follows from the
// start phase and the running sum of the base increments, so the loop carries no dependency.
template <typename Shape>
float addLinearCopy (Shape shape, float t0, float ratio, const float* __restrict base,
                     const float* __restrict invBase, const float* __restrict offset, int length, float gainL,
                     float gainR, float* __restrict sumL, float* __restrict sumR)
{
    // The loop always covers a whole run: a constant trip count vectorises without prologue or
    // epilogue, and the samples past the end of a short run are simply not used.
    const float invRatio = 1.0f / ratio;
    for (int i = 0; i < SynthVoice::runLength; ++i)
    {
        const float t = wrapUnit (t0 + ratio * offset[i]);
        const float v = shape (t, invRatio * invBase[i]);
        sumL[i] += v * gainL;
        sumR[i] += v * gainR;
    }
    return wrapUnit (t0 + ratio * (offset[length - 1] + base[length - 1]));
}
} // namespace

void SynthVoice::addCopies (int osc, const float* base, const float* invBase, const float* phaseOffset,
                            float minBase, float maxBase, int length, float* sumL, float* sumR)
{
    auto& c = copies[(size_t) osc];
    const int wave = params.osc[(size_t) osc].wave;

    alignas (16) float t[runLength];
    alignas (16) float dt[runLength];
    alignas (16) float invDt[runLength];
    alignas (16) float value[runLength];

    for (int j = 0; j < numCopies; ++j)
    {
        const auto copy = (size_t) j;
        const float ratio = c.ratio[copy];
        const float t0 = c.phase[copy];
        const float gL = c.gainL[copy];
        const float gR = c.gainR[copy];
        const bool linear = ratio * maxBase <= maxIncrement && ratio * minBase >= minIncrement;

        if (linear && wave != 3)
        {
            if (wave == 0)
                c.phase[copy] = addLinearCopy (SineShape{}, t0, ratio, base, invBase, phaseOffset, length, gL,
                                               gR, sumL, sumR);
            else if (wave == 1)
                c.phase[copy] = addLinearCopy (SawShape{}, t0, ratio, base, invBase, phaseOffset, length, gL,
                                               gR, sumL, sumR);
            else
                c.phase[copy] = addLinearCopy (SquareShape{}, t0, ratio, base, invBase, phaseOffset, length,
                                               gL, gR, sumL, sumR);
            continue;
        }

        if (linear)
        {
            const float invRatio = 1.0f / ratio;
            for (int i = 0; i < length; ++i)
            {
                dt[i] = ratio * base[i];
                invDt[i] = invRatio * invBase[i];
                t[i] = wrapUnit (t0 + ratio * phaseOffset[i]);
            }
            c.phase[copy] = wrapUnit (t0 + ratio * (phaseOffset[length - 1] + base[length - 1]));
        }
        else
        {
            // Increments at their limits: step the phase sample by sample.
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
            c.phase[copy] = phase;
        }

        switch (wave)
        {
        case 0:
            for (int i = 0; i < length; ++i)
                value[i] = SineShape{}(t[i], invDt[i]);
            break;
        case 1:
            for (int i = 0; i < length; ++i)
                value[i] = SawShape{}(t[i], invDt[i]);
            break;
        case 2:
            for (int i = 0; i < length; ++i)
                value[i] = SquareShape{}(t[i], invDt[i]);
            break;
        default:
        {
            // Triangle: the band-limited square, leakily integrated.
            for (int i = 0; i < length; ++i)
                value[i] = squareWave (t[i], invDt[i]);
            float v = c.triangle[copy];
            for (int i = 0; i < length; ++i)
            {
                v = 4.0f * dt[i] * value[i] + (1.0f - 0.5f * dt[i]) * v;
                value[i] = v;
            }
            c.triangle[copy] = v;
            break;
        }
        }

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

    // Arrays are worked over the whole run length where that is free of side effects; entries
    // past a short run hold harmless copies and are never output.
    alignas (16) float lfo[runLength] = {};
    alignas (16) float filterEnv[runLength];
    alignas (16) float base[runLength];
    alignas (16) float invBase[runLength];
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
    for (int i = 0; i < runLength; ++i)
        lfo[i] = fastmath::sin2pi (lfo[i]);

    for (int i = 0; i < length; ++i)
        filterEnv[i] = filterEnvelope.getNextSample();

    if (sampleCounter % runLength == 0)
        updateFilter (lfo[0], filterEnv[0]);

    const float pitchDepth = params.lfoPitch + 0.4f * modWheel;
    if (currentPitch != targetPitch)
    {
        for (int i = 0; i < length; ++i)
        {
            currentPitch += (targetPitch - currentPitch) * glideCoefficient;
            base[i] = (lfo[i] * pitchDepth + pitchBend) / 12.0f + (float) currentPitch;
        }
    }
    else
    {
        const float pitch = (float) currentPitch + pitchBend / 12.0f;
        const float depth = pitchDepth / 12.0f;
        for (int i = 0; i < length; ++i)
            base[i] = lfo[i] * depth + pitch;
    }
    for (int i = length; i < runLength; ++i)
        base[i] = base[length - 1];
    for (int i = 0; i < runLength; ++i)
    {
        base[i] = fastmath::exp2 (base[i]) * invRate;
        invBase[i] = 1.0f / base[i];
    }

    float minBase = base[0], maxBase = base[0];
    for (int i = 1; i < length; ++i)
    {
        minBase = std::min (minBase, base[i]);
        maxBase = std::max (maxBase, base[i]);
    }
    offset[0] = 0.0f;
    for (int i = 1; i < runLength; ++i)
        offset[i] = offset[i - 1] + base[i - 1];

    for (int o = 0; o < numOscillators; ++o)
        if (params.osc[(size_t) o].level >= 0.001f)
            addCopies (o, base, invBase, offset, minBase, maxBase, length, sumL, sumR);

    for (int i = 0; i < runLength; ++i)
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

    // The state-variable filter's update, expanded so that each new state is a weighted sum of
    // the old ones: the same filter with a shorter dependency chain from sample to sample.
    //   low = a2 s1 + (1 − a3) s2 + a3 x
    //   s1' = (2 a1 − 1) s1 − 2 a2 s2 + 2 a2 x
    //   s2' = 2 a2 s1 + (1 − 2 a3) s2 + 2 a3 x
    const float k11 = 2.0f * a1 - 1.0f, k12 = -2.0f * a2, k21 = 2.0f * a2, k22 = 1.0f - 2.0f * a3;
    const float b1 = 2.0f * a2, b2 = 2.0f * a3, c2 = 1.0f - a3;
    float l1 = s1[0], l2 = s2[0], r1 = s1[1], r2 = s2[1];
    for (int i = 0; i < length; ++i)
    {
        const float xl = sumL[i], xr = sumR[i];
        sumL[i] = a2 * l1 + c2 * l2 + a3 * xl;
        sumR[i] = a2 * r1 + c2 * r2 + a3 * xr;
        const float nl1 = k11 * l1 + k12 * l2 + b1 * xl;
        const float nl2 = k21 * l1 + k22 * l2 + b2 * xl;
        const float nr1 = k11 * r1 + k12 * r2 + b1 * xr;
        const float nr2 = k21 * r1 + k22 * r2 + b2 * xr;
        l1 = nl1;
        l2 = nl2;
        r1 = nr1;
        r2 = nr2;
    }
    s1 = { l1, r1 };
    s2 = { l2, r2 };

    if (params.drive > 0.001f)
    {
        const float h = 1.0f + 8.0f * params.drive;
        const float makeUp = 1.0f / std::sqrt (h);
        for (int i = 0; i < runLength; ++i)
        {
            sumL[i] = fastmath::tanh (h * sumL[i]) * makeUp;
            sumR[i] = fastmath::tanh (h * sumR[i]) * makeUp;
        }
    }

    dcBlocker.process (sumL, sumR, length);

    float outputL = lastOutput[0], outputR = lastOutput[1];
    float residualL = residual[0], residualR = residual[1];
    int produced = length;

    // The pressure gain ramps linearly across the run towards a smoothed target.
    const float nextGain = levelGain + (levelTarget - levelGain) * 0.1f;
    const float gainStep = (nextGain - levelGain) / (float) length;
    float gain = levelGain;
    levelGain = std::abs (levelTarget - nextGain) < 1.0e-6f ? levelTarget : nextGain;

    for (int i = 0; i < length; ++i)
    {
        gain += gainStep;
        const float env = ampEnvelope.getNextSample() * velocityGain * gain;
        outputL = sumL[i] * env + residualL;
        outputR = sumR[i] * env + residualR;
        outL[i] = outputL;
        outR[i] = outputR;
        residualL *= residualDecay;
        residualR *= residualDecay;

        if (! ampEnvelope.isActive())
        {
            produced = i + 1;
            break;
        }
    }

    sampleCounter += (juce::uint32) produced;
    if (produced < length || ! ampEnvelope.isActive())
    {
        finishNote();
        return produced;
    }

    lastOutput = { outputL, outputR };
    residual = { residualL, residualR };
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
