/*
 * Runs the chorus in two passes over chunks of up to 256 samples. The first pass steps the LFO and
 * turns it into a delay in samples for each sample. The second writes each side's input, minus its
 * fed-back output, into a ring, reads the delayed value with linear interpolation and mixes it
 * with the dry input. The setters store values and retarget the smoothers through update(), while
 * prepare() sizes the rings and snaps every ramp to its target. process() indexes the rings that
 * prepare() allocates.
 */
#include "synth/StereoChorus.h"

#include <cmath>

StereoChorus::StereoChorus()
{
    // The framework's mixer starts fully wet, with its ramps sized for 44.1 kHz.
    dryGain.setCurrentAndTargetValue (0.0f);
    wetGain.setCurrentAndTargetValue (1.0f);
    dryGain.reset (44100.0, 0.05);
    wetGain.reset (44100.0, 0.05);
}

void StereoChorus::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // The longest delay the controls allow: at 48 kHz, (20 × 1 × 0.5 + 100) ms is 5280 samples, so
    // lineSize is 5281, the extra slot serving the interpolation's second tap.
    const double longest = std::ceil ((double) (maxModulationMs * maxDepth * lfoVolume + maxCentreDelayMs) *
                                      sampleRate / 1000.0);
    lineSize = std::max (4, (int) longest + 1);
    for (auto& line : lines)
        line.assign ((size_t) lineSize, 0.0f);

    // The mixer takes the current mix and snaps to it, the LFO takes the new rate, then the
    // controls are applied and every ramp snaps to its target, in the framework's order.
    const float wet = juce::jlimit (0.0f, 1.0f, wetGain.getTargetValue());
    dryGain.setTargetValue (1.0f - wet);
    wetGain.setTargetValue (wet);
    dryGain.reset (sampleRate, 0.05);
    wetGain.reset (sampleRate, 0.05);
    // The LFO steps once per sample, so its update rate is the sample rate.
    lfoRate = (float) sampleRate;
    lfoPhase = 0.0f;
    lfoFrequency.reset ((double) lfoRate, 0.05);
    // update() comes before reset() so the ramps snap to the new targets rather than to the old
    // ones.
    update();
    reset();
}

void StereoChorus::reset() noexcept
{
    lastOutput = {};
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    position = 0;
    lfoPhase = 0.0f;
    lfoFrequency.reset ((double) lfoRate, 0.05);
    dryGain.reset (sampleRate, 0.05);
    wetGain.reset (sampleRate, 0.05);
    lfoDepth.reset (sampleRate, 0.05);
    for (auto& gain : feedbackGain)
        gain.reset (sampleRate, 0.05);
}

void StereoChorus::setRate (float hz) noexcept
{
    rate = hz;
    update();
}

void StereoChorus::setDepth (float newDepth) noexcept
{
    depth = newDepth;
    update();
}

void StereoChorus::setCentreDelay (float ms) noexcept
{
    // Read each sample without smoothing, so no update() is needed.
    centreDelay = juce::jlimit (1.0f, maxCentreDelayMs, ms);
}

void StereoChorus::setFeedback (float newFeedback) noexcept
{
    feedback = newFeedback;
    update();
}

void StereoChorus::setMix (float newMix) noexcept
{
    mix = newMix;
    update();
}

void StereoChorus::update() noexcept
{
    lfoFrequency.setTargetValue (rate);
    lfoDepth.setTargetValue (depth * lfoVolume);
    const float wet = juce::jlimit (0.0f, 1.0f, mix);
    dryGain.setTargetValue (1.0f - wet);
    wetGain.setTargetValue (wet);
    for (auto& gain : feedbackGain)
        gain.setTargetValue (feedback);
}

void StereoChorus::process (float* left, float* right, int numSamples) noexcept
{
    // Matches the size of processChunk's delay scratch array.
    constexpr int chunk = 256;
    for (int start = 0; start < numSamples; start += chunk)
        processChunk (left + start, right + start, std::min (chunk, numSamples - start));
}

void StereoChorus::processChunk (float* left, float* right, int numSamples) noexcept
{
    // The delay of every sample, in samples, from the LFO.
    float delay[256];
    // Phase is in radians; at 48 kHz and 1 Hz, each sample adds 2π / 48000.
    const float baseIncrement = juce::MathConstants<float>::twoPi / lfoRate;
    for (int i = 0; i < numSamples; ++i)
    {
        const float increment = baseIncrement * lfoFrequency.getNextValue();
        const float phase = lfoPhase;
        float next = phase + increment;
        while (next >= juce::MathConstants<float>::twoPi)
            next -= juce::MathConstants<float>::twoPi;
        lfoPhase = next;

        // sin(phase - π) equals -sin(phase), so from phase 0 the delay first shortens below the
        // centre.
        const float lfo =
            (0.0f + std::sin (phase - juce::MathConstants<float>::pi)) * lfoDepth.getNextValue();
        // Example with the defaults (depth 0.25, centre 7 ms): lfoDepth is 0.125, so the delay
        // swings between 4.5 and 9.5 ms, and it never goes below 1 ms.
        const float ms = std::max (1.0f, maxModulationMs * lfo + centreDelay);
        delay[i] = (float) ((double) ms * sampleRate / 1000.0);
    }

    const float upperLimit = (float) (lineSize - 1);
    float* lineL = lines[0].data();
    float* lineR = lines[1].data();
    int p = position;
    for (int i = 0; i < numSamples; ++i)
    {
        const float dryL = left[i], dryR = right[i];
        // The previous wet output, scaled by the feedback gain, is subtracted from the input
        // before it is stored.
        lineL[p] = dryL - lastOutput[0];
        lineR[p] = dryR - lastOutput[1];

        const float d = juce::jlimit (0.0f, upperLimit, delay[i]);
        const int whole = (int) std::floor (d);
        const float fraction = d - (float) whole;
        // The write position moves down by one each sample, so p + whole is the slot written whole
        // samples ago; p and whole are each at most lineSize - 1, so one subtraction wraps either
        // index.
        int index1 = p + whole, index2 = index1 + 1;
        if (index2 >= lineSize)
        {
            index1 -= index1 >= lineSize ? lineSize : 0;
            index2 -= lineSize;
        }
        const float wetL = lineL[index1] + fraction * (lineL[index2] - lineL[index1]);
        const float wetR = lineR[index1] + fraction * (lineR[index2] - lineR[index1]);
        p = p == 0 ? lineSize - 1 : p - 1;

        lastOutput[0] = wetL * feedbackGain[0].getNextValue();
        lastOutput[1] = wetR * feedbackGain[1].getNextValue();

        const float wetLevel = wetGain.getNextValue();
        const float dryLevel = dryGain.getNextValue();
        // Both products rounded before they are added, as the framework's mixer (which scales
        // the wet and dry blocks in place, then adds them) does where contraction is on.
        const float wetPartL = wetL * wetLevel, wetPartR = wetR * wetLevel;
        const float dryPartL = dryL * dryLevel, dryPartR = dryR * dryLevel;
        left[i] = wetPartL + dryPartL;
        right[i] = wetPartR + dryPartR;
    }
    position = p;
}
