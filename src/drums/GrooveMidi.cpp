#include "drums/GrooveMidi.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace groovemidi
{
namespace
{
constexpr int ticksPerStep = ticksPerQuarter / 4;
constexpr int noteTicks = 30;
constexpr int stepsPerBar = DrumMachine::stepsPerBar;
constexpr double beatsPerStep = 0.25;

// The swing the file was written with, as a sequencer-specific meta event: the manufacturer ID for
// non-commercial use, "VSW", and the swing in ten-thousandths as two 7-bit bytes.
const juce::uint8 swingTag[] = { 0x7d, 'V', 'S', 'W' };

juce::MidiMessage swingEvent (float swing)
{
    const int value = juce::jlimit (0, 10000, juce::roundToInt (swing * 10000.0f));
    const juce::uint8 bytes[] = { 0xff,
                                  0x7f,
                                  6,
                                  swingTag[0],
                                  swingTag[1],
                                  swingTag[2],
                                  swingTag[3],
                                  (juce::uint8) (value >> 7),
                                  (juce::uint8) (value & 0x7f) };
    return juce::MidiMessage (bytes, (int) sizeof (bytes));
}

std::optional<float> swingOf (const juce::MidiMessage& m)
{
    if (! m.isMetaEvent() || m.getMetaEventType() != 0x7f || m.getMetaEventLength() != 6)
        return std::nullopt;
    const auto* d = m.getMetaEventData();
    if (! std::equal (std::begin (swingTag), std::end (swingTag), d) || d[4] > 0x7f || d[5] > 0x7f)
        return std::nullopt;
    return juce::jlimit (0.0f, 1.0f, (float) ((d[4] << 7) | d[5]) / 10000.0f);
}

int swingTicksOf (float swing, double ticksPerBeat)
{
    // The sequencer delays odd steps by swing x a thirty-second note.
    return juce::roundToInt (juce::jlimit (0.0, 1.0, (double) swing) * 0.125 * ticksPerBeat);
}
} // namespace

Pattern capture (const DrumMachine& drums, float swing)
{
    Pattern p;
    for (int track = 0; track < DrumMachine::numPads; ++track)
        for (int step = 0; step < DrumMachine::maxSteps; ++step)
            p.cells[(size_t) DrumMachine::cellIndex (track, step)] = drums.getCell (track, step);
    p.bars = juce::jlimit (1, DrumMachine::maxBars, drums.getBars());
    p.swing = juce::jlimit (0.0f, 1.0f, swing);
    return p;
}

juce::MemoryBlock write (const Pattern& pattern, const WriteOptions& options)
{
    const int bars = juce::jlimit (1, DrumMachine::maxBars, pattern.bars);
    const int totalSteps = bars * stepsPerBar;
    const int totalTicks = totalSteps * ticksPerStep;
    const int swingTicks = options.writeSwing ? swingTicksOf (pattern.swing, ticksPerQuarter) : 0;

    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::textMetaEvent (3, options.trackName), 0.0);
    const double bpm = juce::jlimit (20.0, 400.0, std::isfinite (options.bpm) ? options.bpm : 120.0);
    track.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60.0e6 / bpm)), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
    if (swingTicks > 0)
        track.addEvent (swingEvent (pattern.swing), 0.0);

    // Note-ons and note-offs by time; at one time the offs go first, so a roll's next hit never
    // lands inside its previous note.
    std::multimap<std::pair<int, int>, juce::MidiMessage> events;
    for (int step = 0; step < totalSteps; ++step)
    {
        const int stepTick = step * ticksPerStep + (step % 2 != 0 ? swingTicks : 0);
        for (int pad = 0; pad < DrumMachine::numPads; ++pad)
        {
            const auto cell = pattern.cells[(size_t) DrumMachine::cellIndex (pad, step)];
            const int velocity = cell & 0xff;
            if (velocity == 0)
                continue;
            const int rolls = std::max (1, (int) (cell >> 8));
            const int length = std::max (1, std::min (noteTicks, ticksPerStep / rolls / 2));
            for (int j = 0; j < rolls; ++j)
            {
                // A roll on the last step that runs past the end plays at the loop's start, as the
                // sequencer plays it there (even on the first pass).
                int tick = stepTick + juce::roundToInt ((double) j * ticksPerStep / rolls);
                const bool wrapped = tick >= totalTicks;
                if (wrapped)
                    tick -= totalTicks;
                const int v = j == 0 ? std::min (velocity, 127)
                                     : juce::jlimit (1, 127, juce::roundToInt (0.8 * velocity));
                const int note = firstNote + pad;
                // The sequencer plays a wrapped repeat before the loop's first step.
                events.emplace (std::make_pair (tick, wrapped ? 1 : 2),
                                juce::MidiMessage::noteOn (channel, note, (juce::uint8) v));
                events.emplace (std::make_pair (std::min (tick + length, totalTicks), 0),
                                juce::MidiMessage::noteOff (channel, note));
            }
        }
    }
    for (auto& [when, message] : events)
        track.addEvent (message, (double) when.first);

    // The track ends where the pattern does, so it loops cleanly.
    track.addEvent (juce::MidiMessage::endOfTrack(), (double) totalTicks);

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTrack (track);
    juce::MemoryOutputStream out;
    file.writeTo (out, 0);
    return out.getMemoryBlock();
}

Read read (const juce::MemoryBlock& data)
{
    juce::MidiFile file;
    juce::MemoryInputStream in (data, false);
    int fileType = -1;
    if (data.isEmpty() || ! file.readFrom (in, false, &fileType) || file.getNumTracks() == 0)
        return { std::nullopt, std::nullopt, "is not a Standard MIDI File" };
    const int ticks = (int) file.getTimeFormat();
    if (ticks <= 0)
        return { std::nullopt, std::nullopt, "counts time in SMPTE frames; only files timed in beats can be read" };

    // Every pad hit's start, per pad, and the file's end, in beats.
    std::array<std::vector<std::pair<double, int>>, DrumMachine::numPads> hits;
    double endBeats = 0.0, lastHit = -1.0;
    std::optional<float> writtenSwing;
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        for (const auto* event : *file.getTrack (t))
        {
            const auto& m = event->message;
            const double beat = m.getTimeStamp() / ticks;
            if (! std::isfinite (beat) || beat < 0.0)
                continue;
            if (m.isEndOfTrackMetaEvent())
                endBeats = std::max (endBeats, beat);
            if (const auto swing = swingOf (m))
                writtenSwing = swing;
            if (! m.isNoteOn() || m.getNoteNumber() < firstNote ||
                m.getNoteNumber() >= firstNote + DrumMachine::numPads)
                continue;
            hits[(size_t) (m.getNoteNumber() - firstNote)].emplace_back (beat, m.getVelocity());
            lastHit = std::max (lastHit, beat);
        }
    }

    if (lastHit < 0.0)
        return { std::nullopt, std::nullopt, "holds no drum notes (C1 to D#2 play pads 1 to 16)" };

    constexpr double maxBeats = DrumMachine::maxBars * 4.0;
    // A note ringing a little past the last bar line (a sixteenth) adds no bar.
    const int fileBars = (int) std::ceil ((std::min (endBeats, maxBeats) - beatsPerStep) / 4.0 - 1.0e-9);

    struct Step
    {
        int pad, step, velocity, rolls;
    };
    std::vector<Step> steps;
    int lastStep = 0;

    if (writtenSwing)
    {
        // Written here: the file names its swing and ends where the pattern does, so every step's
        // first hit lies exactly on the (swung) grid and its roll's repeats exactly where the
        // sequencer plays them, at 0.8 of its velocity. Each step takes the longest roll whose
        // repeats are all there; a roll on the last step may run on into the loop's start.
        const int bars = juce::jlimit (1, DrumMachine::maxBars, fileBars);
        const int total = bars * stepsPerBar;
        const double length = total * beatsPerStep;
        const double swingBeats = swingTicksOf (*writtenSwing, ticks) / (double) ticks;
        const auto timeOf = [&] (int k) { return k * beatsPerStep + (k % 2 != 0 ? swingBeats : 0.0); };

        for (int pad = 0; pad < DrumMachine::numPads; ++pad)
        {
            auto padHits = hits[(size_t) pad];
            std::vector<bool> used (padHits.size(), false);
            const auto take = [&] (double time, int velocity, bool anyVelocity) -> int
            {
                for (size_t i = 0; i < padHits.size(); ++i)
                    if (! used[i] && std::abs (padHits[i].first - time) < 1.0e-6 &&
                        (anyVelocity || padHits[i].second == velocity))
                        return (int) i;
                return -1;
            };
            const auto readStep = [&] (int k)
            {
                const int first = take (timeOf (k), 0, true);
                if (first < 0)
                    return;
                used[(size_t) first] = true;
                const int velocity = juce::jlimit (1, 127, padHits[(size_t) first].second);
                const int repeatVelocity = juce::jlimit (1, 127, juce::roundToInt (0.8 * velocity));
                int rolls = 1;
                for (int r = 4; r >= 2 && rolls == 1; --r)
                {
                    std::vector<int> found;
                    for (int j = 1; j < r; ++j)
                    {
                        double t = timeOf (k) + j * beatsPerStep / r;
                        if (t >= length - 1.0e-9)
                            t -= length;
                        const int i = take (t, repeatVelocity, false);
                        if (i < 0 || std::find (found.begin(), found.end(), i) != found.end())
                            break;
                        found.push_back (i);
                    }
                    if ((int) found.size() == r - 1)
                    {
                        for (const int i : found)
                            used[(size_t) i] = true;
                        rolls = r;
                    }
                }
                steps.push_back ({ pad, k, velocity, rolls });
                lastStep = std::max (lastStep, k);
            };
            // The last step first: its roll may have run on to the loop's start.
            readStep (total - 1);
            for (int k = 0; k < total - 1; ++k)
                readStep (k);
        }
    }
    else
    {
        // Any other file was perhaps played in: a hit within a thirty-second of a sixteenth starts
        // a step there (off the grid, at its nearest sixteenth), and further hits of the pad
        // within a quarter beat of it are its roll, of at most four.
        for (int pad = 0; pad < DrumMachine::numPads; ++pad)
        {
            auto& padHits = hits[(size_t) pad];
            std::stable_sort (padHits.begin(), padHits.end(),
                              [] (const auto& a, const auto& b) { return a.first < b.first; });
            double stepStart = 0.0;
            bool open = false;
            for (const auto& [beat, velocity] : padHits)
            {
                const double nearest = std::floor (beat * 4.0 + 0.5 - 1.0e-9);
                const bool onGrid = std::abs (beat - nearest * beatsPerStep) < beatsPerStep / 8.0;
                if (open && beat < stepStart + beatsPerStep - 1.0e-9 &&
                    (! onGrid || (int) nearest == steps.back().step))
                {
                    steps.back().rolls = std::min (4, steps.back().rolls + 1);
                    continue;
                }
                if (nearest >= DrumMachine::maxSteps)
                    return { std::nullopt, std::nullopt, "is longer than 8 bars, the longest pattern" };
                steps.push_back ({ pad, (int) nearest, juce::jlimit (1, 127, velocity), 1 });
                lastStep = std::max (lastStep, (int) nearest);
                stepStart = beat;
                open = true;
            }
        }
    }

    Read result;
    auto& p = result.pattern.emplace();
    p.swing = writtenSwing.value_or (0.0f);
    result.swing = writtenSwing;
    p.bars = juce::jlimit (1, DrumMachine::maxBars, std::max (lastStep / stepsPerBar + 1, fileBars));
    for (const auto& s : steps)
    {
        // Two hits rounding to one step keep the first.
        auto& cell = p.cells[(size_t) DrumMachine::cellIndex (s.pad, s.step)];
        if ((cell & 0xff) == 0)
            cell = DrumMachine::makeCell (s.velocity, s.rolls);
    }
    return result;
}
} // namespace groovemidi
