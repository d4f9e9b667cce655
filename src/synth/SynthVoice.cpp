/*
 * Renders one note as runs of at most runLength samples, aligned to the note's own sample counter,
 * so that filter updates fall every runLength samples whatever the host's block size. Once per
 * block, prepareBlock() turns the parameters and MPE expression into per-copy detune ratios, pan
 * gains and a level target. Each renderRun() computes the LFO, the filter coefficients at run
 * starts and the per-sample phase steps. The kernel then adds the unison oscillators and applies
 * filter, drive and DC blocking, before the amp envelope and any fading residual of a cut-off
 * note. lastPitch refers to a float given at construction, which each new note reads as its glide
 * start and overwrites.
 */
#include "synth/SynthVoice.h"

#include "synth/FastMath.h"
#include "synth/MidiEvents.h"
#include "synth/SynthSound.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float residualDecay = 0.993f;
// Each oscillator's base position from -1 (left) to 1 (right); prepareBlock() adds the unison
// offset and scales the sum by spread.
constexpr float oscillatorPan[SynthVoice::numOscillators] = { -0.35f, 0.35f, -1.0f, 1.0f };
// Where the triangle's leaky integrator settles at phase t. Per unit of phase the integrator
// moves by 4s - v/2, so its periodic solution rises from -A to A over the first half cycle and
// falls back over the second, with A = 8 tanh(1/8). Starting there, a note's first cycles are
// centred like all the others instead of carrying the integrator's settling as a DC pulse.
inline float steadyTriangle (float t)
{
    // A = 8 tanh(1/8), about 0.995; at t = 0 the first branch gives exactly -A.
    const float a = 8.0f * std::tanh (0.125f);
    return t < 0.5f ? 8.0f - (8.0f + a) * std::exp (-0.5f * t)
                    : -8.0f + (8.0f + a) * std::exp (-0.5f * (t - 0.5f));
}
} // namespace

SynthVoice::SynthVoice (float& sharedLastPitch)
    : lastPitch (sharedLastPitch), kernel (&voicekernel::kernelFor (voicekernel::defaultPath()))
{
}

double SynthVoice::notePitch (int midiNote) noexcept
{
    return tuning::standardPitch (midiNote);
}

double SynthVoice::keyPitch (int key) const noexcept
{
    // Without a table, standard tuning is used; key & 127 keeps any key within 0..127.
    return keyTable != nullptr ? keyTable->pitch[(size_t) (key & 127)] : notePitch (key);
}

bool SynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<SynthSound*> (sound) != nullptr;
}

void SynthVoice::setCurrentPlaybackSampleRate (double newRate)
{
    juce::SynthesiserVoice::setCurrentPlaybackSampleRate (newRate);
    // A non-positive rate leaves the envelopes and DC blocker as they were.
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
    // Pitches are in octaves (exp2 of the pitch over the rate is the phase step per sample). A
    // zero lastPitch means no note has set it yet, so the note starts on its target.
    currentPitch = (params.glide > 0.0005f && lastPitch > 0.0f) ? (double) lastPitch : targetPitch;
    lastPitch = (float) targetPitch;

    noteVelocity = velocity;
    const float sensitivity = params.velocity;
    // Example: sensitivity 1 and velocity 0.5 give 0.125, while sensitivity 0 gives 0.25 for any
    // velocity.
    velocityGain = (sensitivity * velocity + (1.0f - sensitivity)) * 0.25f;

    pitchWheelMoved (pitchWheelPosition);
    // Lets the next prepareBlock() jump the pressure level straight to its target instead of
    // ramping.
    freshNote = true;

    for (size_t o = 0; o < copies.size(); ++o)
    {
        for (size_t j = 0; j < maxUnison; ++j)
        {
            // Copy 0 of oscillator 0 starts at phase 0 and every other copy at a random phase
            // below 1, so the copies don't start in step.
            const float phase = (o == 0 && j == 0) ? 0.0f : std::min (random.nextFloat(), 0.9999999f);
            copies[o].phase[j] = phase;
            copies[o].triangle[j] = steadyTriangle (phase);
        }
    }

    lfoPhase = 0.0f;
    filter.s1[0] = filter.s1[1] = filter.s2[0] = filter.s2[1] = 0.0f;
    dcBlocker.reset();
    // -1 marks the cutoff as unset, so the first updateFilter() jumps to its target.
    smoothedCutoff = -1.0f;
    // Zero puts the note's first run on a run boundary, where the filter is updated.
    sampleCounter = 0;

    const auto rate = getSampleRate();
    ampEnvelope.setSampleRate (rate);
    filterEnvelope.setSampleRate (rate);
    // Set here as well as in prepareBlock() so the attack starts from the current settings.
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
        // If noteOff() left the envelope inactive, there is no release to render, so the voice is
        // freed now.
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
    // Cleared so that a later cut-off of this voice carries no stale output.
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
    // Example: wheel 12288 with a range of 2 gives 4096 × 2 / 8192 = 1 semitone, plus the master
    // bend.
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
        modWheel = (float) newValue / 127.0f;
    else if (controllerNumber == midievents::glideController)
        glideTo (newValue);
}

void SynthVoice::glideTo (int key) noexcept
{
    // Ignored when no note is sounding or the tuning leaves the key unmapped.
    if (getCurrentlyPlayingNote() < 0 || (keyTable != nullptr && ! keyTable->mapped[(size_t) (key & 127)]))
        return;

    targetPitch = keyPitch (key);
    // Later notes glide from this key, as they would from a newly started one.
    lastPitch = (float) targetPitch;
    if (params.glide <= 0.0005f)
        currentPitch = targetPitch;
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
        // Dividing by √n keeps the summed power of n uncorrelated copies steady; √2 cancels the
        // 0.707 of a centred pan, so a single centred copy gets its full level on each side.
        const float gain = osc.level * juce::MathConstants<float>::sqrt2 / std::sqrt (n);

        for (int j = 0; j < numCopies; ++j)
        {
            // u spreads the copies evenly over -1..1: three copies get -1, 0 and 1, so with a
            // detune of 0.5 they sit 25 cents below, at and above the oscillator's own detune.
            const float u = numCopies == 1 ? 0.0f : 2.0f * (float) j / (n - 1.0f) - 1.0f;
            const float cents = u * params.unisonDetune * 50.0f + osc.detune;
            c.ratio[(size_t) j] = std::pow (2.0f, (cents / 100.0f + osc.semi) / 12.0f);

            const float position = (0.6f * u + oscillatorPan[o]) * params.spread;
            // Constant-power pan: position -1 gives angle 0 (all left), and 0 gives π/4, where cos
            // and sin are both about 0.707.
            const float angle =
                (juce::jlimit (-1.0f, 1.0f, position) + 1.0f) * juce::MathConstants<float>::pi / 4.0f;
            c.gainL[(size_t) j] = std::cos (angle) * gain;
            c.gainR[(size_t) j] = std::sin (angle) * gain;
        }
    }

    // Two oscillators at full level give 1/√2; a sum of squares below 1 leaves the level as it is.
    normaliser = 1.0f / std::sqrt (std::max (1.0f, levelSquares));
    cutoffOctaves = std::log2 (std::max (params.cutoff, 20.0f));

    // Pressure opens the filter and lifts the level (up to 6 dB at full depth); slide moves the
    // filter both ways. With no expression both terms are exactly neutral.
    const float pressure = std::min (1.0f, ownExpression.pressure + zoneExpression.pressure);
    const float slide = juce::jlimit (-1.0f, 1.0f, ownExpression.slide + zoneExpression.slide);
    expressionCutoff = 4.0f * (params.mpePressureCutoff * pressure + params.mpeSlideCutoff * slide);
    // exp2 of the pressure term is a level factor, so a term of 1 doubles the level.
    levelTarget = pressure > 0.0f ? std::exp2 (params.mpePressureLevel * pressure) : 1.0f;
    if (freshNote)
        levelGain = levelTarget;
    freshNote = false;

    const double rate = getSampleRate();
    // The fraction of the remaining distance covered per sample: after glide seconds, exp(-4),
    // about 1.8% of the jump, is left.
    glideCoefficient = params.glide > 0.0005f ? 1.0 - std::exp (-4.0 / ((double) params.glide * rate)) : 1.0;
}

void SynthVoice::updateFilter (float lfo, float filterEnvelopeValue)
{
    const float sensitivity = params.velocity;
    // The target is in octaves: the LFO moves it by up to 3 × (lfoCutoff + 0.2 × modWheel), and
    // the filter envelope by up to 6 × filterEnv, halved for a zero-velocity note at full velocity
    // sensitivity.
    const float target =
        cutoffOctaves + expressionCutoff + 3.0f * lfo * (params.lfoCutoff + 0.2f * modWheel) +
        6.0f * params.filterEnv * filterEnvelopeValue * (1.0f - 0.5f * sensitivity * (1.0f - noteVelocity));

    // Moves 30% of the way to the target at each run start.
    smoothedCutoff = smoothedCutoff < 0.0f ? target : smoothedCutoff + 0.3f * (target - smoothedCutoff);
    // A target far below 20 Hz can drive the log cutoff negative; keep it apart from "unset".
    if (smoothedCutoff < 0.0f)
        smoothedCutoff = 0.0f;

    const float rate = (float) getSampleRate();
    const float fc = juce::jlimit (20.0f, 0.45f * rate, std::exp2 (smoothedCutoff));
    const float g = std::tan (juce::MathConstants<float>::pi * fc / rate);
    // k falls from 2 at zero resonance to 0.04 at full resonance, so the damping never reaches
    // zero.
    const float k = 2.0f - 1.96f * juce::jlimit (0.0f, 1.0f, params.resonance);
    filter.a1 = 1.0f / (1.0f + g * (g + k));
    filter.a2 = g * filter.a1;
    filter.a3 = g * filter.a2;
}

void SynthVoice::preparePitch (const float* lfo, float invRate, int length)
{
    // pitchRun holds, for each sample of the run, the phase step (base), its reciprocal, and the
    // sum of the steps before it (offset), all for the kernel.
    auto& run = pitchRun;
    run.length = length;
    const float pitchDepth = params.lfoPitch + 0.4f * modWheel;

    if (currentPitch == targetPitch && pitchDepth == 0.0f)
    {
        // A steady pitch: one exp2 for the run, and the run before's sums while it is unchanged.
        const float increment = fastmath::exp2 ((float) currentPitch + pitchBend / 12.0f) * invRate;
        // The arrays cover the whole runLength, so a run of a different length can reuse them
        // unchanged.
        if (pitchRunIsConstant && run.base[0] == increment)
            return;

        const float inverse = 1.0f / increment;
        run.offset[0] = 0.0f;
        for (int i = 0; i < runLength; ++i)
        {
            run.base[i] = increment;
            run.invBase[i] = inverse;
            if (i > 0)
                run.offset[i] = run.offset[i - 1] + increment;
        }
        run.minBase = run.maxBase = increment;
        pitchRunIsConstant = true;
        return;
    }

    pitchRunIsConstant = false;
    float* base = run.base;
    // While gliding, the pitch approaches its target sample by sample, so each sample gets its own
    // exp2.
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
    // Pads past a short run with its last value so that the full-length loops below read defined
    // entries.
    for (int i = length; i < runLength; ++i)
        base[i] = base[length - 1];
    for (int i = 0; i < runLength; ++i)
    {
        base[i] = fastmath::exp2 (base[i]) * invRate;
        run.invBase[i] = 1.0f / base[i];
    }

    float minBase = base[0], maxBase = base[0];
    for (int i = 1; i < length; ++i)
    {
        minBase = std::min (minBase, base[i]);
        maxBase = std::max (maxBase, base[i]);
    }
    run.minBase = minBase;
    run.maxBase = maxBase;
    run.offset[0] = 0.0f;
    // offset[i] is the phase advanced before sample i: steps of 0.01, 0.02 and 0.03 give offsets
    // 0, 0.01 and 0.03.
    for (int i = 1; i < runLength; ++i)
        run.offset[i] = run.offset[i - 1] + base[i - 1];
}

int SynthVoice::renderRun (float* outL, float* outR, int length)
{
    const float rate = (float) getSampleRate();
    const float invRate = 1.0f / rate;

    // Arrays are worked over the whole run length where that is free of side effects; entries
    // past a short run hold harmless copies and are never output.
    alignas (64) float lfo[runLength] = {};
    alignas (64) float sumL[runLength] = {};
    alignas (64) float sumR[runLength] = {};

    const float lfoIncrement = params.lfoRate * invRate;
    for (int i = 0; i < length; ++i)
    {
        // LFO phase is in cycles, 0..1, and wraps once per sample.
        lfo[i] = lfoPhase;
        lfoPhase += lfoIncrement;
        if (lfoPhase >= 1.0f)
            lfoPhase -= 1.0f;
    }

    // The filter reads the LFO at the run's start; the pitch reads all of it, unless its depth is
    // zero (then any finite value adds nothing).
    if (params.lfoPitch + 0.4f * modWheel != 0.0f)
        for (int i = 0; i < runLength; ++i)
            lfo[i] = fastmath::sin2pi (lfo[i]);
    else
        lfo[0] = fastmath::sin2pi (lfo[0]);

    float filterEnvelopeValue;
    if (filterEnvelope.isSustaining())
    {
        filterEnvelopeValue = filterEnvelope.sustainSample();
    }
    else
    {
        // The filter uses the value at the run's start; the rest are stepped so the envelope keeps
        // time.
        filterEnvelopeValue = filterEnvelope.getNextSample();
        for (int i = 1; i < length; ++i)
            filterEnvelope.getNextSample();
    }

    // A run that finishes a partial run from the previous block does not start on a multiple of
    // runLength, so it keeps the earlier coefficients.
    if (sampleCounter % runLength == 0)
        updateFilter (lfo[0], filterEnvelopeValue);

    preparePitch (lfo, invRate, length);

    for (int o = 0; o < numOscillators; ++o)
        if (params.osc[(size_t) o].level >= 0.001f)
            kernel->addOscillator (copies[(size_t) o], params.osc[(size_t) o].wave, numCopies, pitchRun, sumL,
                                   sumR);

    for (int i = 0; i < runLength; ++i)
    {
        sumL[i] *= normaliser;
        sumR[i] *= normaliser;
    }

    if (params.noise > 0.0f)
    {
        for (int i = 0; i < length; ++i)
        {
            // One value goes to both sides, so the noise stays centred; it is uniform within
            // ±noise.
            const float n = (random.nextFloat() * 2.0f - 1.0f) * params.noise;
            sumL[i] += n;
            sumR[i] += n;
        }
    }

    voicekernel::Drive drive;
    if (params.drive > 0.001f)
    {
        drive.gain = 1.0f + 8.0f * params.drive;
        // Example: drive 1 gives gain 9 and make-up 1/3.
        drive.makeUp = 1.0f / std::sqrt (drive.gain);
    }
    kernel->shape (filter, drive, dcBlocker.filter(), sumL, sumR, length);

    // The amplitude: the envelope (a constant while it sustains) times the velocity and the
    // pressure gain, which ramps linearly across the run towards a smoothed target.
    const float nextGain = levelGain + (levelTarget - levelGain) * 0.1f;
    const float gainStep = (nextGain - levelGain) / (float) length;
    float gain = levelGain;
    levelGain = std::abs (levelTarget - nextGain) < 1.0e-6f ? levelTarget : nextGain;

    alignas (64) float env[runLength];
    int produced = length;
    if (ampEnvelope.isSustaining())
    {
        const float level = ampEnvelope.sustainSample();
        if (gainStep == 0.0f)
        {
            std::fill (env, env + length, level * velocityGain * gain);
        }
        else
        {
            for (int i = 0; i < length; ++i)
            {
                gain += gainStep;
                env[i] = level * velocityGain * gain;
            }
        }
    }
    else
    {
        for (int i = 0; i < length; ++i)
        {
            gain += gainStep;
            env[i] = ampEnvelope.getNextSample() * velocityGain * gain;
            // The envelope's release ended inside the run, so no samples after this one are
            // produced.
            if (! ampEnvelope.isActive())
            {
                produced = i + 1;
                break;
            }
        }
    }

    // A stolen note's last output fades out underneath; once it is zero it stays zero.
    float residualL = residual[0], residualR = residual[1];
    if (residualL == 0.0f && residualR == 0.0f)
    {
        for (int i = 0; i < produced; ++i)
        {
            outL[i] = sumL[i] * env[i] + residualL;
            outR[i] = sumR[i] * env[i] + residualR;
        }
    }
    else
    {
        for (int i = 0; i < produced; ++i)
        {
            outL[i] = sumL[i] * env[i] + residualL;
            outR[i] = sumR[i] * env[i] + residualR;
            residualL *= residualDecay;
            residualR *= residualDecay;
        }
    }

    sampleCounter += (juce::uint32) produced;
    // Freeing the voice here ends renderNextBlock's loop, and the returned count tells it how many
    // samples were filled.
    if (produced < length || ! ampEnvelope.isActive())
    {
        finishNote();
        return produced;
    }

    // Saved for stopNote(), which fades it out under the next note if this one is cut off.
    lastOutput = { outL[length - 1], outR[length - 1] };
    residual = { residualL, residualR };
    return length;
}

void SynthVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    if (getCurrentlyPlayingNote() < 0)
        return;

    prepareBlock();

    // Runs collect in a chunk that is added to the output in one go.
    constexpr int chunkLength = 16 * runLength;
    alignas (64) float left[chunkLength];
    alignas (64) float right[chunkLength];
    const int numChannels = output.getNumChannels();
    int filled = 0;

    const auto flush = [&]
    {
        if (numChannels >= 2)
        {
            output.addFrom (0, startSample, left, filled);
            output.addFrom (1, startSample, right, filled);
        }
        else if (numChannels == 1)
        {
            auto* out = output.getWritePointer (0, startSample);
            for (int i = 0; i < filled; ++i)
                out[i] += 0.5f * (left[i] + right[i]);
        }
        startSample += filled;
        filled = 0;
    };

    while (numSamples > 0 && getCurrentlyPlayingNote() >= 0)
    {
        // Runs end on multiples of runLength in the note's own count, so a block that stops
        // mid-run leaves the rest of that run for the next block.
        const int length = std::min (numSamples, runLength - (int) (sampleCounter % runLength));
        if (filled + length > chunkLength)
            flush();
        const int produced = renderRun (left + filled, right + filled, length);
        filled += produced;
        // A finished note returns fewer samples, and the loop condition then stops, leaving the
        // rest of the block untouched.
        numSamples -= produced;
    }
    if (filled > 0)
        flush();
}
