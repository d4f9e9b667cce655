#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

// A sample replaced while a voice still plays it must not be freed by the audio thread when
// that voice ends: its memory is released on the next replacement instead.
TEST (DrumSampleLifetime, ReplacedSampleIsNeverFreedByTheAudioCallback)
{
    ProcessorHarness h (48000.0, 512, 2);
    auto& drums = h.processor.drums;

    std::weak_ptr<const DrumMachine::Sample> original = drums.getPadSample (0);
    ASSERT_FALSE (original.expired());

    drums.triggerPad (0, 1.0f);
    h.render (512);
    ASSERT_GT (drums.getNumActiveVoices(), 0);

    drums.setBuiltinSound (0, 1, 5); // replace pad 1 while its voice sounds
    h.render (48000 * 4);            // the old voice plays out and ends in the callback
    ASSERT_EQ (drums.getNumActiveVoices(), 0);
    EXPECT_FALSE (original.expired()) << "the audio thread dropped the last reference";

    // The message thread lets go of it soon after, without waiting for another replacement, once
    // the undo history (which keeps replaced samples for undo) no longer holds it.
    h.processor.history.reset (h.processor.captureSound());
    for (int i = 0; i < 40 && ! original.expired(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (original.expired());
}
