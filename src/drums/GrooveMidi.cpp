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

/** One note-on of a pad: its time in beats and its velocity. */
struct Hit
{
    double beat;
    int velocity;
};

struct Step
{
    int pad, step, velocity, rolls;
};

/** A hit within a thirty-second of a step is on the grid there. */
constexpr double gridTolerance = beatsPerStep / 8.0;

/** Roll repeats of different counts lie at least a twelfth of a step apart (a third and a quarter
    of it): within half that, a repeat can only be the one looked for. */
constexpr double repeatTolerance = beatsPerStep / 24.0;

/** The steps a file's hits are read against: sixteenths, the odd ones late by the swing. */
struct Grid
{
    double swingBeats = 0.0;

    double timeOf (int step) const { return step * beatsPerStep + (step % 2 != 0 ? swingBeats : 0.0); }

    /** The step nearest a time; a time exactly halfway goes to the earlier step, as full swing
        writes it. Times well past the longest pattern give maxSteps. */
    int nearest (double beat) const
    {
        if (beat > (DrumMachine::maxSteps + 4) * beatsPerStep)
            return DrumMachine::maxSteps;
        if (swingBeats <= 0.0)
            return (int) std::floor (beat * 4.0 + 0.5 - 1.0e-9);
        const int below = (int) std::floor (beat / beatsPerStep);
        int best = std::max (0, below - 2);
        for (int k = best + 1; k <= below + 2; ++k)
            if (std::abs (beat - timeOf (k)) < std::abs (beat - timeOf (best)) - 1.0e-9)
                best = k;
        return best;
    }
};

// What each of a pad's hits became while reading: the index of the step it starts, or one of these.
constexpr int freeHit = -1;
constexpr int rollRepeat = -2;
constexpr int anyVelocity = 0;

/** Reads one pad's steps the way this file writes them: each step's first hit on the swung grid
    and its roll's repeats where the sequencer plays them, at 0.8 of its velocity. Each step takes
    the longest roll whose repeats are all there; a roll on the last step may run on into the
    loop's start. A first hit may lie up to the grid tolerance off its step and a repeat up to the
    repeat tolerance off its place (an editor nudging notes), the nearest hit being taken. Hits
    that fit nowhere stay free. */
void readWrittenSteps (int pad, const std::vector<Hit>& hits, const Grid& grid, int totalSteps,
                       std::vector<int>& roles, std::vector<Step>& steps)
{
    const double length = totalSteps * beatsPerStep;
    const auto take = [&] (double time, double tolerance, int velocity) -> int
    {
        int best = -1;
        for (size_t i = 0; i < hits.size(); ++i)
        {
            const double distance = std::abs (hits[i].beat - time);
            if (roles[i] == freeHit && distance < tolerance &&
                (velocity == anyVelocity || hits[i].velocity == velocity) &&
                (best < 0 || distance < std::abs (hits[(size_t) best].beat - time)))
                best = (int) i;
        }
        return best;
    };
    const auto readStep = [&] (int k)
    {
        const int first = take (grid.timeOf (k), gridTolerance, anyVelocity);
        if (first < 0)
            return;
        roles[(size_t) first] = (int) steps.size();
        const int velocity = juce::jlimit (1, 127, hits[(size_t) first].velocity);
        const int repeatVelocity = juce::jlimit (1, 127, juce::roundToInt (0.8 * velocity));
        int rolls = 1;
        for (int r = 4; r >= 2 && rolls == 1; --r)
        {
            std::vector<int> found;
            for (int j = 1; j < r; ++j)
            {
                double t = grid.timeOf (k) + j * beatsPerStep / r;
                if (t >= length - 1.0e-9)
                    t -= length;
                const int i = take (t, repeatTolerance, repeatVelocity);
                if (i < 0 || std::find (found.begin(), found.end(), i) != found.end())
                    break;
                found.push_back (i);
            }
            if ((int) found.size() == r - 1)
            {
                for (const int i : found)
                    roles[(size_t) i] = rollRepeat;
                rolls = r;
            }
        }
        steps.push_back ({ pad, k, velocity, rolls });
    };
    // The last step first: its roll may have run on to the loop's start.
    readStep (totalSteps - 1);
    for (int k = 0; k < totalSteps - 1; ++k)
        readStep (k);
}

/** Quantises a pad's free hits (sorted by time) as a played file's: a hit within the grid
    tolerance of a step starts a step there (off the grid, at its nearest step), and further hits
    within a quarter beat of a step's first hit are its roll, of at most four. Steps already read
    keep their hits and take rolls the same way. False when a hit lies past the longest pattern. */
bool quantiseFreeHits (int pad, const std::vector<Hit>& hits, const Grid& grid, const std::vector<int>& roles,
                       std::vector<Step>& steps)
{
    int open = -1; // the step later hits may roll on
    double stepStart = 0.0;
    for (size_t i = 0; i < hits.size(); ++i)
    {
        const auto [beat, velocity] = hits[i];
        if (roles[i] == rollRepeat)
            continue;
        if (roles[i] >= 0)
        {
            open = roles[i];
            stepStart = beat;
            continue;
        }
        const int nearest = grid.nearest (beat);
        const bool onGrid = std::abs (beat - grid.timeOf (nearest)) < gridTolerance;
        if (open >= 0 && beat < stepStart + beatsPerStep - 1.0e-9 &&
            (! onGrid || nearest == steps[(size_t) open].step))
        {
            steps[(size_t) open].rolls = std::min (4, steps[(size_t) open].rolls + 1);
            continue;
        }
        if (nearest >= DrumMachine::maxSteps)
            return false;
        open = (int) steps.size();
        steps.push_back ({ pad, nearest, juce::jlimit (1, 127, velocity), 1 });
        stepStart = beat;
    }
    return true;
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
        return { std::nullopt, std::nullopt,
                 "counts time in SMPTE frames; only files timed in beats can be read" };

    // Every pad hit's start, per pad, and the file's end, in beats.
    std::array<std::vector<Hit>, DrumMachine::numPads> hits;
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
            hits[(size_t) (m.getNoteNumber() - firstNote)].push_back ({ beat, m.getVelocity() });
            lastHit = std::max (lastHit, beat);
        }
    }

    if (lastHit < 0.0)
        return { std::nullopt, std::nullopt, "holds no drum notes (C1 to D#2 play pads 1 to 16)" };

    constexpr double maxBeats = DrumMachine::maxBars * 4.0;
    // A note ringing a little past the last bar line (a sixteenth) adds no bar.
    const int fileBars = (int) std::ceil ((std::min (endBeats, maxBeats) - beatsPerStep) / 4.0 - 1.0e-9);

    // A file written here names its swing and ends where the pattern does: its steps are read as
    // written first. Whatever is left (every hit of any other file) is quantised as played, on the
    // grid swung as the file says.
    const Grid grid{ writtenSwing ? swingTicksOf (*writtenSwing, ticks) / (double) ticks : 0.0 };
    std::vector<Step> steps;
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
    {
        auto& padHits = hits[(size_t) pad];
        std::stable_sort (padHits.begin(), padHits.end(),
                          [] (const Hit& a, const Hit& b) { return a.beat < b.beat; });
        std::vector<int> roles (padHits.size(), freeHit);
        if (writtenSwing)
            readWrittenSteps (pad, padHits, grid,
                              juce::jlimit (1, DrumMachine::maxBars, fileBars) * stepsPerBar, roles, steps);
        if (! quantiseFreeHits (pad, padHits, grid, roles, steps))
            return { std::nullopt, std::nullopt, "is longer than 8 bars, the longest pattern" };
    }
    int lastStep = 0;
    for (const auto& s : steps)
        lastStep = std::max (lastStep, s.step);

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
