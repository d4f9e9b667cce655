// Real-time factor of the audio callback: seconds of audio rendered per second of CPU.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace
{
using benchsupport::blockSize;
using benchsupport::sampleRate;
using benchsupport::setPlain;

// Raises the per-voice cost: all four oscillators at wave value 1 and full level, seven unison
// voices at full spread, and drive, chorus and reverb at 0.5. Each value is in the parameter's own
// units, converted by setPlain.
void heaviestPatch (VelmoraProcessor& p)
{
    for (int n = 1; n <= 4; ++n)
    {
        const auto osc = "osc" + juce::String (n);
        setPlain (p, osc + "Wave", 1);
        setPlain (p, osc + "Level", 1);
    }
    setPlain (p, "unison", 7);
    setPlain (p, "spread", 1);
    setPlain (p, "drive", 0.5f);
    setPlain (p, "chorus", 0.5f);
    setPlain (p, "reverb", 0.5f);
}

// Holds numNotes notes and times one block per iteration once they have settled. A null patch
// keeps the default sound, and an empty path leaves the processor's own choice of voice kernel.
void runHeldNotes (benchmark::State& state, int numNotes, void (*patch) (VelmoraProcessor&),
                   std::optional<voicekernel::Path> path = {})
{
    // A path this CPU cannot run is reported as an error for that benchmark and skipped, not run.
    if (path && ! voicekernel::isSupported (*path))
    {
        state.SkipWithError ("this CPU lacks the path's instruction set");
        return;
    }

    VelmoraProcessor processor;
    // A fixed seed makes every run render the same random values, so timings compare across runs
    // and paths.
    processor.setRandomSeed (1);
    if (path)
        processor.setVoiceKernel (*path);
    if (patch != nullptr)
        patch (processor);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Notes start at 48 and go up two semitones each, all at sample 0 of the first block; 16 notes
    // reach 48 + 15 * 2 = 78.
    for (int i = 0; i < numNotes; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + i * 2, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);
    // Cleared so the timed blocks carry no MIDI and the notes stay held throughout.
    midi.clear();

    // 50 blocks of 512 samples is 25600 samples, about 0.53 s at 48 kHz, before any block is
    // timed.
    for (int i = 0; i < 50; ++i) // past the attack
        processor.processBlock (buffer, midi);

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Each iteration renders 512 / 48000 s (about 10.7 ms) of audio, and kIsRate divides the total
    // by elapsed time. For example, 1000 iterations in 0.1 s give about 107 times real time.
    state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                       benchmark::Counter::kIsRate);
    state.SetLabel (std::string ("voice kernel ") + processor.getVoiceKernelName());
}

// The same patches on each path of the voice kernel (argument: 0 portable, 1 AVX2, 2 AVX-512).
voicekernel::Path pathArgument (const benchmark::State& state)
{
    // The DenseRange arguments 0, 1 and 2 are cast straight to the enum, so their order must match
    // the enum's.
    return static_cast<voicekernel::Path> (state.range (0));
}

void DefaultPatch8Notes (benchmark::State& state)
{
    runHeldNotes (state, 8, nullptr);
}
void HeaviestPatch16Notes (benchmark::State& state)
{
    runHeldNotes (state, 16, heaviestPatch);
}
void DefaultPatch8NotesOnPath (benchmark::State& state)
{
    runHeldNotes (state, 8, nullptr, pathArgument (state));
}
void HeaviestPatch16NotesOnPath (benchmark::State& state)
{
    runHeldNotes (state, 16, heaviestPatch, pathArgument (state));
}
} // namespace

BENCHMARK (DefaultPatch8Notes)->Unit (benchmark::kMicrosecond);
BENCHMARK (HeaviestPatch16Notes)->Unit (benchmark::kMicrosecond);
BENCHMARK (DefaultPatch8NotesOnPath)->Unit (benchmark::kMicrosecond)->DenseRange (0, 2);
BENCHMARK (HeaviestPatch16NotesOnPath)->Unit (benchmark::kMicrosecond)->DenseRange (0, 2);
