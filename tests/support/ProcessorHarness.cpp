/*
 * Drives the processor as a host would. The constructor fixes the random seed, output layout and
 * play head before prepareToPlay. set converts plain parameter values to the normalised range.
 * render feeds host-sized blocks with MIDI shifted into each block's own time and advances the
 * play head after each block.
 */
#include "support/ProcessorHarness.h"

juce::Optional<juce::AudioPlayHead::PositionInfo> TestPlayHead::getPosition() const
{
    // Without a position, the host reports none as an empty optional.
    if (! hasPosition)
        return {};

    PositionInfo info;
    info.setBpm (bpm);
    info.setIsPlaying (playing);
    info.setPpqPosition (ppq);
    return info;
}

ProcessorHarness::ProcessorHarness (double rate, int block, int channels)
    : sampleRate (rate), blockSize (block), numChannels (channels)
{
    processor.setRandomSeed (1234);
    auto layout = processor.getBusesLayout();
    // One channel gives mono; any other count gives stereo.
    layout.outputBuses.getReference (0) =
        channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (rate, block);
}

void ProcessorHarness::set (const juce::String& id, float plainValue)
{
    auto* param = processor.parameters.getParameter (id);
    jassert (param != nullptr);
    // The parameter's own range maps the plain value to 0–1, so callers can pass hertz, seconds or
    // a choice index.
    param->setValueNotifyingHost (processor.parameters.getParameterRange (id).convertTo0to1 (plainValue));
}

void ProcessorHarness::usePlainSine()
{
    for (auto [id, value] : { std::pair<const char*, float>{ "osc1Wave", 0.0f },
                              { "osc1Level", 1.0f },
                              { "osc2Level", 0.0f },
                              { "cutoff", 20000.0f },
                              { "filterEnv", 0.0f },
                              { "resonance", 0.0f },
                              { "velocity", 0.0f },
                              { "chorus", 0.0f },
                              { "reverb", 0.0f },
                              { "sustain", 1.0f },
                              { "release", 0.001f } })
        set (id, value);
}

juce::AudioBuffer<float> ProcessorHarness::render (int numSamples, const juce::MidiBuffer& events)
{
    juce::AudioBuffer<float> out (numChannels, numSamples);
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        // The last block may be shorter: 1000 samples at 512 give 512 then 488, and an event at
        // 600 lands at offset 88 of the second block.
        const int n = std::min (blockSize, numSamples - start);
        block.setSize (numChannels, n, false, false, true);
        midi.clear();
        midi.addEvents (events, start, n, -start);

        processor.processBlock (block, midi);

        for (int c = 0; c < numChannels; ++c)
            out.copyFrom (c, start, block, c, 0, n);

        // Advanced after the block, so the processor sees the block's start position. For example,
        // 512 samples at 48 kHz and 120 BPM add about 0.0213 beats.
        if (playHead.playing)
            playHead.ppq += n / sampleRate * playHead.bpm / 60.0;
    }
    return out;
}

juce::MidiBuffer ProcessorHarness::note (int noteNumber, int lengthSamples, juce::uint8 velocity)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, noteNumber, velocity), 0);
    // A note-off beyond the rendered length is never delivered.
    midi.addEvent (juce::MidiMessage::noteOff (1, noteNumber), lengthSamples);
    return midi;
}
