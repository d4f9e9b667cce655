#include "core/MidiLearn.h"

#include <algorithm>

bool MidiLearn::isLearnable (int controller)
{
    if (! juce::isPositiveAndBelow (controller, 120))
        return false;
    return controller != 0 && controller != 32 && controller != 6 && controller != 38 &&
           ! (controller >= 64 && controller <= 69) && ! (controller >= 98 && controller <= 101);
}

float MidiLearn::normalisedFor (const juce::RangedAudioParameter& parameter, int controllerValue)
{
    const int value = juce::jlimit (0, 127, controllerValue);
    if (parameter.isDiscrete() || parameter.isBoolean())
    {
        // Equal zones, one per step: a switch is off below 64 and on from 64.
        const int steps = std::max (2, parameter.getNumSteps());
        const int step = std::min (steps - 1, value * steps / 128);
        return (float) step / (float) (steps - 1);
    }
    return (float) value / 127.0f;
}

MidiLearn::~MidiLearn()
{
    stopTimer();
}

void MidiLearn::attach (juce::AudioProcessorValueTreeState& state)
{
    const auto& all = state.processor.getParameters();
    numEntries = all.size();
    entries = std::make_unique<Entry[]> ((size_t) numEntries);
    for (auto* p : all)
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            auto& entry = entries[(size_t) ranged->getParameterIndex()];
            entry.parameter = ranged;
            entry.live = state.getRawParameterValue (ranged->getParameterID());
        }
    }
}

int MidiLearn::indexOf (const juce::RangedAudioParameter& parameter) const
{
    const int index = parameter.getParameterIndex();
    return juce::isPositiveAndBelow (index, numEntries) && entries[(size_t) index].parameter == &parameter &&
                   entries[(size_t) index].live != nullptr
               ? index
               : none;
}

//==============================================================================
void MidiLearn::learn (const juce::RangedAudioParameter& parameter)
{
    if (const int index = indexOf (parameter); index != none)
    {
        learning = index;
        ++serial;
        updateTimer();
    }
}

void MidiLearn::cancelLearning()
{
    if (learning.exchange (none) != none)
        ++serial;
    updateTimer();
}

bool MidiLearn::isLearning (const juce::RangedAudioParameter& parameter) const
{
    const int index = indexOf (parameter);
    return index != none && learning.load() == index;
}

int MidiLearn::controllerFor (const juce::RangedAudioParameter& parameter) const
{
    const int index = indexOf (parameter);
    return index != none ? entries[(size_t) index].controller.load() : none;
}

bool MidiLearn::assign (const juce::String& parameterId, int controller)
{
    if (! isLearnable (controller))
        return false;
    for (int i = 0; i < numEntries; ++i)
    {
        if (entries[(size_t) i].parameter != nullptr && entries[(size_t) i].live != nullptr &&
            entries[(size_t) i].parameter->getParameterID() == parameterId)
        {
            setController (i, controller);
            ++serial;
            updateTimer();
            return true;
        }
    }
    return false;
}

void MidiLearn::forget (const juce::RangedAudioParameter& parameter)
{
    if (const int index = indexOf (parameter); index != none)
    {
        setController (index, none);
        ++serial;
        updateTimer();
    }
}

void MidiLearn::clearAll()
{
    learning = none;
    for (int i = 0; i < numEntries; ++i)
        setController (i, none);
    ++serial;
    updateTimer();
}

std::vector<MidiLearn::Mapping> MidiLearn::getMappings() const
{
    std::vector<Mapping> result;
    for (int i = 0; i < numEntries; ++i)
        if (const int controller = entries[(size_t) i].controller.load(); controller != none)
            result.push_back ({ controller, entries[(size_t) i].parameter });
    std::stable_sort (result.begin(), result.end(),
                      [] (const Mapping& a, const Mapping& b) { return a.controller < b.controller; });
    return result;
}

void MidiLearn::flush()
{
    for (int i = 0; i < numEntries; ++i)
    {
        auto& entry = entries[(size_t) i];
        if (entry.dirty.exchange (false))
            entry.parameter->setValueNotifyingHost (entry.pending.load());
    }
}

void MidiLearn::writeLiveValues (juce::ValueTree& parameterTree) const
{
    for (int i = 0; i < numEntries; ++i)
    {
        const auto& entry = entries[(size_t) i];
        if (entry.controller.load() == none)
            continue;
        auto child = parameterTree.getChildWithProperty ("id", entry.parameter->getParameterID());
        if (child.isValid())
            child.setProperty ("value", entry.live->load(), nullptr);
    }
}

void MidiLearn::updateTimer()
{
    if (numMapped.load() > 0 || learning.load() != none)
    {
        if (! isTimerRunning())
            startTimerHz (30);
    }
    else
    {
        stopTimer();
    }
}

//==============================================================================
void MidiLearn::setController (int index, int controller)
{
    const int old = entries[(size_t) index].controller.exchange (controller);
    if (old == controller)
        return;
    if (old != none)
        --users[(size_t) old];
    if (controller != none)
        ++users[(size_t) controller];
    numMapped += (controller != none ? 1 : 0) - (old != none ? 1 : 0);
}

void MidiLearn::apply (Entry& entry, int value)
{
    const float plain = entry.parameter->convertFrom0to1 (normalisedFor (*entry.parameter, value));
    entry.live->store (plain);
    entry.pending.store (entry.parameter->convertTo0to1 (plain));
    entry.dirty.store (true);
}

bool MidiLearn::take (const juce::MidiMessageMetadata& event)
{
    if (event.numBytes != 3 || (event.data[0] & 0xf0) != 0xb0)
        return false;
    const int controller = event.data[1], value = event.data[2];
    if (! isLearnable (controller))
        return false;

    if (learning.load (std::memory_order_relaxed) != none)
    {
        if (const int index = learning.exchange (none); index != none)
        {
            setController (index, controller);
            ++serial;
        }
    }

    if (users[(size_t) controller].load (std::memory_order_relaxed) == 0)
        return false;
    for (int i = 0; i < numEntries; ++i)
        if (entries[(size_t) i].controller.load (std::memory_order_relaxed) == controller)
            apply (entries[(size_t) i], value);
    return true;
}
