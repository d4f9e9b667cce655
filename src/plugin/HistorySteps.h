#pragma once

// The processor's listeners that turn changes into history steps; included by the processor's
// sources only.

#include "plugin/PluginProcessor.h"

#include <set>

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
    one step named after the parameter. Counts every parameter change for the modified mark. */
struct VelmoraProcessor::GestureSteps : juce::AudioProcessorListener
{
    explicit GestureSteps (VelmoraProcessor& p) : processor (p) {}

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        processor.parameterChanges.fetch_add (1, std::memory_order_relaxed);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (! historysteps::onMessageThread() || processor.operationDepth > 0 || processor.applyingHistory)
            return;
        if (userGestures.empty())
            processor.beginStep();
        userGestures.insert (index);
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (! historysteps::onMessageThread() || userGestures.erase (index) == 0)
            return;
        if (auto* parameter = processor.getParameters()[index]; parameter != nullptr && userGestures.empty())
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter) != nullptr
                                ? static_cast<juce::RangedAudioParameter*> (parameter)->getParameterID()
                                : juce::String (index);
            processor.endStep (parameter->getName (64).toLowerCase(), id);
        }
    }

    VelmoraProcessor& processor;
    std::set<int> userGestures;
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
        processor.history.commit (processor.captureSound(), label, {}, historysteps::nowMs());
        processor.historySerial.fetch_add (1);
    }

    VelmoraProcessor& processor;
    juce::CriticalSection lock;
    juce::String pending;
};
