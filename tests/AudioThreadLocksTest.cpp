// Which locks the audio callback takes: only the framework's, and never one per voice.
#include "support/LockCounter.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
struct AudioThreadLocks : ::testing::Test
{
    void SetUp() override
    {
        if (! LockCounter::isAvailable())
            GTEST_SKIP() << "sanitizer build: pthread mutexes are not counted";
    }

    /** Runs one block and returns {lock calls, distinct mutexes}. */
    std::pair<std::size_t, std::size_t> lockedBlock (const juce::MidiBuffer& events)
    {
        midi.clear();
        midi.addEvents (events, 0, blockSize, 0);
        const LockCounter counter;
        h.processor.processBlock (buffer, midi);
        return { counter.count(), counter.distinctMutexes() };
    }

    static constexpr int blockSize = 256;
    ProcessorHarness h{ 48000.0, blockSize, 2 };
    juce::AudioBuffer<float> buffer{ 2, blockSize };
    juce::MidiBuffer midi;
};
} // namespace

TEST_F (AudioThreadLocks, SixteenSoundingVoicesCostNoExtraLock)
{
    juce::MidiBuffer chord;
    for (int i = 0; i < 16; ++i)
        chord.addEvent (juce::MidiMessage::noteOn (1, 40 + 2 * i, (juce::uint8) 100), i);
    lockedBlock (chord);

    // Keyboard merge, parameter hand-off, rendering: the keyboard state's lock and the synth's.
    const auto [calls, mutexes] = lockedBlock ({});
    EXPECT_EQ (calls, 3u);
    EXPECT_EQ (mutexes, 2u);
    EXPECT_GT (buffer.getMagnitude (0, 0, blockSize), 0.01f) << "the voices really were playing";
}

TEST_F (AudioThreadLocks, BusyBlocksStayOnTheFrameworkLocks)
{
    h.set ("drumMidiMode", 1.0f); // split: low notes play pads
    h.set ("arpMode", 1.0f);
    h.processor.drums.setCell (0, 0, DrumMachine::makeCell (100, 2));
    h.processor.drums.playing = true;
    h.processor.midiLearn.assign ("cutoff", 20); // learned controllers set parameters lock-free

    for (int i = 0; i < 40; ++i)
    {
        if (i == 20)
            h.set ("mono", 1.0f); // the switch releases every voice under the synth's lock
        juce::MidiBuffer events;
        events.addEvent (juce::MidiMessage::noteOn (1, 36 + i % 16, (juce::uint8) 90), 3);
        events.addEvent (juce::MidiMessage::noteOn (1, 60 + i % 12, (juce::uint8) 90), 10);
        events.addEvent (juce::MidiMessage::noteOff (1, 60 + (i + 6) % 12), 100);
        events.addEvent (juce::MidiMessage::controllerEvent (1, 1, i), 200);
        events.addEvent (juce::MidiMessage::controllerEvent (1 + i % 16, 20, 3 * i), 201);
        h.processor.drums.triggerPad (i % 16, 0.7f);

        const auto mutexes = lockedBlock (events).second;
        EXPECT_LE (mutexes, 2u) << "block " << i;
    }
}
