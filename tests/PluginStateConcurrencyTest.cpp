// Hosts may restore a state on their own thread while the audio thread keeps calling processBlock.
#include "PluginStateTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace statetest;

namespace
{
struct PluginStateConcurrency : StateFixture
{
};
} // namespace

TEST_F (PluginStateConcurrency, RestoreWhileTheAudioThreadPlays)
{
    const auto wav = writeWav (folder.getChildFile ("tone.wav"), 500.0, 2400);

    // Two different setups to switch between: a file-based kit and a built-in one.
    VelmoraProcessor a, b;
    makeRich (a, wav, 1);
    makeRich (b, {}, 2);
    b.drums.loadKit (0);
    // One plays MPE in a tuning, so restores also hand tunings to the audio thread.
    a.mpeEnabled = true;
    ASSERT_TRUE (a.setTuning ("fifths\n3\n3/2\n9/4\n2/1\n", {}).isEmpty());
    for (auto* p : { &a, &b })
    {
        setPlain (*p, "drumVolume", 0.0f);
        setPlain (*p, "volume", -6.0f);
    }
    const juce::MemoryBlock states[] = { save (a), save (b) };

    VelmoraProcessor p;
    constexpr int blockSize = 128;
    p.setRateAndBufferSizeDetails (48000.0, blockSize);
    p.prepareToPlay (48000.0, blockSize);
    p.drums.playing = true;

    std::atomic<bool> stop{ false };
    std::atomic<int> blocks{ 0 };
    std::atomic<bool> finite{ true };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            for (int n = 0; ! stop.load(); ++n)
            {
                midi.clear();
                if (n % 50 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 48 + n % 24, (juce::uint8) 100), 0);
                if (n % 50 == 25)
                    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
                buffer.clear();
                p.processBlock (buffer, midi);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < blockSize; ++i)
                        if (! std::isfinite (buffer.getSample (c, i)))
                            finite = false;
                ++blocks;
            }
        });

    constexpr int restores = 12;
    for (int i = 0; i < restores; ++i)
    {
        const auto& state = states[i % 2];
        p.setStateInformation (state.getData(), (int) state.getSize());

        // Let the audio thread run a few blocks on each state, and read it back meanwhile.
        const int target = blocks.load() + 4;
        while (blocks.load() < target)
            std::this_thread::yield();
        EXPECT_EQ (save (p), state) << "restore " << i;
    }

    stop = true;
    audio.join();
    EXPECT_TRUE (finite.load());
    EXPECT_GT (blocks.load(), restores * 4);
}
