#pragma once

#include "plugin/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A host transport at a constant tempo that tests can move, stop or loop. */
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    double bpm = 120.0;
    bool playing = false;
    double ppq = 0.0;
    bool hasPosition = true;
};

/** Drives a VelmoraProcessor as a host would, with MIDI placed at absolute sample positions. */
class ProcessorHarness
{
public:
    explicit ProcessorHarness (double sampleRate = 48000.0, int blockSize = 512, int numChannels = 2);

    /** Sets a parameter in plain units (choice index, 0/1 for switches). */
    void set (const juce::String& id, float plainValue);

    /** One sine oscillator through a wide-open filter, no chorus or reverb, full sustain, a level
        that ignores velocity and a release of a millisecond: the output shows pitch and level
        plainly. */
    void usePlainSine();

    /** Renders numSamples; events are at positions counted from the start of this call. While
        the play head plays, its position advances with the rendered samples. */
    juce::AudioBuffer<float> render (int numSamples, const juce::MidiBuffer& events = {});

    /** A note held for the given length in samples, starting at sample 0. */
    static juce::MidiBuffer note (int noteNumber, int lengthSamples, juce::uint8 velocity = 100);

    VelmoraProcessor processor;
    TestPlayHead playHead;
    double sampleRate;
    int blockSize;
    int numChannels;
};
