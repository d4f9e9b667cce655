// Every factory preset must play at once: a held note (a chord where the arpeggiator runs) is
// audible, finite and free of clipping.
#include "support/AudioAnalysis.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
// Renders run at 48 kHz. The key is held for 3.5 s (168000 samples) and the render lasts 4 s
// (192000 samples), so the last 24000 samples hold only the release tail.
constexpr double rate = 48000.0;
constexpr int heldSamples = (int) (3.5 * rate);
constexpr int totalSamples = (int) (4.0 * rate);
// A quarter second is 12000 samples, the window for the RMS scan.
constexpr int window = (int) (0.25 * rate);

// Level of one render. peak is taken across every channel and the whole render, release included.
// rms is the loudest quarter-second window inside the held stretch. finite turns false if any
// sample is NaN or infinite.
struct Level
{
    float peak = 0.0f;
    float rms = 0.0f;
    bool finite = true;
};

// Transport runs at 120 bpm so tempo-synced arpeggiators and sequencers advance. Arpeggiating
// presets get a minor triad (root, +3, +7) so there are notes to step through. All others get one
// note: A2 (45) for Bass and middle C (60) for the rest.
Level playPreset (int index)
{
    ProcessorHarness h (rate, 512, 2);
    h.playHead.playing = true;
    h.playHead.bpm = 120.0;
    h.processor.loadPreset (index, false);

    const auto& preset = factoryPresets()[(size_t) index];
    const auto* mode = preset.find ("arpMode");
    // A preset with no arpMode entry counts as not arpeggiating, the same as "Off".
    const bool arpeggiates = mode != nullptr && mode->toString() != "Off";
    const int root = preset.category == "Bass" ? 45 : 60;

    juce::MidiBuffer midi;
    for (int offset : arpeggiates ? std::vector<int>{ 0, 3, 7 } : std::vector<int>{ 0 })
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, root + offset, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, root + offset), heldSamples);
    }

    const auto out = h.render (totalSamples, midi);

    Level level;
    level.finite = analysis::allFinite (out);
    for (int c = 0; c < out.getNumChannels(); ++c)
    {
        level.peak = std::max (level.peak, analysis::peak (out, c));
        // Windows hop by 6000 samples and stop inside the held stretch. The last one starts at
        // 156000 and ends exactly at 168000, so the release never lifts rms.
        for (int start = 0; start + window <= heldSamples; start += window / 2)
            level.rms = std::max (level.rms, analysis::rms (out, c, start, window));
    }
    return level;
}
} // namespace

TEST (FactoryPresetSound, EveryPresetIsAudibleFiniteAndUnclipped)
{
    const auto& list = factoryPresets();
    // When this environment variable is set, one level line per preset is printed, for tuning
    // levels.
    const bool report = std::getenv ("VELMORA_PRESET_LEVELS") != nullptr;

    for (int i = 0; i < (int) list.size(); ++i)
    {
        const auto level = playPreset (i);
        const auto name = factoryProgramName (i);
        if (report)
            std::printf ("%3d %-40s peak %.3f rms %.4f (%.1f dB)\n", i, name.toRawUTF8(), (double) level.peak,
                         (double) level.rms, 20.0 * std::log10 ((double) std::max (1.0e-9f, level.rms)));

        EXPECT_TRUE (level.finite) << name;
        EXPECT_LT (level.peak, 1.0f) << name;
        EXPECT_GT (level.rms, 0.01f) << name; // -40 dBFS over the loudest quarter second
    }
}
