#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The framework's synthesiser with its voice lock reachable, so per-block parameters can be
    handed to the voices under the same lock that rendering takes. */
class PolySynth : public juce::Synthesiser
{
public:
    const juce::CriticalSection& getLock() const noexcept { return lock; }
};
