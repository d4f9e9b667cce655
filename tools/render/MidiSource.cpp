#include "MidiSource.h"

#include "RenderOptions.h"

MidiSource loadMidiFile (const juce::File& file)
{
    if (! file.existsAsFile())
        throw RenderError ("MIDI file not found: " + file.getFullPathName().toStdString());

    juce::FileInputStream in (file);
    if (! in.openedOk())
        throw RenderError ("cannot read MIDI file: " + file.getFullPathName().toStdString());

    juce::MidiFile midi;
    int fileType = -1;
    if (! midi.readFrom (in, true, &fileType) || midi.getNumTracks() == 0)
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

    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        for (const auto* e : *midi.getTrack (t))
        {
            const auto& m = e->message;
            if (m.isMetaEvent() || m.isSysEx())
                continue;
            auto copy = m;
            copy.setTimeStamp (m.getTimeStamp() / ticksPerQuarter);
            source.events.addEvent (copy);
            source.lengthBeats = std::max (source.lengthBeats, copy.getTimeStamp());
        }
    }

    source.events.sort();
    source.events.updateMatchedPairs();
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
