/*
 * Turns held MIDI keys into a timed stream of generated note-ons and note-offs, one audio block at
 * a time. process walks the incoming buffer in time order. It alternates fireSteps, for the
 * stretch of samples before each event, with handleEvent, for the event itself, which updates the
 * held list kept sorted by note number. Each step either walks an octave-expanded copy of the held
 * keys, plays them all as a chord, or transposes them by a pattern row. Every generated note-on
 * leaves a pending note-off counted in samples from the block start, and these counters are
 * shifted by the block length so they carry into later blocks. prepare sets the sample rate and
 * clears all of this state.
 */
#include "synth/Arpeggiator.h"

#include <algorithm>
#include <cmath>

namespace
{
// Short alias so rests line up with the offsets in the pattern rows below.
constexpr int R = Arpeggiator::rest;

// Step positions are compared in samples; a thousandth of a sample absorbs the rounding of beat
// arithmetic, so a step that falls exactly on a sample is not pushed to the one before it.
constexpr double sampleTolerance = 1.0e-3;

// Beyond this the beat position cannot be turned into step numbers.
constexpr double maxBeat = 1.0e12;

// Enough for every note number to have one note-off waiting, plus the notes of one step.
constexpr size_t pendingCapacity = 256;

// Note-off for a pending entry, sent with velocity 0 on the entry's own channel and note.
juce::MidiMessage arpNoteOff (const Arpeggiator::PendingOff& p)
{
    return juce::MidiMessage::noteOff (p.channel, p.note, (juce::uint8) 0);
}
} // namespace

// Each row holds one offset per step in semitones, or R for a rest. The extra last entry is an
// accent mask: bit s set means step s plays at 1.25 times velocity, otherwise at 0.8 times.
// Example: 0x0849 has bits 0, 3, 6 and 11 set, exactly the steps that sound in the Techno Stab
// row.
const int Arpeggiator::patterns[numPatterns][stepsPerPattern + 1] = {
    { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1111 },          // Pulse
    { 0, 12, 0, 12, 0, 12, 0, 12, 0, 12, 0, 12, 0, 12, 0, 12, 0x5555 },  // Octave Jump
    { 0, 3, 7, 10, 12, 10, 7, 3, 0, 3, 7, 10, 12, 15, 12, 10, 0x0101 },  // Minor Run
    { 0, R, R, 0, R, R, 0, R, 0, R, R, 0, R, R, 12, R, 0x0849 },         // Techno Stab
    { R, R, 0, R, R, R, 0, R, R, R, 0, R, R, R, 0, 12, 0x4444 },         // Offbeat
    { 0, 7, R, 12, 3, R, 10, 7, 0, R, 5, R, 7, 12, R, 3, 0x1209 },       // Broken
    { 0, 2, 3, 5, 7, 8, 10, 12, 14, 15, 17, 19, 20, 22, 24, R, 0x0101 }, // Rise
    { 0, 0, R, 0, 0, R, 0, R, 0, 0, R, 0, 0, R, 0, 0, 0x1111 },          // Trance Gate
};

// The rate index is clamped to 0..5 before lookup. For example, index 3 gives 0.25 beat and an
// out-of-range 9 is treated as 5, giving 0.125 beat.
double Arpeggiator::stepLengthInBeats (int rateIndex) noexcept
{
    static constexpr double lengths[] = { 1.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125 };
    return lengths[juce::jlimit (0, 5, rateIndex)];
}

// Velocities below 0.05, including negative ones, map to 6.35 and round to 6, so a generated note
// never gets velocity 0, which MIDI treats as a note-off. Values above 1 are capped at 127.
// nearbyint uses the current rounding mode, so by default 0.5 gives 63.5, which rounds to the even
// 64.
int Arpeggiator::midiVelocity (float velocity) noexcept
{
    const double scaled = velocity < 0.05f ? 6.35 : (double) std::min (velocity, 1.0f) * 127.0;
    return juce::jlimit (0, 127, (int) std::nearbyint (scaled));
}

// Reserving up front lets later inserts on the audio path fit the existing capacity. held never
// exceeds maxHeldNotes because handleEvent checks before inserting, and expanded never exceeds
// maxHeldNotes times maxOctaves because octaves are clamped to maxOctaves.
Arpeggiator::Arpeggiator()
{
    held.reserve ((size_t) maxHeldNotes);
    pending.reserve (pendingCapacity);
    expanded.reserve ((size_t) (maxHeldNotes * maxOctaves));
}

void Arpeggiator::prepare (double newSampleRate)
{
    // A zero or negative rate falls back to 44100, so the later division by sampleRate in process
    // never meets zero.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    held.clear();
    pending.clear();
    expanded.clear();
    held.reserve ((size_t) maxHeldNotes);
    pending.reserve (pendingCapacity);
    expanded.reserve ((size_t) (maxHeldNotes * maxOctaves));
    stepCounter = 0;
    freeRunBeat = 0.0;
    throughKeys.fill (0);
}

// throughKeys holds one 16-bit mask per note number, with bit channel-1 set for a key let through
// unchanged. Channel must be 1..16 and note 0..127.
bool Arpeggiator::passedThrough (int channel, int note) const noexcept
{
    return (throughKeys[(size_t) note] & (1u << (channel - 1))) != 0;
}

void Arpeggiator::setPassedThrough (int channel, int note, bool on) noexcept
{
    const auto bit = (std::uint16_t) (1u << (channel - 1));
    auto& keys = throughKeys[(size_t) note];
    keys = (std::uint16_t) (on ? (keys | bit) : (keys & ~bit));
}

void Arpeggiator::process (const juce::MidiBuffer& in, juce::MidiBuffer& out, int numSamples,
                           const Settings& settings, double bpm, std::optional<double> hostBeat)
{
    Writer writer (out);
    const int n = std::max (0, numSamples);

    if (settings.mode <= off)
    {
        processOff (in, writer);
        return;
    }

    // A host that sends no usable tempo is treated like one that sends none.
    const double tempo = std::isfinite (bpm) ? juce::jlimit (20.0, 400.0, bpm) : 120.0;
    // Beats per sample. For example, 120 bpm at 48000 Hz gives 2 / 48000, about 4.17e-5.
    const double b = tempo / 60.0 / sampleRate;
    const bool hostPlaying = hostBeat.has_value() && std::isfinite (*hostBeat);
    // start is the beat at sample 0 of this block. It comes from the host while it plays,
    // otherwise from where the previous block left off.
    double start = hostPlaying ? *hostBeat : freeRunBeat;

    const double stepLength = stepLengthInBeats (settings.rate);
    // The swing offset delays odd steps by up to half a step at swing 1. The gate length in
    // samples is, for example, at gate 0.5, step 0.25 and 120 bpm at 48 kHz, 0.125 / (1/24000) =
    // 3000. The minimum of 1 keeps each off after its on.
    const StepContext ctx{ settings,
                           b,
                           stepLength,
                           (double) juce::jlimit (0.0f, 1.0f, settings.swing) * stepLength * 0.5,
                           juce::jlimit (1, 1 << 30,
                                         (int) ((double) settings.gate * stepLength / b + sampleTolerance)),
                           juce::jlimit (1, maxOctaves, settings.octaves),
                           juce::jlimit (1, 127, settings.keysPerPeriod) };

    // Events and steps in time order; events at a sample come before the step on that sample,
    // so a key fires on its own sample and a released key is not played at its release.
    int segmentStart = 0;
    for (const auto metadata : in)
    {
        if (! midievents::isWellFormed (metadata))
            continue;

        // Clamping to no earlier than segmentStart keeps time from running backwards on
        // out-of-order events. Clamping to at most n-1 keeps late events inside the block; with n
        // = 0 the upper bound becomes segmentStart.
        const int position =
            juce::jlimit (segmentStart, std::max (segmentStart, n - 1), metadata.samplePosition);
        if (position > segmentStart)
        {
            // Steps due strictly before the event's sample are fired first.
            fireSteps (writer, segmentStart, position, start, ctx);
            segmentStart = position;
        }

        // Long messages (SysEx) pass untouched; building a MidiMessage for them would allocate.
        if (metadata.numBytes > 3)
            writer.add (metadata, position);
        else
            handleEvent (metadata.getMessage(), metadata.samplePosition, position, writer, start, hostPlaying,
                         b, settings.keepChannels);
    }
    // Remaining steps up to the end of the block.
    fireSteps (writer, segmentStart, n, start, ctx);

    // Offs falling inside this block are sent, then the rest are rebased to the next block. For
    // example, an off due at sample 700 of a 512-sample block becomes 188. After this, every
    // remaining entry is at least 0.
    sendOffsDueBefore (writer, n);
    for (auto& p : pending)
        p.samplesRemaining -= n;

    // Updated even while the host plays, so that when the host stops, the free-running beat
    // continues from the last host position.
    freeRunBeat = start + n * b;
}

void Arpeggiator::processOff (const juce::MidiBuffer& in, Writer& out)
{
    // Switching off sends every pending off at sample 0 and forgets held keys, so no generated
    // note is left sounding.
    if (! held.empty() || ! pending.empty())
    {
        for (const auto& p : pending)
            out.add (arpNoteOff (p), 0);
        held.clear();
        pending.clear();
    }

    for (const auto metadata : in)
    {
        if (! midievents::isWellFormed (metadata))
            continue;

        if (metadata.numBytes > 3) // SysEx: passed on without building a message, which would allocate
        {
            out.add (metadata, metadata.samplePosition);
            continue;
        }

        const auto msg = metadata.getMessage();
        // Keys let through are recorded per channel, so their note-offs still pass once the
        // arpeggiator is switched back on.
        if (msg.isNoteOn())
            setPassedThrough (msg.getChannel(), msg.getNoteNumber(), true);
        else if (msg.isNoteOff())
            setPassedThrough (msg.getChannel(), msg.getNoteNumber(), false);
        else if (msg.isAllNotesOff() || msg.isAllSoundOff())
            for (int note = 0; note < 128; ++note)
                setPassedThrough (msg.getChannel(), note, false);

        out.add (msg, metadata.samplePosition);
    }
}

void Arpeggiator::handleEvent (const juce::MidiMessage& msg, int position, int clampedPosition, Writer& out,
                               double& start, bool hostPlaying, double beatsPerSample, bool keepChannels)
{
    // Without keepChannels every key is folded to channel 1. Note-offs are matched on the folded
    // channel as well, so they still find their keys.
    const int channel = keepChannels ? msg.getChannel() : 1;

    if (msg.isNoteOn())
    {
        // The first key after all were released restarts the pattern at step 0. When free-running,
        // start is chosen so the key's sample is beat 0: with the key at sample 100, start is
        // -100b and step 0 fires at sample 100.
        if (held.empty())
        {
            stepCounter = 0;
            if (! hostPlaying)
                start = -clampedPosition * beatsPerSample;
        }

        // More entries than keys can only come from repeated note-ons; they are not stored.
        if ((int) held.size() < maxHeldNotes)
        {
            const HeldNote note{ msg.getNoteNumber(), msg.getFloatVelocity(), channel };
            // upper_bound keeps held sorted by note, putting a repeated note after its equals.
            held.insert (std::upper_bound (held.begin(), held.end(), note,
                                           [] (const HeldNote& a, const HeldNote& b)
                                           { return a.note < b.note; }),
                         note);
        }
        return;
    }

    if (msg.isNoteOff())
    {
        const int note = msg.getNoteNumber();
        // Removes every entry for this note and channel, including duplicates from repeated
        // note-ons.
        held.erase (std::remove_if (held.begin(), held.end(),
                                    [note, channel] (const HeldNote& h)
                                    { return h.note == note && h.channel == channel; }),
                    held.end());

        // The original channel is used here because processOff recorded pass-through keys before
        // any folding.
        if (passedThrough (msg.getChannel(), note))
        {
            setPassedThrough (msg.getChannel(), note, false);
            out.add (msg, position);
        }
        return;
    }

    // Held keys are forgotten and pass-through marks on that channel are cleared. Pending offs
    // still end at their own time, and the message itself is passed on below.
    if (msg.isAllNotesOff() || msg.isAllSoundOff())
    {
        held.clear();
        for (int note = 0; note < 128; ++note)
            setPassedThrough (msg.getChannel(), note, false);
    }

    out.add (msg, position);
}

void Arpeggiator::fireSteps (Writer& out, int from, int to, double start, const StepContext& ctx)
{
    const double b = ctx.beatsPerSample;
    if (held.empty() || to <= from || ! (b > 0.0) || ! std::isfinite (b) || ! (std::abs (start) < maxBeat))
        return;

    const double L = ctx.stepLength;
    // Starting one step early catches an odd step that swing pushes from the previous slot into
    // this window. For example, with start 0, b = 1/24000, L = 0.25 and a 512-sample window, k
    // runs from -1 to 0. Only k = 0 lands inside the window, at offset 0.
    const auto first = (std::int64_t) std::floor ((start + from * b) / L) - 1;
    const auto last = (std::int64_t) std::floor ((start + to * b) / L);

    for (auto k = first; k <= last; ++k)
    {
        // For negative k, k % 2 is -1, so odd negative steps are still swung.
        const double t = (double) k * L + (k % 2 != 0 ? ctx.swingOffset : 0.0);
        const double offset = std::floor ((t - start) / b + sampleTolerance);
        if (offset >= from && offset < to)
            fireStep (out, (int) offset, ctx);
    }
}

void Arpeggiator::buildExpanded (int octaves, int keysPerPeriod)
{
    // Octave o shifts every held key by keysPerPeriod times o. For example, held 60 and 64 with 2
    // octaves and 12 keys per period gives 60, 64, 72, 76.
    expanded.clear();
    for (int o = 0; o < octaves; ++o)
        for (const auto& h : held)
            expanded.push_back ({ h.note + keysPerPeriod * o, h.velocity, h.channel });
}

void Arpeggiator::fireStep (Writer& out, int position, const StepContext& ctx)
{
    // Note-offs due before this step can no longer be re-triggered: send them now, which keeps
    // the pending list to at most one entry per note number.
    sendOffsDueBefore (out, position);

    // The counter advances on rests too, so patterns keep their place.
    const auto c = stepCounter++;
    const int length = ctx.gateLength;

    switch (juce::jlimit ((int) up, (int) sequence, ctx.settings.mode))
    {
    case up:
    case down:
    case upDown:
    case randomOrder:
    {
        buildExpanded (ctx.octaves, ctx.keysPerPeriod);
        // N is at least 1, since fireSteps returns early on an empty held list and octaves is at
        // least 1.
        const auto N = (std::int64_t) expanded.size();
        std::int64_t index = 0;

        if (ctx.settings.mode == up)
            index = c % N;
        else if (ctx.settings.mode == down)
            index = N - 1 - (c % N);
        else if (ctx.settings.mode == upDown)
        {
            // Up-down skips repeating both ends. With N = 4 the period is 6 and i = 0..5 gives
            // indices 0, 1, 2, 3, 2, 1. With N = 1 the period is 1.
            const auto period = N < 2 ? (std::int64_t) 1 : 2 * N - 2;
            const auto i = c % period;
            index = i < N ? i : period - i;
        }
        else
            index = rng.nextInt ((int) N);

        const auto& e = expanded[(size_t) index];
        noteOn (out, e.note, e.velocity, e.channel, position, length);
        break;
    }

    case chord:
    {
        // The chord moves up one period per step, cycling through the octaves.
        const int transpose = ctx.keysPerPeriod * (int) (c % ctx.octaves);
        for (const auto& h : held)
            noteOn (out, h.note + transpose, h.velocity, h.channel, position, length);
        break;
    }

    case sequence:
    default:
    {
        const auto& row = patterns[juce::jlimit (0, numPatterns - 1, ctx.settings.pattern)];
        const auto s = (int) (c % stepsPerPattern);
        if (row[s] == rest)
            break;

        // The octave rises once per full pass of the row. For example, c = 20 with 2 octaves gives
        // step 4 and (20 / 16) % 2 = 1, adding one period.
        const int transpose = row[s] + ctx.keysPerPeriod * (int) ((c / stepsPerPattern) % ctx.octaves);
        const float accent = ((row[stepsPerPattern] >> s) & 1) != 0 ? 1.25f : 0.8f;
        for (const auto& h : held)
            noteOn (out, h.note + transpose, h.velocity * accent, h.channel, position, length);
        break;
    }
    }
}

void Arpeggiator::noteOn (Writer& out, int note, float velocity, int channel, int position, int length)
{
    // Notes outside the MIDI range are dropped, and no note-off is queued for them.
    if (note < 0 || note > 127)
        return;

    // Re-trigger: the note still sounding is ended right where the new one starts.
    for (auto it = pending.begin(); it != pending.end();)
    {
        // An entry with samplesRemaining at or after this position is still sounding here.
        if (it->note == note && it->channel == channel && it->samplesRemaining >= position)
        {
            out.add (arpNoteOff (*it), position);
            it = pending.erase (it);
        }
        else
        {
            ++it;
        }
    }

    out.add (juce::MidiMessage::noteOn (channel, note, (juce::uint8) midiVelocity (velocity)), position);
    // The off is due at least one sample after the on.
    pending.push_back ({ note, position + std::max (1, length), channel });
}

void Arpeggiator::sendOffsDueBefore (Writer& out, int position)
{
    // Compacts in place and keeps the order. Each overdue off is sent at its own due sample rather
    // than at the current position.
    auto keep = pending.begin();
    for (auto& p : pending)
    {
        if (p.samplesRemaining < position)
            out.add (arpNoteOff (p), p.samplesRemaining);
        else
            *keep++ = p;
    }
    pending.erase (keep, pending.end());
}
