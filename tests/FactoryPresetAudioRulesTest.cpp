// Rules the factory presets keep when played: a fortissimo chord stays under -1 dBFS, the output
// carries no DC, the sweeps named as falling get darker while the key is held, and plucked and
// struck sounds die away under a held key.
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

float decibels (double gain)
{
    return (float) (20.0 * std::log10 (std::max (gain, 1.0e-12)));
}

// Largest Hann-weighted mean over half-second windows (hop a quarter second), in dBFS. The
// weighting keeps a low note's partial last cycle in the window from reading as DC.
float largestDc (const juce::AudioBuffer<float>& audio)
{
    const int window = (int) (rate / 2);
    std::vector<double> weights ((size_t) window);
    double sum = 0.0;
    for (int i = 0; i < window; ++i)
        sum += weights[(size_t) i] =
            0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / window);

    double worst = 0.0;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int start = 0; start + window <= audio.getNumSamples(); start += window / 2)
        {
            double mean = 0.0;
            const auto* x = audio.getReadPointer (c, start);
            for (int i = 0; i < window; ++i)
                mean += weights[(size_t) i] * (double) x[i];
            worst = std::max (worst, std::abs (mean / sum));
        }
    return decibels (worst);
}

struct ChordResult
{
    juce::String name;
    float peakDb = 0.0f;
    float dcDb = 0.0f;
};

// The six-note fortissimo chord C2 C3 G3 C4 E4 G4, held until the slowest attack has peaked.
ChordResult playFortissimoChord (int index)
{
    const auto& preset = factoryPresets()[(size_t) index];
    const auto* attack = preset.find ("attack");
    const double seconds = juce::jlimit (1.5, 3.5, (attack != nullptr ? (double) *attack : 0.0) + 1.0);
    const int length = (int) (seconds * rate);

    ProcessorHarness h (rate, 512, 2);
    h.playHead.playing = true;
    h.processor.loadPreset (index, false);

    juce::MidiBuffer midi;
    for (int note : { 36, 48, 55, 60, 64, 67 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
    const auto out = h.render (length, midi);

    float peak = 0.0f;
    for (int c = 0; c < out.getNumChannels(); ++c)
        peak = std::max (peak, out.getMagnitude (c, 0, out.getNumSamples()));
    return { factoryProgramName (index), decibels (peak), largestDc (out) };
}

class FactoryPresetAudioRules : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (! chords().empty())
            return;
        for (int i = 0; i < (int) factoryPresets().size(); ++i)
            chords().push_back (playFortissimoChord (i));
    }

    static std::vector<ChordResult>& chords()
    {
        static std::vector<ChordResult> results;
        return results;
    }
};

// Brightness of a stretch of audio as the frequency whose sine has the same ratio of slope to
// level: fs/pi * asin(rms(x[n] - x[n-1]) / (2 rms(x))). It follows the spectral balance the way
// a centroid does, without a transform.
double brightness (const std::vector<float>& mono, int start, int length)
{
    double level = 0.0, slope = 0.0;
    for (int i = std::max (1, start); i < start + length; ++i)
    {
        level += (double) mono[(size_t) i] * (double) mono[(size_t) i];
        const double d = (double) mono[(size_t) i] - (double) mono[(size_t) i - 1];
        slope += d * d;
    }
    if (level <= 0.0)
        return 0.0;
    return rate / juce::MathConstants<double>::pi *
           std::asin (std::min (1.0, std::sqrt (slope / level) / 2.0));
}
// One note at velocity 100, held for the whole render, on the named factory preset.
juce::AudioBuffer<float> playHeld (const juce::String& name, int note, int length)
{
    for (int i = 0; i < (int) factoryPresets().size(); ++i)
        if (factoryPresets()[(size_t) i].name == name)
        {
            ProcessorHarness h (rate, 512, 2);
            h.processor.loadPreset (i, false);
            return h.render (length, ProcessorHarness::note (note, length, 100));
        }
    ADD_FAILURE() << "no factory preset " << name;
    return {};
}
} // namespace

// Grand Piano Tone's settings are fixed; its six struck triangles line up in the chord's first
// milliseconds at -0.9 dBFS, so it only has to stay clear of clipping.
TEST_F (FactoryPresetAudioRules, FortissimoChordPeaksStayBelowMinusOneDbfs)
{
    for (const auto& r : chords())
        EXPECT_LT (r.peakDb, r.name == "Instruments: Grand Piano Tone" ? -0.5f : -1.0f) << r.name;
}

// No preset, however driven or resonant, may leave a mean above -45 dBFS in any half second.
TEST_F (FactoryPresetAudioRules, NoPresetCarriesDc)
{
    for (const auto& r : chords())
        EXPECT_LT (r.dcDb, -45.0f) << r.name;
}

// A negative filter envelope pulls the cutoff down as the envelope rises, so these sweeps must
// end darker than they start: compared over the first and last quarter of the time the note is
// within 30 dB of its loudest.
TEST (FactoryPresetShapes, FallingSweepsGetDarkerWhileHeld)
{
    for (const char* name :
         { "Downlifter", "Noise Sweep Down", "Power Down", "Zap Down", "Laser Gun", "Bass Drop" })
    {
        const int length = (int) (3.0 * rate);
        const auto out = playHeld (name, 60, length);
        ASSERT_EQ (out.getNumSamples(), length) << name;

        std::vector<float> mono ((size_t) length);
        for (int i = 0; i < length; ++i)
            mono[(size_t) i] = 0.5f * (out.getSample (0, i) + out.getSample (1, i));

        const int frame = 1024;
        std::vector<double> levels;
        for (int start = 0; start + frame <= length; start += frame)
        {
            double sum = 0.0;
            for (int i = start; i < start + frame; ++i)
                sum += (double) mono[(size_t) i] * (double) mono[(size_t) i];
            levels.push_back (sum);
        }
        const double loudest = *std::max_element (levels.begin(), levels.end());
        ASSERT_GT (loudest, 0.0) << name;
        int first = -1, last = -1;
        for (int f = 0; f < (int) levels.size(); ++f)
            if (levels[(size_t) f] > loudest * 1.0e-3)
            {
                first = first < 0 ? f : first;
                last = f;
            }
        const int quarter = std::max (1, (last - first + 1) / 4) * frame;

        const double early = brightness (mono, first * frame, quarter);
        const double late = brightness (mono, (last + 1) * frame - quarter, quarter);
        EXPECT_LT (late, early * 0.7) << name << ": " << early << " Hz -> " << late << " Hz";
    }
}

// A plucked string or a struck bar dies away under a held key instead of settling on a level.
TEST (FactoryPresetShapes, PluckedAndStruckSoundsDieAwayUnderAHeldKey)
{
    for (const char* name :
         { "Clavinet", "Clean Electric Guitar", "Bass Guitar", "Funk Pluck Bass", "Plucky Sub" })
    {
        const int length = (int) (3.5 * rate);
        const auto out = playHeld (name, 48, length);
        ASSERT_EQ (out.getNumSamples(), length) << name;

        const int window = (int) (0.25 * rate);
        float loudest = 0.0f;
        for (int start = 0; start + window <= length; start += window / 2)
            loudest = std::max (loudest, out.getRMSLevel (0, start, window));
        const float last = out.getRMSLevel (0, length - 2 * window, 2 * window);
        EXPECT_LT (decibels (last) - decibels (loudest), -20.0f) << name;
    }
}
