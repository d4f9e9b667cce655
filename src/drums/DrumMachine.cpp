/*
 * Runs a sixteen-pad sample drum machine whose pad parameters live in the shared parameter tree
 * and whose playback runs on the audio thread. Hits come from three places: UI pad triggers, MIDI
 * notes, and a step pattern clocked by the host or an internal clock. Each hit goes to startVoice,
 * which applies choke groups and steals the voice furthest through its sample. renderVoices then
 * mixes voices and stolen tails into the bus and soft-clips it. Pad samples are swapped under a
 * spin lock that the audio thread only try-locks, and replaced samples wait in RetiredSamples
 * until no voice holds them.
 */
#include "drums/DrumMachine.h"

#include "drums/SampleFile.h"

#include "core/ParameterText.h"
#include "core/UserFolder.h"
#include "synth/MidiEvents.h"

#include <algorithm>
#include <cmath>

// Shown as a pad's name while it has no sample (see getPadName).
const juce::StringArray DrumMachine::padRoles{ "Kick",       "Snare", "Clap",    "Closed Hat",
                                               "Open Hat",   "Rim",   "Low Tom", "Mid Tom",
                                               "High Tom",   "Crash", "Ride",    "Shaker",
                                               "Tambourine", "Snap",  "Cowbell", "Perc" };

// Choice index read by routeMidi: 0 passes all MIDI on, 1 takes only notes on pads, 2 takes every
// note on and off.
const juce::StringArray DrumMachine::midiModeNames{ "Synth", "Split", "Drums" };

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// A hit on the closed hat also chokes the open hat; every other pad chokes only its own earlier
// voice.
constexpr int closedHatPad = 3;
constexpr int openHatPad = 4;
// Length of a choke fade: at 48 kHz the envelope falls by 1/240 per sample and reaches zero in 240
// samples.
constexpr double chokeSeconds = 0.005;
// Caps a loaded file at 20 seconds of its own rate, for example 882000 frames at 44.1 kHz.
constexpr double maxSampleSeconds = 20.0;
// Note 36 plays pad 0 and note 51 plays pad 15.
constexpr int firstPadNote = 36;

// In samples: far above the rounding of a beat position, far below one sample.
constexpr double offsetTolerance = 1.0e-6;

// Every parameter in this file uses version hint 1.
juce::ParameterID pid (const juce::String& id)
{
    return juce::ParameterID (id, 1);
}

juce::String percentText (float v)
{
    return juce::String (juce::roundToInt (v * 100.0f)) + "%";
}

juce::String signedPercentText (float v)
{
    const auto rounded = juce::roundToInt (v * 100.0f);
    return (v > 0.0f ? "+" : "") + juce::String (rounded) + "%";
}

juce::String semitoneText (int v)
{
    return (v > 0 ? "+" : "") + juce::String (v) + " st";
}

juce::String decibelText (float v)
{
    return juce::String (v, 1) + " dB";
}

// Only percentText parameters get a text-to-value parser; the others keep the default parsing.
void addFloat (Layout& layout, const juce::String& id, const juce::String& name, float min, float max,
               float def, juce::String (*text) (float))
{
    auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
        [text] (float v, int) { return text (v); });
    // Percentages read typed text as the synth's do: "20" and "20%" are 0.2.
    if (text == percentText)
        attributes = attributes.withValueFromStringFunction ([] (const juce::String& typed)
                                                             { return paramtext::textToFloat (typed, {}); });
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        pid (id), name, juce::NormalisableRange<float> (min, max), def, attributes));
}

// Pads are numbered from 1 in IDs, so pad 0's level is "pad1Level".
juce::String padId (int pad, const char* suffix)
{
    return "pad" + juce::String (pad + 1) + suffix;
}

// A null pointer means the parameter is not in the tree, so the fallback is returned.
float load (const std::atomic<float>* p, float fallback = 0.0f)
{
    return p != nullptr ? p->load (std::memory_order_relaxed) : fallback;
}

/** A float file may hold NaN or infinity; played or summed, either would silence or wreck the
    whole output, so they become silence. */
void replaceNonFinite (juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* data = buffer.getWritePointer (c);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (data[i]))
                data[i] = 0.0f;
    }
}

/** "01 - Kick" is shown as "Kick": kit folders prefix copied files with their pad number. */
juce::String displayNameFor (const juce::File& file)
{
    // A name must be longer than five characters to lose its prefix, so a bare "01 - " is kept
    // whole.
    auto name = file.getFileNameWithoutExtension();
    if (name.length() > 5 && juce::CharacterFunctions::isDigit (name[0]) &&
        juce::CharacterFunctions::isDigit (name[1]) && name.substring (2, 5) == " - ")
        return name.substring (5);
    return name;
}
} // namespace

//==============================================================================
DrumMachine::DrumMachine (juce::AudioProcessorValueTreeState& s) : state (s)
{
    formatManager.registerBasicFormats();

    // These IDs must match those addParameters registers; an ID it does not register leaves a null
    // pointer, and load() then falls back.
    for (int p = 0; p < numPads; ++p)
    {
        auto& pp = padParams[(size_t) p];
        pp.level = state.getRawParameterValue (padId (p, "Level"));
        pp.pan = state.getRawParameterValue (padId (p, "Pan"));
        pp.tune = state.getRawParameterValue (padId (p, "Tune"));
        pp.decay = state.getRawParameterValue (padId (p, "Decay"));
        pp.mute = state.getRawParameterValue (padId (p, "Mute"));
        triggerCounters[(size_t) p].store (0);
        padTriggers[(size_t) p].store (0.0f);
    }

    drumVolume = state.getRawParameterValue ("drumVolume");
    drumSwing = state.getRawParameterValue ("drumSwing");
    drumSync = state.getRawParameterValue ("drumSync");
    drumMidiMode = state.getRawParameterValue ("drumMidiMode");

    // The pattern is cleared and the step indicator set to "none" before the first kit loads.
    for (auto& cell : pattern)
        cell.store (0);
    bars.store (freshBars);
    currentStep.store (-1);

    loadKit (2);
}

DrumMachine::~DrumMachine() = default;

// Each pad's level, pan, tune and decay come first, then the four global parameters, then the
// sixteen mute switches.
void DrumMachine::addParameters (Layout& layout)
{
    for (int p = 0; p < numPads; ++p)
    {
        const auto name = "Pad " + juce::String (p + 1);
        addFloat (layout, padId (p, "Level"), name + " Level", 0.0f, 1.0f, 0.8f, percentText);
        addFloat (layout, padId (p, "Pan"), name + " Pan", -1.0f, 1.0f, 0.0f, signedPercentText);
        layout.add (std::make_unique<juce::AudioParameterInt> (
            pid (padId (p, "Tune")), name + " Tune", -12, 12, 0,
            juce::AudioParameterIntAttributes().withStringFromValueFunction ([] (int v, int)
                                                                             { return semitoneText (v); })));
        addFloat (layout, padId (p, "Decay"), name + " Decay", 0.05f, 1.0f, 1.0f, percentText);
    }

    addFloat (layout, "drumVolume", "Drum Volume", -48.0f, 6.0f, -6.0f, decibelText);
    addFloat (layout, "drumSwing", "Drum Swing", 0.0f, 1.0f, 0.0f, percentText);
    layout.add (std::make_unique<juce::AudioParameterBool> (pid ("drumSync"), "Drums Play With Host", true));
    layout.add (
        std::make_unique<juce::AudioParameterChoice> (pid ("drumMidiMode"), "Keys Play", midiModeNames, 0));

    for (int p = 0; p < numPads; ++p)
        layout.add (std::make_unique<juce::AudioParameterBool> (
            pid (padId (p, "Mute")), "Pad " + juce::String (p + 1) + " Mute", false));
}

//==============================================================================
void DrumMachine::prepareToPlay (double newSampleRate)
{
    // A rate of zero or less keeps the previous rate, so the choke fade and the pitch increments
    // never divide by zero.
    if (newSampleRate > 0.0)
        sampleRate = newSampleRate;

    for (auto& v : voices)
        v = Voice();
    for (int i = 0; i < numStolenTails; ++i)
        stolenTails[(size_t) i] = {};
    numStolenTails = 0;

    // The next internal-clock run starts from beat 0.
    freeRunning = false;
}

void DrumMachine::processPadTriggers()
{
    for (int p = 0; p < numPads; ++p)
    {
        // exchange consumes each request exactly once; zero means nothing is pending.
        const auto velocity = padTriggers[(size_t) p].exchange (0.0f);
        if (velocity > 0.0f)
            startVoice (p, velocity, 0);
    }
}

void DrumMachine::routeMidi (const juce::MidiBuffer& in, juce::MidiBuffer& out)
{
    midievents::Writer writer (out);
    // All note on and off messages are swallowed in Drums mode, even those outside the pad range;
    // in Split mode only notes 36..51 are taken.
    const auto mode = (int) load (drumMidiMode);
    const bool allNotes = mode == 2;

    for (const auto metadata : in)
    {
        if (! midievents::isWellFormed (metadata))
            continue;

        if (mode != 0 && metadata.numBytes >= 3)
        {
            const auto status = metadata.data[0] & 0xf0;
            const auto note = (int) metadata.data[1];
            const auto velocity = (int) metadata.data[2];
            const auto pad = note - firstPadNote;
            const bool onPad = pad >= 0 && pad < numPads;
            const bool noteOn = status == 0x90 && velocity > 0;
            // Drum voices are one-shots, so a taken note's off message is dropped rather than
            // passed to the synth.
            const bool noteOff = status == 0x80 || (status == 0x90 && velocity == 0);

            if (noteOn && (allNotes || onPad))
            {
                // Velocity 127 gives 1.0 and 64 gives about 0.5; a negative event position starts
                // the hit at the block's first sample.
                if (onPad)
                    startVoice (pad, (float) velocity / 127.0f, std::max (0, metadata.samplePosition));
                continue;
            }

            if (noteOff && (allNotes || onPad))
                continue;
        }

        // Anything not taken, including every non-note message, is copied to the output at its
        // original position.
        writer.add (metadata, metadata.samplePosition);
    }
}

void DrumMachine::advancePattern (int numSamples, double bpm, bool hostPlaying, double hostBeat)
{
    double start = 0.0;
    // The internal clock runs only while the transport flag is set and the host is not playing; a
    // playing host always wins.
    const bool internalClock = playing.load() && ! hostPlaying;

    if (internalClock)
    {
        // A fresh run starts at beat 0, and a continuing run resumes where the previous block
        // ended.
        start = freeRunning ? freeRunPosition : 0.0;
        freeRunning = true;
    }
    else
    {
        freeRunning = false;
        // With the host playing but sync off, or with no finite beat position, the pattern stays
        // silent and the step indicator shows none.
        if (! (hostPlaying && load (drumSync, 1.0f) > 0.5f && std::isfinite (hostBeat)))
        {
            currentStep.store (-1);
            return;
        }
        start = hostBeat;
    }

    if (numSamples <= 0 || ! (bpm > 0.0))
    {
        if (internalClock)
            freeRunPosition = start; // an empty first block still starts the run at beat 0
        return;
    }

    // Beyond this the step numbers no longer fit the integer step counter; such a position is
    // treated like no position at all.
    constexpr double maxBeat = 1.0e12;
    if (std::abs (start) > maxBeat)
    {
        currentStep.store (-1);
        return;
    }

    // At 120 bpm and 48 kHz a sample lasts 1/24000 beat, so a 512-sample block spans about 0.0213
    // beats.
    const double beatsPerSample = bpm / 60.0 / sampleRate;
    const double end = start + numSamples * beatsPerSample;
    // Steps are sixteenth notes: step k sits at beat 0.25 k, and the pattern wraps every bars ×
    // stepsPerBar steps.
    const auto total = (juce::int64) (juce::jlimit (1, maxBars, bars.load()) * stepsPerBar);
    // Swing delays odd steps by at most 0.125 beat, half a sixteenth; at 50 % the delay is 0.0625
    // beat.
    const double swing = juce::jlimit (0.0, 1.0, (double) load (drumSwing)) * 0.25 * 0.5;

    // A time belongs to this block when its sample offset lands in 0..n-1. The offset is found with
    // a small tolerance, so a step that falls exactly on a sample is not pushed one sample early
    // (into the previous block) by the rounding of the accumulated beat position.
    const auto offsetOf = [&] (double time)
    { return (juce::int64) std::floor ((time - start) / beatsPerSample + offsetTolerance); };
    const auto inBlock = [&] (juce::int64 offset) { return offset >= 0 && offset < numSamples; };

    const auto fire = [&] (int track, double time, float velocity)
    {
        const auto offset = offsetOf (time);
        if (inBlock (offset))
            startVoice (track, velocity, (int) offset);
    };

    // A swung step's later roll hits can land past the next sixteenth, so the scan starts one step
    // early. Each hit is kept only by the block its offset lands in, so none fires twice.
    const auto firstK = (juce::int64) std::floor (4.0 * start) - 1;
    const auto lastK = (juce::int64) std::floor (4.0 * end);

    for (auto k = firstK; k <= lastK; ++k)
    {
        const bool odd = (k % 2) != 0;
        const double t = 0.25 * (double) k + (odd ? swing : 0.0);
        // Double modulo wraps negative k too: with 16 steps, k = -1 reads step 15.
        const auto s = (int) (((k % total) + total) % total);

        if (inBlock (offsetOf (t)))
            currentStep.store (s);

        for (int track = 0; track < numPads; ++track)
        {
            const auto cell = pattern[(size_t) cellIndex (track, s)].load (std::memory_order_relaxed);
            // Cell layout: low byte is the velocity (0 = empty); the bits above are the roll
            // count, where 0 and 1 both mean a single hit.
            const auto velocityByte = cell & 0xff;
            if (velocityByte == 0)
                continue;

            const int rolls = std::max (1, (int) (cell >> 8));
            const float v = (float) velocityByte / 127.0f;

            fire (track, t, v);
            // Rolls split the sixteenth evenly: cell 0x0364 plays velocity 100 at t, then at 80 %
            // velocity at t + 1/12 and t + 1/6 beat.
            for (int j = 1; j < rolls; ++j)
                fire (track, t + j * 0.25 / rolls, 0.8f * v);
        }
    }

    // Storing the end makes the next block start exactly where this one stopped, so no step is
    // lost or repeated between blocks.
    if (internalClock)
        freeRunPosition = end;
}

void DrumMachine::startVoice (int pad, float velocity, int startOffset)
{
    if (pad < 0 || pad >= numPads)
        return;

    startOffset = std::max (0, startOffset);

    SamplePtr sample;
    {
        // If the message thread is swapping a sample at this moment, the hit is dropped rather
        // than making the audio thread wait.
        const juce::SpinLock::ScopedTryLockType lock (sampleLock);
        if (! lock.isLocked())
            return; // the pad is being replaced right now
        sample = padSamples[(size_t) pad];
    }

    if (sample == nullptr || sample->buffer.getNumSamples() == 0)
        return;

    const auto fade = (float) (1.0 / (chokeSeconds * sampleRate));
    const auto choke = [&] (Voice& v)
    {
        if (! v.active)
            return;
        const bool choked =
            pad == closedHatPad ? (v.pad == closedHatPad || v.pad == openHatPad) : v.pad == pad;
        if (choked)
        {
            // The fade starts where the choking hit starts, so it is sample-accurate in any block size.
            v.fadeOffset = v.envelopeDecrement > 0.0f ? std::min (v.fadeOffset, startOffset) : startOffset;
            v.envelopeDecrement = fade;
        }
    };
    for (auto& v : voices)
        choke (v);
    // Stolen tails still play up to their steal point, so they are choked too.
    for (int i = 0; i < numStolenTails; ++i)
        choke (stolenTails[(size_t) i].voice);

    auto* voice = &voices[0];
    auto* furthest = voice;
    bool found = false;
    // Uses the first free voice; with none free, takes the one furthest into its sample (highest
    // position) and saves its remaining part as a stolen tail.
    for (auto& v : voices)
    {
        if (! v.active)
        {
            voice = &v;
            found = true;
            break;
        }
        if (v.position > furthest->position)
            furthest = &v;
    }
    if (! found)
    {
        voice = furthest;
        keepStolenTail (*voice, startOffset);
    }

    const auto& pp = padParams[(size_t) pad];
    const auto v = juce::jlimit (0.0f, 1.0f, velocity);
    // While any pad is soloed, only soloed pads sound. Like mute, this holds from the next hit.
    const int solo = soloMask.load (std::memory_order_relaxed);
    // A muted or un-soloed pad still starts a voice at zero gain, so it still chokes and still
    // counts a trigger.
    const bool silenced = load (pp.mute) > 0.5f || (solo != 0 && (solo & (1 << pad)) == 0);
    // Velocity is squared: level 0.8 at velocity 0.5 gives gain 0.2.
    const float gain = silenced ? 0.0f : load (pp.level, 0.8f) * v * v;
    // Constant-power pan: centre gives an angle of π/4, and with the √2 factor both gains are 1;
    // pan -1 gives left √2 and right 0.
    const auto angle = (load (pp.pan) + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
    const auto length = sample->buffer.getNumSamples();

    // Combines tuning with the rate ratio: +12 st on a 44.1 kHz sample at 48 kHz gives 2 × 0.91875
    // = 1.8375 frames per output sample.
    voice->increment = std::pow (2.0, (double) load (pp.tune) / 12.0) * sample->sampleRate / sampleRate;
    // Decay sets where playback stops: 0.5 on a 48000-frame sample stops at frame 24000.
    voice->end = juce::jlimit (0.05f, 1.0f, load (pp.decay, 1.0f)) * (float) length;
    voice->sample = std::move (sample);
    voice->pad = pad;
    voice->startOffset = startOffset;
    voice->position = 0.0;
    voice->leftGain = std::cos (angle) * gain * juce::MathConstants<float>::sqrt2;
    voice->rightGain = std::sin (angle) * gain * juce::MathConstants<float>::sqrt2;
    voice->envelope = 1.0f;
    voice->envelopeDecrement = 0.0f;
    voice->fadeOffset = 0;
    voice->active = true;

    // Counts every accepted hit, muted ones included.
    triggerCounters[(size_t) pad].fetch_add (1);
}

float DrumMachine::softClip (float x) noexcept
{
    // Unchanged up to 0.8, then a tanh curve that meets the line with slope 1 and never reaches
    // 1.0; for example, 1.0 becomes about 0.952.
    const auto a = std::abs (x);
    if (a <= 0.8f)
        return x;
    return std::copysign (0.8f + 0.2f * std::tanh ((a - 0.8f) / 0.2f), x);
}

void DrumMachine::keepStolenTail (const Voice& v, int stealOffset) noexcept
{
    // A tail is kept only if the stolen voice had samples to play before the steal point, and only
    // while the fixed tail array has room; otherwise that part is dropped.
    if (v.startOffset < stealOffset && numStolenTails < (int) stolenTails.size())
        stolenTails[(size_t) numStolenTails++] = { v, stealOffset };
}

bool DrumMachine::renderVoice (Voice& v, int from, int to, float drumGain, float* outL, float* outR,
                               float& peak) noexcept
{
    const auto& buffer = v.sample->buffer;
    const auto length = buffer.getNumSamples();
    const float* inL = buffer.getReadPointer (0);
    const float* inR = buffer.getNumChannels() > 1 ? buffer.getReadPointer (1) : inL;

    // The last 30 % of a decay-shortened sound fades out linearly.
    const auto end = (double) v.end;
    const double fadeStart = 0.7 * end;
    // The fade applies only when decay cut the sound short; at end 24000 it starts at 16800 and
    // halves the gain at 20400.
    const bool shortened = end < (double) (length - 1);

    for (int i = from; i < to; ++i)
    {
        // Stops one frame before the sample's last frame, because interpolation reads index + 1.
        // It also stops at the decay end and once a choke fade reaches zero.
        if ((int) std::floor (v.position) >= length - 1 || v.position >= end || v.envelope <= 0.0f)
            return false;

        auto g = v.envelope * drumGain;
        if (shortened && v.position > fadeStart)
            g *= (float) (1.0 - (v.position - fadeStart) / (end - fadeStart));

        const auto index = (int) v.position;
        const auto frac = (float) (v.position - index);
        const auto left = inL[index] + frac * (inL[index + 1] - inL[index]);
        const auto right = inR[index] + frac * (inR[index + 1] - inR[index]);

        const auto l = left * v.leftGain * g;
        outL[i] += l;
        peak = std::max (peak, std::abs (l));
        // A mono bus has no right pointer and gets only the left signal.
        if (outR != nullptr)
        {
            const auto r = right * v.rightGain * g;
            outR[i] += r;
            peak = std::max (peak, std::abs (r));
        }

        v.position += v.increment;
        // A choke fade does not start before its fadeOffset within the block.
        if (i >= v.fadeOffset)
            v.envelope -= v.envelopeDecrement;
    }
    return true;
}

void DrumMachine::renderVoices (juce::AudioBuffer<float>& bus, int numSamples)
{
    numSamples = std::min (numSamples, bus.getNumSamples());
    if (numSamples <= 0 || bus.getNumChannels() == 0)
        return;

    const auto volume = load (drumVolume, -6.0f);
    // Volumes at or below -100 dB are silence; the default -6 dB gives a gain of about 0.5.
    const float drumGain = volume <= -100.0f ? 0.0f : juce::Decibels::decibelsToGain (volume, -100.0f);

    auto* outL = bus.getWritePointer (0);
    auto* outR = bus.getNumChannels() > 1 ? bus.getWritePointer (1) : nullptr;

    // Stolen voices play up to the hit that took their slot, then let go of their sample.
    for (int t = 0; t < numStolenTails; ++t)
    {
        auto& tail = stolenTails[(size_t) t];
        float peak = 0.0f;
        // A tail renders from its own start up to the steal point, and is then cleared, which
        // drops its sample reference.
        renderVoice (tail.voice, tail.voice.startOffset, std::min (tail.endOffset, numSamples), drumGain,
                     outL, outR, peak);
        notePeak (tail.voice.pad, peak);
        tail = {};
    }
    numStolenTails = 0;

    for (auto& v : voices)
    {
        if (! v.active)
            continue;

        float peak = 0.0f;
        const bool sounding = renderVoice (v, v.startOffset, numSamples, drumGain, outL, outR, peak);
        notePeak (v.pad, peak);
        // Offsets apply only within the block in which they were set; every later block renders
        // the voice from sample 0.
        v.startOffset = 0;
        v.fadeOffset = 0;

        if (! sounding)
            v = Voice();
    }

    // Clipping covers the whole block of the first two channels, including anything already in the
    // bus before the drums were added.
    for (int c = 0; c < std::min (2, bus.getNumChannels()); ++c)
    {
        auto* data = bus.getWritePointer (c);
        for (int i = 0; i < numSamples; ++i)
            data[i] = softClip (data[i]);
    }
}

void DrumMachine::notePeak (int pad, float peak) noexcept
{
    if (pad < 0 || pad >= numPads || peak <= 0.0f)
        return;
    // The audio thread is the only writer; a reader that takes the value at the same moment
    // loses at most this block's peak.
    auto& meter = padPeaks[(size_t) pad];
    // The meter holds the highest peak until takePeak reads it and resets it to zero.
    if (peak > meter.load (std::memory_order_relaxed))
        meter.store (peak, std::memory_order_relaxed);
}

float DrumMachine::takePeak (int pad) noexcept
{
    return pad >= 0 && pad < numPads ? padPeaks[(size_t) pad].exchange (0.0f, std::memory_order_relaxed)
                                     : 0.0f;
}

int DrumMachine::getNumActiveVoices() const noexcept
{
    return (int) std::count_if (voices.begin(), voices.end(), [] (const Voice& v) { return v.active; });
}

//==============================================================================
bool DrumMachine::loadSample (int pad, const juce::File& file)
{
    if (pad < 0 || pad >= numPads)
        return false;

    auto sample = readSample (file);
    if (sample == nullptr)
        return false;

    setPadSample (pad, std::move (sample));
    return true;
}

std::shared_ptr<DrumMachine::Sample> DrumMachine::readSample (const juce::File& file)
{
    if (! userfolder::isPlainFile (file))
        return {};

    juce::String error;
    const auto reader = samplefile::openReader (formatManager, file, error);
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return {};

    const auto fileRate = reader->sampleRate;

    // Also caps the length at 20 s of the file's own rate; a file with more than two channels
    // contributes only its first two.
    const auto length =
        (int) std::min (reader->lengthInSamples, (juce::int64) std::floor (maxSampleSeconds * fileRate));
    const auto channels = (int) std::min (reader->numChannels, 2u);

    auto sample = std::make_shared<Sample>();
    sample->buffer.setSize (channels, length);
    if (! reader->read (&sample->buffer, 0, length, 0, true, channels > 1))
        return {};
    replaceNonFinite (sample->buffer);

    sample->sampleRate = fileRate;
    sample->name = displayNameFor (file);
    sample->file = file.getFullPathName();
    // -1 marks a sample loaded from a file rather than a built-in sound.
    sample->builtinKit = -1;
    sample->builtinSound = -1;
    sample->peaks = makePeaks (sample->buffer);
    return sample;
}

void DrumMachine::setPadSample (int pad, SamplePtr sample)
{
    if (pad < 0 || pad >= numPads)
        return;

    {
        const juce::SpinLock::ScopedLockType lock (sampleLock);
        // The swap happens under the lock, so startVoice sees either the old sample or the new
        // one, never a half-written pointer.
        std::swap (padSamples[(size_t) pad], sample);
    }
    // The previous sample (now in `sample`) may still be playing in a voice.
    retiredSamples.retire (std::move (sample));
    bumpRevision();
}

DrumMachine::SamplePtr DrumMachine::getPadSample (int pad) const
{
    if (pad < 0 || pad >= numPads)
        return {};

    const juce::SpinLock::ScopedLockType lock (sampleLock);
    // Returns a shared copy, so the sample stays alive while the caller uses it.
    return padSamples[(size_t) pad];
}

juce::String DrumMachine::getPadName (int pad) const
{
    if (pad < 0 || pad >= numPads)
        return {};

    if (auto sample = getPadSample (pad))
        return sample->name;
    return padRoles[pad];
}

std::vector<float> DrumMachine::makePeaks (const juce::AudioBuffer<float>& buffer)
{
    std::vector<float> peaks ((size_t) peakCount, 0.0f);
    const auto length = (juce::int64) buffer.getNumSamples();
    // An empty or cleared buffer gives an all-zero overview of peakCount values.
    if (length == 0 || buffer.getNumChannels() == 0 || buffer.hasBeenCleared())
        return peaks;

    // Each value is the absolute peak across all channels of a bucket starting at length × k /
    // peakCount; buffers shorter than peakCount use one-sample buckets.
    const auto bucket = std::max ((juce::int64) 1, length / peakCount);
    for (int k = 0; k < peakCount; ++k)
    {
        const auto start = length * k / peakCount;
        const auto count = std::min (length - start, bucket);
        float peak = 0.0f;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            const auto* data = buffer.getReadPointer (c);
            for (auto i = start; i < start + count; ++i)
                peak = std::max (peak, std::abs (data[i]));
        }
        peaks[(size_t) k] = peak;
    }
    return peaks;
}

//==============================================================================
std::uint16_t DrumMachine::getCell (int track, int step) const noexcept
{
    // Out-of-range coordinates read as an empty cell and are ignored on write.
    if (track < 0 || track >= numPads || step < 0 || step >= maxSteps)
        return 0;
    return pattern[(size_t) cellIndex (track, step)].load();
}

void DrumMachine::setCell (int track, int step, std::uint16_t value) noexcept
{
    if (track < 0 || track >= numPads || step < 0 || step >= maxSteps)
        return;
    pattern[(size_t) cellIndex (track, step)].store (value);
    bumpRevision();
}

void DrumMachine::clearPattern() noexcept
{
    for (auto& cell : pattern)
        cell.store (0);
    bumpRevision();
}

void DrumMachine::setBars (int newBars) noexcept
{
    // Clamps to 1..maxBars, matching the clamp advancePattern applies when it reads the count.
    bars.store (juce::jlimit (1, maxBars, newBars));
    bumpRevision();
}

void DrumMachine::triggerPad (int pad, float velocity) noexcept
{
    // Only the latest request per pad survives until processPadTriggers runs; a velocity of zero
    // or less is never played.
    if (pad >= 0 && pad < numPads)
        padTriggers[(size_t) pad].store (velocity);
}

//==============================================================================
DrumMachine::RetiredSamples::~RetiredSamples()
{
    stopTimer();
}

void DrumMachine::RetiredSamples::retire (SamplePtr sample)
{
    // Each call first frees samples that no voice holds any more, so the list stays short even
    // when the timer is late.
    releaseUnused();
    if (sample == nullptr)
        return;

    const juce::ScopedLock sl (lock);
    // A sample can come back to a pad and leave it again (undo, redo): it is kept once.
    if (std::find (samples.begin(), samples.end(), sample) == samples.end())
        samples.push_back (std::move (sample));
    // Restarted on every retire, so the check runs 500 ms after the last replacement and then
    // repeats until the list is empty.
    startTimer (500);
}

void DrumMachine::RetiredSamples::releaseUnused()
{
    const juce::ScopedLock sl (lock);
    // Only this list can still hand out a retired sample's last reference: the pad table no
    // longer has it, so a count of one means no voice is playing it.
    samples.erase (std::remove_if (samples.begin(), samples.end(),
                                   [] (const SamplePtr& p) { return p.use_count() == 1; }),
                   samples.end());
}

void DrumMachine::RetiredSamples::timerCallback()
{
    // Checking and stopping under the lock that retire() holds while it adds and starts the
    // timer, so a sample retired in between can't have its timer stopped.
    const juce::ScopedLock sl (lock);
    releaseUnused();
    if (samples.empty())
        stopTimer();
}

//==============================================================================
juce::String DrumMachine::getCurrentKitName() const
{
    // Guarded because a name can be set from one thread while another thread reads it.
    const juce::ScopedLock lock (kitNameLock);
    return currentKitName;
}

void DrumMachine::setCurrentKitName (const juce::String& name)
{
    const juce::ScopedLock lock (kitNameLock);
    currentKitName = name;
}
