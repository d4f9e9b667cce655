#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace analysis
{
float rms (const juce::AudioBuffer<float>&, int channel, int start, int length);
float peak (const juce::AudioBuffer<float>&, int channel, int start = 0, int length = -1);
bool allFinite (const juce::AudioBuffer<float>&);

/** Same channel count, length and every sample's bits (signs of zero included). */
bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

/** Fundamental frequency from the mean spacing of upward zero crossings (interpolated), for
    clean periodic signals such as a sine. */
double zeroCrossingFrequency (const juce::AudioBuffer<float>&, int channel, int start, int length,
                              double sampleRate);

/** Frequency of every cycle between neighbouring upward zero crossings (interpolated): the
    pitch track of a clean periodic signal, e.g. to measure vibrato. */
std::vector<double> cycleFrequencies (const juce::AudioBuffer<float>&, int channel, int start, int length,
                                      double sampleRate);

/** Mean of a range: its DC offset. */
double mean (const juce::AudioBuffer<float>&, int channel, int start, int length);

/** First sample whose magnitude exceeds threshold at or after start, or -1. */
int firstSampleAbove (const juce::AudioBuffer<float>&, int channel, float threshold, int start = 0);

/** Largest absolute difference between neighbouring samples in a range: a click shows as a jump. */
float largestStep (const juce::AudioBuffer<float>&, int channel, int start, int length);
} // namespace analysis
