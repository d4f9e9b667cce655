/*
 * Maps MIDI controllers onto parameters and moves the parameters from the audio thread. attach()
 * builds one Entry per parameter index. The message-thread calls change each entry's controller
 * and the per-controller user counts, and bump serial. On the audio thread take() completes a
 * pending learn, and apply() writes the live value of every entry on the incoming controller at
 * once and marks it dirty. The 30 Hz timer's flush() later reports those values to the host,
 * unless something else has changed the live value in the meantime.
 */
#include "core/MidiLearn.h"

#include <algorithm>

bool MidiLearn::isLearnable (int controller)
{
    // Example: 74 passes; 0, 64 and 99 fail; 120 and above fail the range check.
    if (! juce::isPositiveAndBelow (controller, 120))
        return false;
    return controller != 0 && controller != 32 && controller != 6 && controller != 38 &&
           ! (controller >= 64 && controller <= 69) && ! (controller >= 98 && controller <= 101);
}

int MidiLearn::stepsOf (const juce::RangedAudioParameter& parameter)
{
    // Whole numbers are not "discrete" to the framework, but step like choices.
    if (parameter.isDiscrete() || parameter.isBoolean() ||
        dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr)
        return std::max (2, parameter.getNumSteps());
    return 0;
}

namespace
{
float normalisedFor (int steps, int controllerValue)
{
    const int value = juce::jlimit (0, 127, controllerValue);
    if (steps == 0)
        return (float) value / 127.0f;
    // Equal zones, one per step: a switch is off below 64 and on from 64.
    const int step = std::min (steps - 1, value * steps / 128);
    return (float) step / (float) (steps - 1);
}
} // namespace

float MidiLearn::normalisedFor (const juce::RangedAudioParameter& parameter, int controllerValue)
{
    return ::normalisedFor (stepsOf (parameter), controllerValue);
}

MidiLearn::~MidiLearn()
{
    stopTimer();
}

void MidiLearn::attach (juce::AudioProcessorValueTreeState& state)
{
    const auto& all = state.processor.getParameters();
    numEntries = all.size();
    // Indexed by parameter index. Parameters that are not ranged leave an entry with a null
    // parameter and live value, which indexOf and assign skip.
    entries = std::make_unique<Entry[]> ((size_t) numEntries);
    for (auto* p : all)
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            auto& entry = entries[(size_t) ranged->getParameterIndex()];
            entry.parameter = ranged;
            entry.live = state.getRawParameterValue (ranged->getParameterID());
            entry.steps = stepsOf (*ranged);
        }
    }
}

void MidiLearn::startFlushing()
{
    // From the first learn or mapping on, and never stopped: an instance that never learns pays
    // nothing, and no mapping finished on the audio thread can be left without a flush.
    if (! isTimerRunning())
        startTimerHz (30);
}

int MidiLearn::indexOf (const juce::RangedAudioParameter& parameter) const
{
    const int index = parameter.getParameterIndex();
    // The entry must hold this very parameter with a live value; otherwise the result is none.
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
        startFlushing();
    }
}

void MidiLearn::cancelLearning()
{
    // serial changes only if a learn was actually pending.
    if (learning.exchange (none) != none)
        ++serial;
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
            startFlushing();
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
    }
}

void MidiLearn::clearAll()
{
    learning = none;
    for (int i = 0; i < numEntries; ++i)
        setController (i, none);
    ++serial;
}

void MidiLearn::reset()
{
    clearAll();
    for (int i = 0; i < numEntries; ++i)
    {
        entries[(size_t) i].dirty = false;
        entries[(size_t) i].moved = false;
    }
}

std::vector<MidiLearn::Mapping> MidiLearn::getMappings() const
{
    std::vector<Mapping> result;
    for (int i = 0; i < numEntries; ++i)
        if (const int controller = entries[(size_t) i].controller.load(); controller != none)
            result.push_back ({ controller, entries[(size_t) i].parameter });
    // The stable sort keeps parameter index order among mappings on the same controller.
    std::stable_sort (result.begin(), result.end(),
                      [] (const Mapping& a, const Mapping& b) { return a.controller < b.controller; });
    return result;
}

void MidiLearn::flush()
{
    for (int i = 0; i < numEntries; ++i)
    {
        auto& entry = entries[(size_t) i];
        // The flag is cleared before the value is read, so a controller move during flush sets it
        // again and is reported next time.
        if (! entry.dirty.exchange (false))
            continue;
        // A value set since (by a preset, an undo or the host) has told the host itself and wins.
        const float pending = entry.pending.load();
        // live differs from written only when something other than apply has stored a value since.
        if (entry.live->load() == entry.written.load())
            entry.parameter->setValueNotifyingHost (pending);
    }
}

void MidiLearn::writeLiveValues (juce::ValueTree& parameterTree) const
{
    for (int i = 0; i < numEntries; ++i)
    {
        const auto& entry = entries[(size_t) i];
        if (! entry.moved.load())
            continue;
        // Matched by the "id" property, and the plain value is written, as the engine holds it.
        auto child = parameterTree.getChildWithProperty ("id", entry.parameter->getParameterID());
        if (child.isValid())
            child.setProperty ("value", entry.live->load(), nullptr);
    }
}

//==============================================================================
void MidiLearn::setController (int index, int controller)
{
    // users counts parameters per controller. A repeated assignment returns early, so the counts
    // stay exact.
    const int old = entries[(size_t) index].controller.exchange (controller);
    if (old == controller)
        return;
    if (old != none)
        --users[(size_t) old];
    if (controller != none)
        ++users[(size_t) controller];
}

void MidiLearn::apply (Entry& entry, int value)
{
    // The engine gets at once the value it will read once the host has been told: the parameter
    // keeps convertFrom0to1 of the host's normalised value, and the value-tree state converts the
    // parameter's normalised value back again.
    const auto& p = *entry.parameter;
    // The round trip snaps the controller's value to what the parameter actually keeps. plain
    // repeats the conversion the value-tree state makes, so written equals what live will read
    // after setValueNotifyingHost, and flush's comparison holds.
    const float hostValue = p.convertTo0to1 (p.convertFrom0to1 (::normalisedFor (entry.steps, value)));
    const float plain = p.convertFrom0to1 (p.convertTo0to1 (p.convertFrom0to1 (hostValue)));
    entry.pending.store (hostValue);
    entry.written.store (plain);
    entry.live->store (plain);
    entry.moved.store (true);
    entry.dirty.store (true);
}

bool MidiLearn::take (const juce::MidiMessageMetadata& event, bool mpe)
{
    // Only three-byte control changes, with status 0xB0-0xBF, are taken. With MPE, only channel 1,
    // whose low nibble is 0, is taken.
    if (event.numBytes != 3 || (event.data[0] & 0xf0) != 0xb0 || (mpe && (event.data[0] & 0x0f) != 0))
        return false;
    const int controller = event.data[1], value = event.data[2];
    if (! isLearnable (controller))
        return false;

    // The relaxed read skips the exchange on most events, and the exchange lets only one caller
    // claim the learn. The learned controller then counts as used below, so the event that
    // finishes a learn also moves the parameter.
    if (learning.load (std::memory_order_relaxed) != none)
    {
        if (const int index = learning.exchange (none); index != none)
        {
            setController (index, controller);
            ++serial;
        }
    }

    // No parameter is on this controller, so the event passes through untouched.
    if (users[(size_t) controller].load (std::memory_order_relaxed) == 0)
        return false;
    for (int i = 0; i < numEntries; ++i)
        if (entries[(size_t) i].controller.load (std::memory_order_relaxed) == controller)
            apply (entries[(size_t) i], value);
    return true;
}
