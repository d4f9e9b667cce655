#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstring>
#include <limits>

/** Helpers shared by the MIDI stages of the audio callback. */
namespace midievents
{
/** False for events no stage may act on: a channel or system-common message that is cut short or
    carries a data byte of 128 or more (a malformed note 131 would index past 128-entry tables).
    SysEx and meta events pass: the stages hand them on as bytes without reading them. */
inline bool isWellFormed (const juce::uint8* data, int size) noexcept
{
    if (data == nullptr || size <= 0 || data[0] < 0x80)
        return false;

    const auto status = data[0];
    if (status == 0xf0 || status == 0xf7 || status == 0xff)
        return true;

    const int length = juce::MidiMessage::getMessageLengthFromFirstByte (status);
    if (size < length)
        return false;

    for (int i = 1; i < length; ++i)
        if (data[i] >= 0x80)
            return false;

    return true;
}

inline bool isWellFormed (const juce::MidiMessageMetadata& m) noexcept
{
    return isWellFormed (m.data, m.numBytes);
}

/** The controller number of the mono stage's glide message, which moves the sounding voice to the
    key in its value. No MIDI data byte can carry it, and messages that are not well formed are
    dropped on the way in, so only the mono stage can glide a note. */
constexpr int glideController = 0x80 | 102;

/** Writes a block's events into a MidiBuffer (cleared first) in time order.

    MidiBuffer::addEvent searches the buffer from its start for every event, which makes a block
    of n events cost n squared. Events that arrive in time order are appended here in constant
    time; the rare one that is earlier than the last goes through addEvent. Nothing allocates
    while the buffer's reserved room lasts. */
class Writer
{
public:
    explicit Writer (juce::MidiBuffer& target) noexcept : buffer (target) { buffer.clear(); }

    /** `data` holds one event; like addEvent, a channel message is cut to its length and bytes
        without a status byte are ignored. */
    void add (const juce::uint8* data, int size, int sample)
    {
        if (data == nullptr || size <= 0 || size > (int) std::numeric_limits<juce::uint16>::max() ||
            data[0] < 0x80)
            return;
        if (data[0] < 0xf0)
            size = std::min (size, juce::MidiMessage::getMessageLengthFromFirstByte (data[0]));

        if (sample < lastSample)
        {
            buffer.addEvent (data, size, sample);
            return;
        }

        constexpr int header = (int) (sizeof (juce::int32) + sizeof (juce::uint16));
        auto& bytes = buffer.data;
        const int offset = bytes.size();
        bytes.resize (offset + header + size);

        auto* d = bytes.getRawDataPointer() + offset;
        juce::writeUnaligned<juce::int32> (d, sample);
        juce::writeUnaligned<juce::uint16> (d + sizeof (juce::int32), (juce::uint16) size);
        std::memcpy (d + header, data, (size_t) size);
        lastSample = sample;
    }

    void add (const juce::MidiMessageMetadata& m, int sample) { add (m.data, m.numBytes, sample); }

    void add (const juce::MidiMessage& m, int sample) { add (m.getRawData(), m.getRawDataSize(), sample); }

private:
    juce::MidiBuffer& buffer;
    int lastSample = std::numeric_limits<int>::min();
};
} // namespace midievents
