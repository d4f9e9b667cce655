/*
 * Measures a rendered one-note phrase and turns the numbers into tags. measure splits the buffer
 * into mid and side and reads the loudness envelope of the held part first, stopping there when
 * the phrase is silent. Otherwise it adds short-frame spectral statistics and one long spectrum
 * for beating. All results go into a single Measures value, which tagsFor tests against the rules
 * of the static table in order. Each helper reads only the first holdSeconds, so the release never
 * shapes a measure.
 */
#include "presets/SoundTags.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace soundtags
{
namespace
{
constexpr int envelopeFrame = 480; // 10 ms
// At 48 kHz these are 2048-sample frames (23.4375 Hz per bin), advanced by 1024 samples so that
// neighbouring frames overlap by half.
constexpr int fftOrder = 11, fftSize = 1 << fftOrder, hop = fftSize / 2;
constexpr int longOrder = 16, longSize = 1 << longOrder;
// This is the level of frames with no measurable power. It equals the default peakDb of Measures,
// so an unmeasured phrase counts as silent.
constexpr float floorDb = -200.0f;
// Below the played note by more than a fifth: an octave-down oscillator or a sub's body.
constexpr double subHz = 165.0;

float toDb (double power)
{
    return power > 1.0e-20 ? (float) (10.0 * std::log10 (power)) : floorDb;
}

/** (L + R) / 2 and (L - R) / 2 of the phrase. */
struct MidSide
{
    std::vector<float> mid, side;
};

MidSide split (const juce::AudioBuffer<float>& phrase)
{
    const int n = phrase.getNumSamples();
    const auto* left = phrase.getReadPointer (0);
    // A one-channel buffer reads channel 0 twice, so its side is all zero and its width comes out
    // 0.
    const auto* right = phrase.getReadPointer (phrase.getNumChannels() > 1 ? 1 : 0);
    MidSide ms{ std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
    for (int i = 0; i < n; ++i)
    {
        ms.mid[(size_t) i] = 0.5f * (left[i] + right[i]);
        ms.side[(size_t) i] = 0.5f * (left[i] - right[i]);
    }
    return ms;
}

/** Power spectrum (bins 0 .. size / 2) of `size` samples from `start`, Hann-windowed. */
std::vector<double> powerSpectrum (juce::dsp::FFT& fft, const std::vector<float>& signal, int start,
                                   int length)
{
    const int size = fft.getSize();
    // JUCE's frequency-only transform works in place on a buffer of 2 × size and leaves the
    // magnitudes in its first half.
    std::vector<float> data ((size_t) size * 2, 0.0f);
    // The Hann window spans only the samples actually read and the rest stays zero as padding; in
    // measureSpread, 52800 samples fill a 65536-point FFT.
    length = std::min ({ length, size, (int) signal.size() - start });
    for (int i = 0; i < length; ++i)
    {
        const double w =
            0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / std::max (1, length - 1));
        data[(size_t) i] = (float) (w * (double) signal[(size_t) (start + i)]);
    }
    fft.performFrequencyOnlyForwardTransform (data.data());
    std::vector<double> power ((size_t) size / 2 + 1);
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = (double) data[k] * (double) data[k];
    return power;
}

void measureEnvelope (const std::vector<float>& mid, Measures& m)
{
    // 1.5 s at 48 kHz is 72000 samples, or 150 frames of 480; measure has already checked that the
    // buffer is that long.
    const int heldFrames = (int) (holdSeconds * sampleRate) / envelopeFrame;
    std::vector<float> levels ((size_t) heldFrames, floorDb);
    for (int f = 0; f < heldFrames; ++f)
    {
        double sum = 0.0;
        for (int i = 0; i < envelopeFrame; ++i)
        {
            const double x = mid[(size_t) (f * envelopeFrame + i)];
            sum += x * x;
        }
        levels[(size_t) f] = toDb (sum / envelopeFrame);
    }

    const auto loudest = std::max_element (levels.begin(), levels.end());
    m.peakDb = *loudest;
    const auto peakFrame = (int) std::distance (levels.begin(), loudest);
    const auto firstNear =
        std::find_if (levels.begin(), levels.end(), [&] (float level) { return level >= m.peakDb - 3.0f; });
    // This is the first frame within 3 dB of the peak, at 10 ms a frame, so frame 2 gives 0.02 s;
    // it may come before the peak frame itself.
    m.attackSeconds = (float) std::distance (levels.begin(), firstNear) * envelopeFrame / (float) sampleRate;
    // 30 frames is 0.3 s. A peak in the last 0.3 s is compared with frame 149 instead, so a peak
    // at frame 130 is measured over only 0.19 s.
    m.dropAfterPeakDb = m.peakDb - levels[(size_t) std::min (heldFrames - 1, peakFrame + 30)];
    m.holdDropDb = m.peakDb - levels.back();
}

void measureSpectrum (const MidSide& ms, Measures& m)
{
    // Frames start 50 ms in and must end by the end of the hold: starts run 2400, 3424, … up to
    // 68960, 66 frames in all.
    const int start = (int) (0.05 * sampleRate), end = (int) (holdSeconds * sampleRate) - fftSize;
    const double binHz = sampleRate / fftSize;
    // topBin = 12000 / 23.4375 = 512, so bins 1 to 512 reach 12 kHz; bin 0 (DC) is left out.
    const int topBin = (int) (12000.0 / binHz);

    double weightSum = 0.0, centroidSum = 0.0, flatnessSum = 0.0, sub = 0.0, total = 0.0;
    double fluxSum = 0.0;
    int fluxFrames = 0;
    std::vector<double> previous;
    juce::dsp::FFT fft (fftOrder);

    for (int at = start; at <= end; at += hop)
    {
        const auto power = powerSpectrum (fft, ms.mid, at, fftSize);
        double energy = 0.0, magnitude = 0.0, weighted = 0.0, logSum = 0.0, low = 0.0;
        for (int k = 1; k <= topBin; ++k)
        {
            const auto p = power[(size_t) k];
            energy += p;
            weighted += std::sqrt (p) * k * binHz;
            magnitude += std::sqrt (p);
            logSum += std::log (p + 1.0e-20);
            // With 23.4375 Hz bins, bins 1 to 7 (up to about 164 Hz) count as sub.
            if (k * binHz < subHz)
                low += p;
        }
        // A silent frame adds nothing and does not become previous, so flux compares across it.
        if (energy <= 1.0e-16)
            continue;

        weightSum += energy;
        // Each frame's centroid is weighted / magnitude, and frames are averaged by energy, so
        // loud frames dominate; flatness and subShare are likewise weighted by energy.
        centroidSum += energy * weighted / magnitude;
        // This is the geometric mean over the arithmetic mean of the bin powers: 1 for an even
        // spectrum and near 0 for a few strong partials.
        flatnessSum += energy * std::exp (logSum / topBin) / (energy / topBin);
        sub += low;
        total += energy;

        // Flux: the change of the spectrum's shape (magnitudes scaled to unit length), after the attack.
        std::vector<double> shape ((size_t) topBin);
        // Dividing by the L2 norm makes each shape a unit vector, so a change of loudness alone
        // gives no flux; two such vectors of non-negative values are at most √2 apart.
        const double norm = std::sqrt (std::accumulate (power.begin() + 1, power.begin() + 1 + topBin, 0.0));
        for (int k = 1; k <= topBin; ++k)
            shape[(size_t) k - 1] = std::sqrt (power[(size_t) k]) / std::max (norm, 1.0e-12);
        // Frames before 0.3 s still set previous, so the first counted frame is compared with the
        // frame before it.
        if (at >= (int) (0.3 * sampleRate) && ! previous.empty())
        {
            double d = 0.0;
            for (size_t k = 0; k < shape.size(); ++k)
                d += (shape[k] - previous[k]) * (shape[k] - previous[k]);
            fluxSum += std::sqrt (d);
            ++fluxFrames;
        }
        previous = std::move (shape);
    }

    if (weightSum > 0.0)
    {
        m.centroidHz = (float) (centroidSum / weightSum);
        m.flatness = (float) (flatnessSum / weightSum);
        m.subShare = (float) (sub / total);
    }
    m.flux = fluxFrames > 0 ? (float) (fluxSum / fluxFrames) : 0.0f;

    double midPower = 0.0, sidePower = 0.0;
    for (int i = 0; i < (int) (holdSeconds * sampleRate); ++i)
    {
        midPower += (double) ms.mid[(size_t) i] * (double) ms.mid[(size_t) i];
        sidePower += (double) ms.side[(size_t) i] * (double) ms.side[(size_t) i];
    }
    // The square root of the power ratio is side RMS over mid RMS; a signal in one channel only
    // has mid equal to side, which gives 1.
    m.width = midPower > 1.0e-16 ? (float) std::sqrt (sidePower / midPower) : 0.0f;
}

/** Beating: how much of the strongest partials' energy lies off their centre, from one long
    spectrum of the held note's second half. */
void measureSpread (const std::vector<float>& mid, Measures& m)
{
    const int start = (int) (0.4 * sampleRate), length = (int) ((holdSeconds - 0.4) * sampleRate);
    juce::dsp::FFT fft (longOrder);
    const auto power = powerSpectrum (fft, mid, start, length);
    const double binHz = sampleRate / longSize;
    // At about 0.732 Hz per bin, lowBin is 81 (60 Hz), highBin 8192 (6 kHz) and spacing 27 bins
    // (20 Hz). narrow is ±3 bins (±2.2 Hz), wide is ±20 bins (±14.6 Hz).
    const int lowBin = (int) (60.0 / binHz), highBin = (int) (6000.0 / binHz);
    const int narrow = 3, wide = 20, spacing = (int) (20.0 / binHz);

    std::vector<int> peaks;
    // A peak must be strictly above its left neighbour and at least equal to its right one, so a
    // flat top counts once, at its left edge.
    for (int k = lowBin; k < highBin; ++k)
        if (power[(size_t) k] > power[(size_t) k - 1] && power[(size_t) k] >= power[(size_t) k + 1])
            peaks.push_back (k);
    std::sort (peaks.begin(), peaks.end(),
               [&] (int a, int b) { return power[(size_t) a] > power[(size_t) b]; });

    std::vector<int> chosen;
    for (const int k : peaks)
    {
        // The strongest peaks are taken first, skipping any within spacing of one already chosen,
        // up to 8.
        if (chosen.size() == 8)
            break;
        if (std::all_of (chosen.begin(), chosen.end(), [&] (int c) { return std::abs (c - k) >= spacing; }))
            chosen.push_back (k);
    }

    // A steady partial's energy stays in the ±3-bin centre, while beating spreads it into the
    // ±20-bin surround. For example, a centre holding 60 % of around gives spread 0.4, the detuned
    // threshold.
    double centre = 0.0, around = 0.0;
    for (const int k : chosen)
        for (int j = -wide; j <= wide; ++j)
        {
            const auto p = power[(size_t) (k + j)];
            around += p;
            if (std::abs (j) <= narrow)
                centre += p;
        }
    m.spread = around > 0.0 ? (float) (1.0 - centre / around) : 0.0f;
}
} // namespace

Measures measure (const juce::AudioBuffer<float>& phrase)
{
    Measures m;
    // A phrase that is too short or has no channels keeps the defaults, whose peakDb of -200
    // counts as silent, so it gets no tags.
    if (phrase.getNumChannels() == 0 || phrase.getNumSamples() < phraseSamples)
        return m;

    const auto ms = split (phrase);
    measureEnvelope (ms.mid, m);
    if (m.isSilent())
        return m;
    measureSpectrum (ms, m);
    measureSpread (ms.mid, m);
    return m;
}

// The tag table. Thresholds were set from the factory library's measures so that every tag
// picks out a useful share of it.
const std::vector<Rule>& rules()
{
    // The table is built once, on first use, and its order is the order tagsFor lists tags. plucky
    // and sustained exclude each other through dropAfterPeakDb, and noisy and detuned through
    // flatness.
    static const std::vector<Rule> table{
        { "bright", "spectral centroid of the held note 2000 Hz or more",
          [] (const Measures& m) { return m.centroidHz >= 2000.0f; } },
        { "dark", "spectral centroid of the held note below 600 Hz",
          [] (const Measures& m) { return m.centroidHz < 600.0f; } },
        { "plucky", "within 3 dB of its loudest within 30 ms, then down 10 dB or more 0.3 s after it",
          [] (const Measures& m) { return m.attackSeconds <= 0.03f && m.dropAfterPeakDb >= 10.0f; } },
        { "sustained",
          "within 3 dB of its loudest within 0.1 s, still within 6 dB of it at the end of the "
          "1.5 s hold, and never down 10 dB 0.3 s after it",
          [] (const Measures& m)
          { return m.attackSeconds <= 0.1f && m.holdDropDb <= 6.0f && m.dropAfterPeakDb < 10.0f; } },
        { "swelling", "takes 0.3 s or more to come within 3 dB of its loudest",
          [] (const Measures& m) { return m.attackSeconds >= 0.3f; } },
        { "moving", "spectral flux while held (after 0.3 s) of 0.35 or more",
          [] (const Measures& m) { return m.flux >= 0.35f; } },
        { "static", "spectral flux while held (after 0.3 s) below 0.05",
          [] (const Measures& m) { return m.flux < 0.05f; } },
        { "wide", "side level at least half the mid level",
          [] (const Measures& m) { return m.width >= 0.5f; } },
        { "mono", "side level below 0.03 of the mid level",
          [] (const Measures& m) { return m.width < 0.03f; } },
        { "sub-heavy", "a quarter or more of the held energy below 165 Hz (the note is 220 Hz)",
          [] (const Measures& m) { return m.subShare >= 0.25f; } },
        { "noisy", "spectral flatness while held of 0.01 or more",
          [] (const Measures& m) { return m.flatness >= 0.01f; } },
        { "detuned", "40 % or more of the strongest partials' energy off their centre (beating), not noisy",
          [] (const Measures& m) { return m.spread >= 0.4f && m.flatness < 0.01f; } },
    };
    return table;
}

juce::StringArray tagsFor (const Measures& m)
{
    juce::StringArray tags;
    if (m.isSilent())
        return tags;
    for (const auto& rule : rules())
        if (rule.applies (m))
            tags.add (rule.tag);
    return tags;
}
} // namespace soundtags
