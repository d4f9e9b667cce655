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

struct Hit
{
    int tick, note, velocity;
};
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
    // The sequencer delays odd steps by swing x a thirty-second note.
    const int swingTicks =
        options.writeSwing
            ? juce::roundToInt (juce::jlimit (0.0, 1.0, (double) pattern.swing) * 0.125 * ticksPerQuarter)
            : 0;

    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::textMetaEvent (3, options.trackName), 0.0);
    const double bpm = juce::jlimit (20.0, 400.0, std::isfinite (options.bpm) ? options.bpm : 120.0);
    track.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60.0e6 / bpm)), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);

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
                const int tick = stepTick + juce::roundToInt ((double) j * ticksPerStep / rolls);
                const int v = j == 0 ? std::min (velocity, 127)
                                     : juce::jlimit (1, 127, juce::roundToInt (0.8 * velocity));
                const int note = firstNote + pad;
                events.emplace (std::make_pair (tick, 1),
                                juce::MidiMessage::noteOn (channel, note, (juce::uint8) v));
                events.emplace (std::make_pair (tick + length, 0),
                                juce::MidiMessage::noteOff (channel, note));
            }
        }
    }
    for (auto& [when, message] : events)
        track.addEvent (message, (double) when.first);

    // The end of the track is the end of the last bar (or of the last note, should one ring on).
    const double end = std::max ((double) totalSteps * ticksPerStep, track.getEndTime());
    track.addEvent (juce::MidiMessage::endOfTrack(), end);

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
        return { std::nullopt, "is not a Standard MIDI File" };
    const int ticks = (int) file.getTimeFormat();
    if (ticks <= 0)
        return { std::nullopt, "counts time in SMPTE frames; only files timed in beats can be read" };

    // Every pad hit's start, per pad, and the file's end, in beats.
    std::array<std::vector<std::pair<double, int>>, DrumMachine::numPads> hits;
    double endBeats = 0.0, lastHit = -1.0;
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
            if (! m.isNoteOn() || m.getNoteNumber() < firstNote ||
                m.getNoteNumber() >= firstNote + DrumMachine::numPads)
                continue;
            hits[(size_t) (m.getNoteNumber() - firstNote)].emplace_back (beat, m.getVelocity());
            lastHit = std::max (lastHit, beat);
        }
    }

    if (lastHit < 0.0)
        return { std::nullopt, "holds no drum notes (C1 to D#2 play pads 1 to 16)" };

    // Each pad's hits in steps: a hit starts a step at its nearest sixteenth (halfway goes to the
    // earlier one), and the pad's further hits within a quarter beat of it are that step's roll.
    struct Step
    {
        int pad, step, velocity, rolls;
    };
    std::vector<Step> steps;
    int lastStep = 0;
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
    {
        auto& padHits = hits[(size_t) pad];
        std::stable_sort (padHits.begin(), padHits.end(),
                          [] (const auto& a, const auto& b) { return a.first < b.first; });
        double stepStart = 0.0;
        bool open = false;
        for (const auto& [beat, velocity] : padHits)
        {
            if (open && beat < stepStart + beatsPerStep - 1.0e-9)
            {
                steps.back().rolls = std::min (4, steps.back().rolls + 1);
                continue;
            }
            const double nearest = std::floor (beat * 4.0 + 0.5 - 1.0e-9);
            if (nearest >= DrumMachine::maxSteps)
                return { std::nullopt, "is longer than 8 bars, the longest pattern" };
            steps.push_back ({ pad, (int) nearest, juce::jlimit (1, 127, velocity), 1 });
            lastStep = std::max (lastStep, (int) nearest);
            stepStart = beat;
            open = true;
        }
    }

    Read result;
    auto& p = result.pattern.emplace();
    constexpr double maxBeats = DrumMachine::maxBars * 4.0;
    const int fileBars = (int) std::ceil (std::min (endBeats, maxBeats) / 4.0 - 1.0e-9);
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
