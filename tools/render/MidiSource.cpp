#include "MidiSource.h"

#include "FileAccess.h"
#include "RenderOptions.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
/** Larger MIDI files are not songs; the cap bounds reading and merging (about 700 000 events,
    some 110 MB while they are merged). */
constexpr size_t maxMidiFileBytes = 2 * 1024 * 1024;

/** Adds every channel event of every track to `source` in time order (track order within a
    time), in one pass per event. A note-on of a key that is already down on its channel first
    gets a note-off at the same time, as the framework's note pairing would insert.

    The framework's reader puts a track's note-offs before its note-ons of the same tick, so a
    note that starts and ends on one tick would arrive off first and never end. A note-off that
    finds its key up while a note-on of that key is still to come on the same tick waits for that
    note-on and follows it: such a note plays as the shortest note. */
void mergeTracks (const juce::MidiFile& midi, int ticksPerQuarter, MidiSource& source)
{
    struct Entry
    {
        double time;
        const juce::MidiMessage* message;
    };

    std::vector<Entry> entries;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
            if (! e->message.isMetaEvent() && ! e->message.isSysEx())
                entries.push_back ({ e->message.getTimeStamp() / ticksPerQuarter, &e->message });

    // Each track is already in time order, so this is a merge; stable keeps track order.
    std::stable_sort (entries.begin(), entries.end(),
                      [] (const Entry& a, const Entry& b) { return a.time < b.time; });

    // Per channel and key: whether it is down, its note-ons still to come on the current tick, and
    // the note-offs waiting for them (the first one kept, for its velocity).
    struct Key
    {
        bool down = false;
        int onsToCome = 0;
        int waitingOffs = 0;
        const juce::MidiMessage* waitingOff = nullptr;
    };
    std::vector<std::array<Key, 128>> keys (16);

    const auto keyOf = [&keys] (const juce::MidiMessage& m) -> Key*
    {
        if (! m.isNoteOnOrOff() || m.getNoteNumber() >= 128)
            return nullptr;
        return &keys[(size_t) m.getChannel() - 1][(size_t) m.getNoteNumber()];
    };
    const auto add = [&source] (const juce::MidiMessage& m, double time)
    {
        source.events.addEvent (m.withTimeStamp (time)); // appended: the sequence searches from its end
        source.lengthBeats = std::max (source.lengthBeats, time);
    };

    for (size_t first = 0; first < entries.size();)
    {
        const double time = entries[first].time;
        size_t end = first;
        for (; end < entries.size() && entries[end].time == time; ++end)
            if (auto* key = keyOf (*entries[end].message); key != nullptr && entries[end].message->isNoteOn())
                ++key->onsToCome;

        for (size_t i = first; i < end; ++i)
        {
            const auto& message = *entries[i].message;
            auto* key = keyOf (message);
            if (key == nullptr)
            {
                add (message, time);
            }
            else if (message.isNoteOn())
            {
                --key->onsToCome;
                if (key->down)
                    add (juce::MidiMessage::noteOff (message.getChannel(), message.getNoteNumber()), time);
                add (message, time);
                key->down = true;

                if (key->waitingOffs > 0)
                {
                    --key->waitingOffs;
                    add (*key->waitingOff, time);
                    key->down = false;
                }
            }
            else if (! key->down && key->onsToCome > key->waitingOffs)
            {
                if (key->waitingOffs++ == 0)
                    key->waitingOff = &message;
            }
            else
            {
                add (message, time);
                key->down = false;
            }
        }
        first = end;
    }
}
} // namespace

MidiSource loadMidiFile (const juce::File& file)
{
    return parseMidiFile (readInputFile (file, "--midi", maxMidiFileBytes), file);
}

MidiSource parseMidiFile (const juce::MemoryBlock& data, const juce::File& file)
{
    juce::MemoryInputStream in (data, false);

    juce::MidiFile midi;
    int fileType = -1;
    // Note-offs are paired in mergeTracks: the framework's pairing is quadratic in a track's events.
    if (! midi.readFrom (in, false, &fileType) || midi.getNumTracks() == 0)
        throw RenderError ("not a readable Standard MIDI File: " + file.getFullPathName().toStdString());
    if (fileType != 0 && fileType != 1)
        throw RenderError ("only MIDI file types 0 and 1 are supported: " +
                           file.getFullPathName().toStdString());

    const int ticksPerQuarter = midi.getTimeFormat();
    if (ticksPerQuarter <= 0)
        throw RenderError ("SMPTE-timed MIDI files are not supported: " +
                           file.getFullPathName().toStdString());

    MidiSource source;

    juce::MidiMessageSequence tempos;
    midi.findAllTempoEvents (tempos);
    for (const auto* e : tempos)
    {
        const double secondsPerQuarter = e->message.getTempoSecondsPerQuarterNote();
        if (secondsPerQuarter > 0.0)
        {
            source.fileTempo = 60.0 / secondsPerQuarter;
            break;
        }
    }

    mergeTracks (midi, ticksPerQuarter, source);
    return source;
}

MidiSource demoPhrase()
{
    MidiSource source;
    auto add = [&source] (int note, double startBeat, double lengthBeats, int velocity)
    {
        source.events.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), startBeat);
        source.events.addEvent (juce::MidiMessage::noteOff (1, note), startBeat + lengthBeats);
        source.lengthBeats = std::max (source.lengthBeats, startBeat + lengthBeats);
    };

    // A minor, F, C, G: one chord a bar with a bass note and a simple melody on top.
    const int roots[] = { 45, 41, 48, 43 };
    const int chords[][3] = { { 57, 60, 64 }, { 57, 60, 65 }, { 55, 60, 64 }, { 55, 59, 62 } };
    const int melody[][4] = {
        { 76, 72, 74, 76 }, { 77, 76, 74, 72 }, { 72, 74, 76, 79 }, { 74, 71, 74, 79 }
    };

    for (int bar = 0; bar < 4; ++bar)
    {
        const double start = bar * 4.0;
        add (roots[bar], start, 3.5, 100);
        for (int note : chords[bar])
            add (note, start, 3.75, 80);
        for (int beat = 0; beat < 4; ++beat)
            add (melody[bar][beat], start + beat, 0.9, beat == 0 ? 110 : 90);
    }

    source.events.sort();
    source.events.updateMatchedPairs();
    return source;
}
