#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A linear attack-decay-sustain-release envelope that behaves like juce::ADSR, with one
    difference: the release always runs from the level the note was released at.

    The voice hands both envelopes their parameters before every block so that edits reach
    sounding notes. juce::ADSR recomputes its release rate from the sustain level whenever it gets
    parameters, so a note released before reaching sustain either stopped dead (sustain 0) or
    released for the wrong time. Here the release rate is always the release level divided by the
    release time, also when the release time changes during the release. */
class Envelope
{
public:
    using Parameters = juce::ADSR::Parameters;

    void setSampleRate (double newRate) noexcept { sampleRate = newRate; }

    void setParameters (const Parameters& newParameters) noexcept
    {
        parameters = newParameters;
        attackRate = rate (1.0f, parameters.attack);
        decayRate = rate (1.0f - parameters.sustain, parameters.decay);
        releaseRate = rate (releaseLevel, parameters.release);

        if ((state == State::attack && attackRate <= 0.0f) ||
            (state == State::decay && (decayRate <= 0.0f || level <= parameters.sustain)) ||
            (state == State::release && releaseRate <= 0.0f))
            goToNextState();
    }

    void noteOn() noexcept
    {
        if (attackRate > 0.0f)
        {
            state = State::attack;
        }
        else if (decayRate > 0.0f)
        {
            level = 1.0f;
            state = State::decay;
        }
        else
        {
            level = parameters.sustain;
            state = State::sustain;
        }
    }

    /** Enters the release from the current level; with no release time the envelope goes idle. */
    void noteOff() noexcept
    {
        if (state == State::idle)
            return;

        releaseLevel = level;
        releaseRate = rate (releaseLevel, parameters.release);
        if (releaseRate > 0.0f)
            state = State::release;
        else
            reset();
    }

    void reset() noexcept
    {
        level = 0.0f;
        state = State::idle;
    }

    bool isActive() const noexcept { return state != State::idle; }

    /** Holding the sustain level: every sample until the next noteOff() or setParameters() is
        sustainSample(), so a run of them needs no stepping. */
    bool isSustaining() const noexcept { return state == State::sustain; }

    /** While sustaining, the next sample (and every one after it). */
    float sustainSample() noexcept
    {
        level = parameters.sustain;
        return level;
    }

    float getNextSample() noexcept
    {
        switch (state)
        {
        case State::idle:
            return 0.0f;

        case State::attack:
            level += attackRate;
            if (level >= 1.0f)
            {
                level = 1.0f;
                goToNextState();
            }
            break;

        case State::decay:
            level -= decayRate;
            if (level <= parameters.sustain)
            {
                level = parameters.sustain;
                goToNextState();
            }
            break;

        case State::sustain:
            level = parameters.sustain;
            break;

        case State::release:
            level -= releaseRate;
            if (level <= 0.0f)
                goToNextState();
            break;
        }

        return level;
    }

private:
    enum class State
    {
        idle,
        attack,
        decay,
        sustain,
        release
    };

    /** Per-sample step covering `distance` in `seconds`; -1 for no time at all. */
    float rate (float distance, float seconds) const noexcept
    {
        return seconds > 0.0f ? (float) ((double) distance / ((double) seconds * sampleRate)) : -1.0f;
    }

    void goToNextState() noexcept
    {
        if (state == State::attack)
            state = decayRate > 0.0f ? State::decay : State::sustain;
        else if (state == State::decay)
            state = State::sustain;
        else if (state == State::release)
            reset();
    }

    State state = State::idle;
    Parameters parameters;
    double sampleRate = 44100.0;
    float level = 0.0f, releaseLevel = 0.0f;
    float attackRate = 0.0f, decayRate = 0.0f, releaseRate = 0.0f;
};
