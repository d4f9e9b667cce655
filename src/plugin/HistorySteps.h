#pragma once

// The processor's listeners that turn changes into history steps; included by the processor's
// sources only.

#include "plugin/PluginProcessor.h"

#include <algorithm>
#include <vector>

namespace historysteps
{
inline double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

inline bool onMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}
} // namespace historysteps

/** Turns the editor's change gestures into steps: a gesture that starts while no other change is
    being made (a preset glide, an assistant reply, an undo) is the user's, and its end records
    one step named after the parameter. Counts every parameter change for the modified mark.

    JUCE calls these while holding the parameter's listener lock, which the audio thread may need
    for host automation: the callbacks only copy the values before the gesture (atomics, into
    storage made up front) and post the step, which is recorded on the message thread after. */
struct VelmoraProcessor::GestureSteps : juce::AudioProcessorListener, juce::AsyncUpdater
{
    explicit GestureSteps (VelmoraProcessor& p)
        : processor (p), open ((size_t) p.getParameters().size(), false), before (p.rawValues.size())
    {
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        processor.parameterChanges.fetch_add (1, std::memory_order_relaxed);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (! historysteps::onMessageThread() || processor.operationDepth > 0 || processor.applyingHistory ||
            ! juce::isPositiveAndBelow (index, (int) open.size()) || open[(size_t) index])
            return;
        // A step still waiting to be recorded keeps its own start.
        if (numOpen == 0 && ! pending)
            for (size_t i = 0; i < before.size(); ++i)
                before[i] = processor.rawValues[i] != nullptr ? processor.rawValues[i]->load() : 0.0f;
        open[(size_t) index] = true;
        ++numOpen;
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (! historysteps::onMessageThread() || ! juce::isPositiveAndBelow (index, (int) open.size()) ||
            ! open[(size_t) index])
            return;
        open[(size_t) index] = false;
        if (--numOpen == 0)
        {
            endedIndex = index;
            pending = true;
            triggerAsyncUpdate();
        }
    }

    void handleAsyncUpdate() override { flush(); }

    /** Records the step of a finished gesture now, if one waits. */
    void flush()
    {
        if (! pending)
            return;
        pending = false;
        cancelPendingUpdate();
        if (auto* parameter =
                dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[endedIndex]))
            processor.commitGesture (before, parameter->getName (64).toLowerCase(),
                                     parameter->getParameterID());
    }

    /** Forgets gestures that will never end (their control was destroyed mid-drag). */
    void abandon()
    {
        flush();
        std::fill (open.begin(), open.end(), false);
        numOpen = 0;
    }

    VelmoraProcessor& processor;
    std::vector<bool> open;
    std::vector<float> before;
    int numOpen = 0, endedIndex = 0;
    bool pending = false;
};

/** Records on the message thread the steps of changes made on a host thread (a restored state,
    a program change). */
struct VelmoraProcessor::LateSteps : juce::AsyncUpdater
{
    explicit LateSteps (VelmoraProcessor& p) : processor (p) {}

    void post (const juce::String& label)
    {
        {
            const juce::ScopedLock sl (lock);
            pending = label;
        }
        triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override
    {
        juce::String label;
        {
            const juce::ScopedLock sl (lock);
            std::swap (label, pending);
        }
        processor.recordStep (label);
    }

    VelmoraProcessor& processor;
    juce::CriticalSection lock;
    juce::String pending;
};
