// One block carrying a flood of MIDI events (a hostile file, or a host gone wrong): the callback's
// cost must grow linearly with the events. Compare the per-event time across the sizes.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
using benchsupport::blockSize;
using benchsupport::sampleRate;
using benchsupport::setPlain;

/** `count` events on one sample: note-ons and note-offs over every key and channel, controllers
    between them. */
juce::MidiBuffer flood (int count)
{
    juce::MidiBuffer midi;
    midi.ensureSize ((size_t) count * 12);
    for (int i = 0; i < count; ++i)
    {
        const int channel = 1 + i % 16, note = (i * 7) % 128;
        switch (i % 3)
        {
        case 0:
            midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), 0);
            break;
        case 1:
            midi.addEvent (juce::MidiMessage::noteOff (channel, note), 0);
            break;
        default:
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, 1, i % 128), 0);
            break;
        }
    }
    return midi;
}

void runFlood (benchmark::State& state, int arpMode, bool mono)
{
    const auto count = (int) state.range (0);
    VelmoraProcessor processor;
    setPlain (processor, "arpMode", (float) arpMode);
    setPlain (processor, "mono", mono ? 1.0f : 0.0f);
    setPlain (processor, "drumMidiMode", 1.0f); // Split: the drum routing sorts every event
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto events = flood (count);
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (auto _ : state)
    {
        auto midi = events;
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.counters["time_per_event"] = benchmark::Counter (
        (double) count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void FloodPlain (benchmark::State& state)
{
    runFlood (state, 0, false);
}
void FloodArpMono (benchmark::State& state)
{
    runFlood (state, 1, true);
}
} // namespace

BENCHMARK (FloodPlain)->Arg (10000)->Arg (40000)->Unit (benchmark::kMillisecond);
BENCHMARK (FloodArpMono)->Arg (10000)->Arg (40000)->Unit (benchmark::kMillisecond);
