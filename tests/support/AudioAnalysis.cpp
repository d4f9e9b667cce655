#include "support/AudioAnalysis.h"

#include <cmath>
#include <cstring>

namespace analysis
{
float rms (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    return b.getRMSLevel (channel, start, length);
}

float peak (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    if (length < 0)
        length = b.getNumSamples() - start;
    return b.getMagnitude (channel, start, length);
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c),
                         sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                return false;
    return true;
}

double zeroCrossingFrequency (const juce::AudioBuffer<float>& b, int channel, int start, int length,
                              double sampleRate)
{
    const float* x = b.getReadPointer (channel);
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (int i = start + 1; i < start + length; ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (i - 1) + (double) -x[i - 1] / (double) (x[i] - x[i - 1]);
            if (first < 0.0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    }

    return crossings > 0 ? sampleRate * crossings / (last - first) : 0.0;
}

std::vector<double> cycleFrequencies (const juce::AudioBuffer<float>& b, int channel, int start, int length,
                                      double sampleRate)
{
    const float* x = b.getReadPointer (channel);
    std::vector<double> result;
    double previous = -1.0;

    for (int i = std::max (1, start + 1); i < start + length; ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (i - 1) + (double) -x[i - 1] / (double) (x[i] - x[i - 1]);
            if (previous >= 0.0)
                result.push_back (sampleRate / (t - previous));
            previous = t;
        }
    }
    return result;
}

double mean (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    const float* x = b.getReadPointer (channel);
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += (double) x[i];
    return length > 0 ? sum / length : 0.0;
}

int firstSampleAbove (const juce::AudioBuffer<float>& b, int channel, float threshold, int start)
{
    const float* x = b.getReadPointer (channel);
    for (int i = start; i < b.getNumSamples(); ++i)
        if (std::abs (x[i]) > threshold)
            return i;
    return -1;
}

float largestStep (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    const float* x = b.getReadPointer (channel);
    float largest = 0.0f;
    for (int i = std::max (1, start); i < start + length; ++i)
        largest = std::max (largest, std::abs (x[i] - x[i - 1]));
    return largest;
}
} // namespace analysis
