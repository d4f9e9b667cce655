/*
 * Synthesises the built-in drum sounds offline as mono float buffers and loads them onto
 * DrumMachine pads. Each generator sizes a buffer at drumkits::sampleRate and fills it sample by
 * sample from seeded Noise, Decay envelopes, Sweep sines or the square-wave metal bank. It then
 * optionally shapes the buffer with one-shot IIR filters and calls Gen::finish to normalise the
 * peak and fade the tail. render maps a kit and sound row to one generator call with fixed
 * parameters; kitForNumber and rowForSound fold out-of-range numbers, so render, soundName and
 * setBuiltinSound agree on which sound they mean, and loadKit fills each pad from the row of the
 * same number.
 */
#include "drums/DrumKits.h"

#include "drums/DrumMachine.h"

#include <cmath>

namespace drumkits
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

int samplesFor (double seconds)
{
    // Rounds to whole samples at the module rate; a negative length gives an empty buffer rather
    // than a negative size.
    return juce::jmax (0, juce::roundToInt (seconds * sampleRate));
}

juce::AudioBuffer<float> makeBuffer (int numSamples)
{
    // A single channel: every generator, filter() and Gen::finish's gain work on it, and it is
    // cleared so samples a generator skips read as zero.
    juce::AudioBuffer<float> buffer (1, numSamples);
    buffer.clear();
    return buffer;
}

/** White noise from a fixed seed, so every render draws the same values. */
struct Noise
{
    explicit Noise (juce::int64 seed) : random (seed) {}
    // nextFloat lies in [0, 1), so this maps it to [-1, 1); the same seed always yields the same
    // sequence, which is why each generator owns its own Noise.
    double next() { return (double) (2.0f * random.nextFloat() - 1.0f); }
    juce::Random random;
};

/** +1 in the first half of each cycle, -1 in the second. x is never negative here, so truncation
    is floor, and much cheaper than calling it. */
double square (double x)
{
    jassert (x >= 0.0);
    // Example: x = 2.3 leaves a fraction of 0.3, under 0.5, giving +1; x = 2.7 leaves 0.7, giving
    // -1.
    return x - (double) (juce::int64) x < 0.5 ? 1.0 : -1.0;
}

/** Average of six detuned square waves: the metallic body of hats, cymbals and tambourines. */
double metal (double multiplier, double t)
{
    // Each frequency is scaled by the multiplier; the sum of six ±1 values divided by 6 stays
    // within [-1, 1].
    static constexpr double bank[] = { 800.0, 540.0, 522.7, 369.6, 304.4, 205.3 };
    double sum = 0.0;
    for (auto f : bank)
        sum += square (f * multiplier * t);
    return sum / 6.0;
}

enum class Shape
{
    highPass,
    lowPass,
    bandPass
};

// A new filter is built on every call, so its state starts at zero. It runs once, in place, over
// channel 0 only; two calls in a row cascade two filters.
void filter (juce::AudioBuffer<float>& buffer, Shape shape, double hz, double q)
{
    juce::IIRCoefficients c;
    switch (shape)
    {
    case Shape::highPass:
        c = juce::IIRCoefficients::makeHighPass (sampleRate, hz, q);
        break;
    case Shape::lowPass:
        c = juce::IIRCoefficients::makeLowPass (sampleRate, hz, q);
        break;
    case Shape::bandPass:
        c = juce::IIRCoefficients::makeBandPass (sampleRate, hz, q);
        break;
    }
    juce::IIRFilter f;
    f.setCoefficients (c);
    f.processSamples (buffer.getWritePointer (0), buffer.getNumSamples());
}

/** e^(-t/tau) at t = 0, 1/48000, 2/48000 ... : one call to next() per sample. Stepping by a
    constant factor in double precision matches calling exp for every sample to far below float
    resolution, at a fraction of the cost. Values under 1e-200 can no longer reach a float result and
    are cut to zero before they turn into slow denormals. */
struct Decay
{
    // With rate × tau = 100 samples, factor = e^-0.01 ≈ 0.99005, and after 100 calls value is e^-1
    // ≈ 0.368.
    explicit Decay (double tau) : factor (std::exp (-1.0 / (sampleRate * tau))) {}

    double next()
    {
        // The value before stepping is returned, so the first call always gives exactly 1.0.
        const auto current = value;
        value = value < 1.0e-200 ? 0.0 : value * factor;
        return current;
    }

    double factor, value = 1.0;
};

/** Sine with an exponentially falling pitch, integrated sample by sample; shared by kick and tom. */
struct Sweep
{
    double phase = 0.0;

    // Returns the sine of the current phase before advancing it, so the first sample is 0.
    // Accumulating phase rather than computing sin(2πft) lets the frequency change each sample
    // without the waveform jumping.
    double next (double frequency)
    {
        const auto value = std::sin (phase);
        phase += twoPi * frequency / sampleRate;
        return value;
    }
};
} // namespace

//==============================================================================
void Gen::finish (juce::AudioBuffer<float>& buffer, float target)
{
    const auto numSamples = buffer.getNumSamples();
    // An empty buffer is left as it is.
    if (numSamples == 0 || buffer.getNumChannels() == 0)
        return;

    // getMagnitude covers every channel; the gain puts the loudest sample at target. A silent
    // buffer keeps gain 1 instead of dividing by zero.
    const auto peak = buffer.getMagnitude (0, numSamples);
    if (peak > 0.0f)
        buffer.applyGain (target / peak);

    // A linear fade over at most the last 96 samples, or the whole buffer if it is shorter. The
    // gain runs from n/n = 1 at the first faded sample down to 1/n at the last, e.g. 1/96.
    const auto n = juce::jmin (numSamples, 96);
    const auto start = numSamples - n;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            data[start + i] *= (float) (n - i) / (float) n;
    }
}

//==============================================================================
juce::AudioBuffer<float> kick (double startHz, double endHz, double pitchDecay, double ampDecay,
                               double clickLevel, double drive, double lengthSeconds)
{
    auto buffer = makeBuffer (samplesFor (lengthSeconds));
    auto* out = buffer.getWritePointer (0);
    Noise noise (1);
    Sweep sweep;

    Decay pitchEnv (pitchDecay), ampEnv (ampDecay), clickEnv (0.0025);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Falls from startHz toward endHz; e.g. 120 → 52 Hz gives 120 Hz at the first sample and
        // 52 + 68 × 0.368 ≈ 77 Hz after one pitchDecay time constant.
        const auto frequency = endHz + (startHz - endHz) * pitchEnv.next();
        // The click is noise under a 2.5 ms decay added to the swept sine, scaled by clickLevel.
        auto x = ampEnv.next() * sweep.next (frequency) + noise.next() * clickLevel * clickEnv.next();
        if (drive > 0.0)
            x = std::tanh (x * (1.0 + 6.0 * drive));
        out[i] = (float) x;
    }

    Gen::finish (buffer, 0.9f);
    return buffer;
}

juce::AudioBuffer<float> snare (double toneHz, double toneDecay, double noiseDecay, double noiseMix,
                                double noiseHighPassHz)
{
    // Fixed length in samples, whatever the rate.
    constexpr int length = 28800;
    auto buffer = makeBuffer (length);
    auto noisePart = makeBuffer (length);
    Noise noise (3);

    auto* tone = buffer.getWritePointer (0);
    auto* rattle = noisePart.getWritePointer (0);
    Decay bendEnv (0.01), toneEnv (toneDecay), noiseEnv (noiseDecay);
    for (int i = 0; i < length; ++i)
    {
        const auto t = i / sampleRate;
        // The tone starts 50% above toneHz and bends down with a 10 ms time constant. Here w × t
        // multiplies instead of integrating, so the bend also moves the phase.
        const auto w = twoPi * toneHz * (1.0 + 0.5 * bendEnv.next());
        tone[i] = (float) ((std::sin (w * t) + 0.5 * std::sin (1.6 * w * t)) * toneEnv.next());
        rattle[i] = (float) (noise.next() * noiseEnv.next());
    }

    // The noise is band-limited between noiseHighPassHz and 11 kHz before it is mixed with the
    // tone.
    filter (noisePart, Shape::highPass, noiseHighPassHz, 0.707);
    filter (noisePart, Shape::lowPass, 11000.0, 0.707);

    for (int i = 0; i < length; ++i)
    {
        // noiseMix crossfades the two parts, the noise counted double; tanh at gain 2.2 then
        // saturates the sum.
        const auto x = (double) tone[i] * (1.0 - noiseMix) + (double) rattle[i] * noiseMix * 2.0;
        tone[i] = (float) std::tanh (2.2 * x);
    }

    Gen::finish (buffer, 0.9f);
    return buffer;
}

juce::AudioBuffer<float> clap (double burstSpacingMs, double tailDecay, double bandPassHz)
{
    auto buffer = makeBuffer (33600);
    auto* out = buffer.getWritePointer (0);
    Noise noise (3);
    // Burst spacing in seconds: 9 ms becomes 0.009.
    const auto s = burstSpacingMs / 1000.0;

    Decay burstEnv (0.006), tailEnv (tailDecay);
    // A single burstEnv serves three bursts at 0, s and 2s, using e^(-(t - ks)/tau) =
    // e^(ks/tau)·e^(-t/tau). With s = 9 ms the gains are 1, e^1.5 ≈ 4.48 and e^3 ≈ 20.1, so each
    // product reads 1 at its own onset.
    const double burstGain[] = { 1.0, std::exp (s / 0.006), std::exp (2.0 * s / 0.006) };
    const auto tailGain = std::exp (3.0 * s / tailDecay);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = i / sampleRate;
        // e^(-(t - k s)/tau) = e^(k s/tau) * e^(-t/tau)
        const auto burst = burstEnv.next(), tail = tailEnv.next();
        // Bursts combine by maximum, not sum, so where they overlap the newest restart dominates.
        double envelope = 0.0;
        for (int k = 0; k < 3; ++k)
            if (t >= k * s)
                envelope = juce::jmax (envelope, burstGain[k] * burst);
        // The tail starts after the third burst at 0.7 of full level, with the same gain trick for
        // tailDecay.
        if (t >= 3.0 * s)
            envelope = juce::jmax (envelope, 0.7 * tailGain * tail);
        out[i] = (float) (noise.next() * envelope);
    }

    filter (buffer, Shape::bandPass, bandPassHz, 1.2);
    filter (buffer, Shape::highPass, 500.0, 0.707);
    Gen::finish (buffer, 0.9f);
    return buffer;
}

juce::AudioBuffer<float> hat (double decay, double highPassHz, double metalMix, double lengthSeconds)
{
    auto buffer = makeBuffer (samplesFor (lengthSeconds));
    auto* out = buffer.getWritePointer (0);
    Noise noise (4);

    // attack fades the start in: 1 - attack.next() is 0 at the first sample and reaches about 0.63
    // after 0.5 ms.
    Decay env (decay), attack (0.0005);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = i / sampleRate;
        const auto body = metal (1.0, t) * metalMix + noise.next() * (1.0 - metalMix);
        out[i] = (float) (body * env.next() * (1.0 - attack.next()));
    }

    filter (buffer, Shape::highPass, highPassHz, 1.0);
    // A second high pass at 0.8 × the cutoff is cascaded with the first, steepening the slope
    // below it.
    filter (buffer, Shape::highPass, 0.8 * highPassHz, 0.707);
    Gen::finish (buffer, 0.8f);
    return buffer;
}

juce::AudioBuffer<float> rim (double toneHz, double decay)
{
    // Fixed length of 12000 samples.
    auto buffer = makeBuffer (12000);
    auto* out = buffer.getWritePointer (0);
    Noise noise (6);

    Decay env (decay);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = i / sampleRate;
        out[i] = (float) ((0.8 * std::sin (twoPi * toneHz * t) + 0.4 * noise.next()) * env.next());
    }

    filter (buffer, Shape::highPass, 400.0, 0.707);
    Gen::finish (buffer, 0.9f);
    return buffer;
}

juce::AudioBuffer<float> tom (int seed, double hz, double decay, double pitchAmount)
{
    // Four decay time constants long, where ampEnv has fallen to e^-4 ≈ 0.018.
    auto buffer = makeBuffer (samplesFor (4.0 * decay));
    auto* out = buffer.getWritePointer (0);
    // render passes seed 5 for every tom row and 12 for the last row, so toms sharing a seed draw
    // identical clicks.
    Noise noise (seed);
    Sweep sweep;

    Decay pitchEnv (0.04), ampEnv (decay), clickEnv (0.01);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // The pitch starts at hz × (1 + pitchAmount) and settles with a 40 ms time constant; e.g.
        // 95 Hz with 0.4 starts at 133 Hz.
        const auto frequency = hz * (1.0 + pitchAmount * pitchEnv.next());
        const auto x = ampEnv.next() * sweep.next (frequency) + noise.next() * 0.15 * clickEnv.next();
        // tanh at gain 1.9 saturates before Gen::finish normalises.
        out[i] = (float) std::tanh (1.9 * x);
    }

    Gen::finish (buffer, 0.9f);
    return buffer;
}

juce::AudioBuffer<float> cymbal (double decay, double highPassHz, double bellLevel, double lengthSeconds)
{
    auto buffer = makeBuffer (samplesFor (lengthSeconds));
    auto* out = buffer.getWritePointer (0);
    Noise noise (7);

    // The bell fades at 0.4 × decay, faster than the body; attack gives a 2 ms fade-in.
    Decay env (decay), bellEnv (0.4 * decay), attack (0.002);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = i / sampleRate;
        // Noise plus two metal banks scaled by 1.6 and 2.37.
        const auto body = 0.6 * noise.next() + 0.5 * metal (1.6, t) + 0.3 * metal (2.37, t);
        const auto bell = std::sin (twoPi * 2950.0 * t) * bellEnv.next() * bellLevel;
        out[i] = (float) ((env.next() * body + bell) * (1.0 - attack.next()));
    }

    filter (buffer, Shape::highPass, highPassHz, 0.9);
    Gen::finish (buffer, 0.7f);
    return buffer;
}

juce::AudioBuffer<float> shaker (double decay, double bandPassHz)
{
    auto buffer = makeBuffer (14400);
    auto* out = buffer.getWritePointer (0);
    Noise noise (8);

    // The 12 ms attack fade-in gives the shaker a softer onset than the other generators.
    Decay env (decay), attack (0.012);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        out[i] = (float) (noise.next() * (1.0 - attack.next()) * env.next());
    }

    filter (buffer, Shape::bandPass, bandPassHz, 0.9);
    filter (buffer, Shape::highPass, 3000.0, 0.707);
    Gen::finish (buffer, 0.75f);
    return buffer;
}

juce::AudioBuffer<float> tambourine (double decay)
{
    auto buffer = makeBuffer (28800);
    auto* out = buffer.getWritePointer (0);
    Noise noise (9);

    Decay env (decay), secondEnv (0.6 * decay);
    // Same gain trick as in clap: secondGain × secondEnv reads 1 at t = 0.03, starting a second
    // strike 30 ms in at half level.
    const auto secondGain = std::exp (0.03 / (0.6 * decay));

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = i / sampleRate;
        // e^(-(t - 0.03)/tau) = e^(0.03/tau) * e^(-t/tau)
        auto envelope = env.next();
        const auto second = secondEnv.next();
        // Strictly after 30 ms; before that only the first envelope sounds.
        if (t > 0.03)
            envelope += 0.5 * secondGain * second;
        out[i] = (float) (envelope * (0.6 * metal (4.1, t) + 0.5 * noise.next()));
    }

    filter (buffer, Shape::highPass, 5000.0, 0.707);
    Gen::finish (buffer, 0.75f);
    return buffer;
}

juce::AudioBuffer<float> snap (double decay, double bandPassHz)
{
    auto buffer = makeBuffer (14400);
    auto* out = buffer.getWritePointer (0);
    Noise noise (10);

    Decay env (decay);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = i / sampleRate;
        out[i] = (float) ((noise.next() + 0.4 * std::sin (twoPi * 1800.0 * t)) * env.next());
    }

    filter (buffer, Shape::bandPass, bandPassHz, 1.5);
    Gen::finish (buffer, 0.9f);
    return buffer;
}

juce::AudioBuffer<float> cowbell (double frequency1, double frequency2, double decay)
{
    auto buffer = makeBuffer (38400);
    auto* out = buffer.getWritePointer (0);

    Decay strike (0.02), env (decay);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = i / sampleRate;
        // Two square waves at unrelated pitches; each square is ±1, so the tone ranges over [-2,
        // 2] before normalising.
        const auto tone = square (frequency1 * t) + square (frequency2 * t);
        // A fast 20 ms strike over a slower decay, mixed 0.6 to 0.4.
        out[i] = (float) (tone * (0.6 * strike.next() + 0.4 * env.next()));
    }

    // Band-pass centred on the mean of the two pitches, e.g. (560 + 845) / 2 = 702.5 Hz.
    filter (buffer, Shape::bandPass, (frequency1 + frequency2) / 2.0, 1.2);
    Gen::finish (buffer, 0.8f);
    return buffer;
}

//==============================================================================
const juce::StringArray& kitNames()
{
    // The position in this list is the kit index that kitForNumber, render and soundName use.
    static const juce::StringArray names{ "Acoustic Kit", "Pop Kit", "Trap Kit" };
    return names;
}

int kitForNumber (int kit)
{
    // Any number other than 1 or 2, e.g. -1 or 3, falls back to kit 0.
    return kit == 1 || kit == 2 ? kit : 0;
}

int rowForSound (int sound)
{
    // Every number outside 0..14 maps to row 15, so sound 99 becomes the last row.
    return sound >= 0 && sound <= 14 ? sound : 15;
}

juce::String soundName (int kit, int sound)
{
    // Rows by sound, columns by kit. rowForSound yields at most 15 and kitForNumber at most 2, so
    // lookups stay within the 16 rows and 3 columns listed.
    static const char* const names[numSounds][numKits] = {
        { "Kick", "Pop Kick", "808 Kick" },
        { "Snare", "Pop Snare", "Trap Snare" },
        { "Hand Clap", "Big Clap", "Trap Clap" },
        { "Closed Hat", "Tight Hat", "Trap Hat" },
        { "Open Hat", "Open Hat", "Open Hat" },
        { "Side Stick", "Rim Click", "Rim" },
        { "Floor Tom", "Low Tom", "808 Tom Low" },
        { "Rack Tom", "Mid Tom", "808 Tom Mid" },
        { "High Tom", "High Tom", "808 Tom High" },
        { "Crash", "Crash", "Crash" },
        { "Ride", "Ride", "Ride" },
        { "Shaker", "Shaker", "Shaker" },
        { "Tambourine", "Tambourine", "Tambourine" },
        { "Finger Snap", "Snap", "Snap" },
        { "Cowbell", "Cowbell", "808 Cowbell" },
        { "Conga", "Woodblock", "Punch Kick" },
    };
    // The pointed-to literals are static, so the returned String is built from stable text.
    return names[rowForSound (sound)][kitForNumber (kit)];
}

juce::AudioBuffer<float> render (int kit, int sound)
{
    const auto k = kitForNumber (kit);
    const auto acoustic = k == 0, pop = k == 1;

    // Rows 0..14 have their own case; default catches row 15, the only other value rowForSound
    // returns.
    switch (rowForSound (sound))
    {
    case 0:
        return acoustic ? kick (120, 52, 0.025, 0.32, 0.6, 0.2, 0.7)
               : pop    ? kick (150, 50, 0.02, 0.28, 0.8, 0.4, 0.6)
                        : kick (105, 46, 0.06, 1.4, 0.3, 0.35, 2.2);
    case 1:
        return acoustic ? snare (185, 0.09, 0.2, 0.65, 1500)
               : pop    ? snare (220, 0.07, 0.16, 0.75, 2000)
                        : snare (200, 0.06, 0.18, 0.8, 2500);
    case 2:
        return acoustic ? clap (9, 0.14, 1300) : pop ? clap (12, 0.2, 1500) : clap (7, 0.16, 1700);
    case 3:
        return acoustic ? hat (0.045, 7000, 0.6, 0.3)
               : pop    ? hat (0.03, 8500, 0.4, 0.25)
                        : hat (0.025, 9000, 0.3, 0.2);
    case 4:
        return acoustic ? hat (0.45, 6500, 0.6, 1.5)
               : pop    ? hat (0.3, 8000, 0.4, 1)
                        : hat (0.22, 8500, 0.35, 0.8);
    case 5:
        return acoustic ? rim (1800, 0.03) : pop ? rim (2200, 0.025) : rim (2000, 0.02);
    case 6:
        return acoustic ? tom (5, 95, 0.45, 0.4) : pop ? tom (5, 110, 0.3, 0.4) : tom (5, 80, 0.6, 0.8);
    case 7:
        return acoustic ? tom (5, 145, 0.35, 0.4) : pop ? tom (5, 160, 0.25, 0.4) : tom (5, 120, 0.5, 0.8);
    case 8:
        return acoustic ? tom (5, 210, 0.3, 0.4) : pop ? tom (5, 240, 0.2, 0.4) : tom (5, 170, 0.4, 0.8);
    case 9:
        return acoustic ? cymbal (1.6, 5000, 0.2, 3)
               : pop    ? cymbal (1.2, 6000, 0.1, 2.5)
                        : cymbal (1.4, 7000, 0.1, 2.5);
    case 10:
        return acoustic ? cymbal (2.2, 3000, 0.6, 3)
               : pop    ? cymbal (1.5, 4000, 0.5, 2.5)
                        : cymbal (1.2, 5000, 0.4, 2);
    case 11:
        return acoustic ? shaker (0.09, 6000) : pop ? shaker (0.07, 7000) : shaker (0.06, 8000);
    case 12:
        return acoustic ? tambourine (0.25) : pop ? tambourine (0.18) : tambourine (0.15);
    case 13:
        return acoustic ? snap (0.06, 2200) : pop ? snap (0.05, 2500) : snap (0.045, 2000);
    case 14:
        return acoustic ? cowbell (560, 845, 0.35) : pop ? cowbell (560, 845, 0.3) : cowbell (540, 800, 0.25);
    default:
        // Row 15 differs by kit: acoustic and pop use the tom generator, trap a short, driven
        // kick.
        return acoustic ? tom (12, 260, 0.25, 0.15)
               : pop    ? tom (12, 520, 0.12, 0.15)
                        : kick (180, 60, 0.012, 0.15, 1, 0.6, 0.4);
    }
}
} // namespace drumkits

//==============================================================================
// DrumMachine's built-in kit loading lives here, next to the generators it uses.

void DrumMachine::setBuiltinSound (int pad, int kit, int sound)
{
    // A pad outside the range is ignored without rendering anything.
    if (pad < 0 || pad >= numPads)
        return;

    // Record the kit and row actually rendered, so a saved kit brings back this very sound.
    const auto k = drumkits::kitForNumber (kit);
    const auto row = drumkits::rowForSound (sound);

    // A new Sample is rendered on every call and handed to setPadSample by move.
    auto sample = std::make_shared<Sample>();
    sample->buffer = drumkits::render (k, row);
    sample->sampleRate = drumkits::sampleRate;
    sample->name = drumkits::soundName (k, row);
    sample->builtinKit = k;
    sample->builtinSound = row;
    // Peaks are computed from the finished, normalised buffer.
    sample->peaks = makePeaks (sample->buffer);

    setPadSample (pad, std::move (sample));
}

void DrumMachine::loadKit (int kit)
{
    // Clamping here sends 5 to the last kit, whereas kitForNumber alone would send it to kit 0;
    // the clamped value then passes kitForNumber unchanged.
    const auto k = juce::jlimit (0, drumkits::numKits - 1, kit);
    currentKitIndex = k;
    setCurrentKitName (drumkits::kitNames()[k]);

    // Each pad takes the row of its own number; pads past row 14 all get row 15 through
    // rowForSound.
    for (int pad = 0; pad < numPads; ++pad)
        setBuiltinSound (pad, k, pad);
}
