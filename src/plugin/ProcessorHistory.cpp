// The processor's sound history: what a step holds, when one is recorded, undo and redo, the A/B
// slots and whether the sound still matches the preset it came from.

#include "core/Parameters.h"
#include "plugin/HistorySteps.h"
#include "plugin/PluginProcessor.h"

#include "presets/UserPresets.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>

using historysteps::nowMs;
using historysteps::onMessageThread;

namespace
{
/** Gives a parameter exactly this plain value. The engine reads the plain value that a normalised
    one converts to, and converting a plain value to normalised and back may land an ulp away
    (skewed ranges): the normalised value that converts to exactly this plain one is found by
    bisection (the conversion only rises), so an undo sounds bit for bit like the step it restores.
    The host is told once, without a gesture. */
void setPlainExactly (juce::RangedAudioParameter& parameter, const std::atomic<float>* raw, float plain)
{
    if (raw != nullptr && raw->load() == plain)
        return;

    // Steps (choices, switches, counts) convert exactly; the host reads them by their steps.
    const auto& range = parameter.getNormalisableRange();
    if (range.interval > 0.0f)
    {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plain));
        return;
    }

    // What the engine will read for a normalised value: the parameter keeps convertFrom0to1 of
    // it, and the value-tree state converts the parameter's normalised value back again.
    const auto plainOf = [&parameter] (std::uint32_t bits)
    {
        float v;
        std::memcpy (&v, &bits, sizeof v);
        return parameter.convertFrom0to1 (parameter.convertTo0to1 (parameter.convertFrom0to1 (v)));
    };
    // Non-negative floats order like their bit patterns: bisect those between 0 and 1.
    std::uint32_t lo = 0, hi = 0x3f800000u;
    while (lo < hi)
    {
        const auto mid = lo + (hi - lo) / 2;
        if (plainOf (mid) < plain)
            lo = mid + 1;
        else
            hi = mid;
    }
    float sent;
    std::memcpy (&sent, &lo, sizeof sent);
    if (plainOf (lo) != plain)
        sent = parameter.convertTo0to1 (plain); // not reachable exactly: the nearest the host can hold
    parameter.setValueNotifyingHost (sent);
}
} // namespace

//==============================================================================
void VelmoraProcessor::startHistory()
{
    for (auto* p : getParameters())
        rawValues.push_back (dynamic_cast<juce::RangedAudioParameter*> (p) != nullptr
                                 ? parameters.getRawParameterValue (
                                       static_cast<juce::RangedAudioParameter*> (p)->getParameterID())
                                 : nullptr);
    gestureSteps = std::make_unique<GestureSteps> (*this);
    lateSteps = std::make_unique<LateSteps> (*this);
    addListener (gestureSteps.get());
    history.reset (captureSound());
}

void VelmoraProcessor::stopHistory()
{
    removeListener (gestureSteps.get());
    gestureSteps->cancelPendingUpdate();
    lateSteps->cancelPendingUpdate();
}

void VelmoraProcessor::flushPendingSteps()
{
    if (! onMessageThread())
        return;
    gestureSteps->flush();
    lateSteps->handleUpdateNowIfNeeded();
}

void VelmoraProcessor::abandonOpenSteps()
{
    if (! onMessageThread())
        return;
    gestureSteps->abandon();
    if (openSteps > 0)
    {
        openSteps = 1;
        endStep ("edit");
    }
}

void VelmoraProcessor::commitGesture (const std::vector<float>& beforeValues, const juce::String& label,
                                      const juce::String& mergeKey)
{
    auto after = captureSound();
    if (openSteps == 0)
    {
        auto before = after;
        before.values = beforeValues;
        history.rebase (std::move (before));
    }
    history.commit (std::move (after), label, mergeKey, nowMs());
    historySerial.fetch_add (1);
}

SoundState VelmoraProcessor::captureSound() const
{
    SoundState state;
    state.values.reserve (rawValues.size());
    for (const auto* raw : rawValues)
        state.values.push_back (raw != nullptr ? raw->load() : 0.0f);

    // A glide in progress counts as arrived: a step holds where the sound is going.
    for (const auto& [parameter, target] : animator.targets())
        if (const auto index = (size_t) parameter->getParameterIndex(); index < state.values.size())
            state.values[index] = parameter->convertFrom0to1 (target);

    std::tie (state.name, state.category) = getPresetNameAndCategory();
    state.presetIndex = presetIndex.load();
    state.kitIndex = drums.currentKitIndex.load();
    state.kitName = drums.getCurrentKitName();
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
        state.samples[(size_t) pad] = drums.getPadSample (pad);
    state.cells.resize ((size_t) (DrumMachine::numPads * DrumMachine::maxSteps));
    for (int track = 0; track < DrumMachine::numPads; ++track)
        for (int step = 0; step < DrumMachine::maxSteps; ++step)
            state.cells[(size_t) DrumMachine::cellIndex (track, step)] = drums.getCell (track, step);
    state.bars = drums.getBars();

    const juce::ScopedLock sl (slotLock);
    state.activeSlot = activeSlot;
    state.otherSlot = slots[(size_t) (1 - activeSlot)];
    return state;
}

void VelmoraProcessor::applySound (const SoundState& state)
{
    const juce::ScopedValueSetter<bool> applying (applyingHistory, true);
    animator.cancelAll();

    // Values go to the host as plain changes, without gestures: an undo is not an edit to record.
    const auto& all = getParameters();
    for (int i = 0; i < all.size() && i < (int) state.values.size(); ++i)
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (all[i]))
            setPlainExactly (*ranged, rawValues[(size_t) i], state.values[(size_t) i]);

    drums.currentKitIndex.store (state.kitIndex);
    drums.setCurrentKitName (state.kitName);
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
        if (drums.getPadSample (pad) != state.samples[(size_t) pad])
            drums.setPadSample (pad, state.samples[(size_t) pad]);
    for (int track = 0; track < DrumMachine::numPads; ++track)
        for (int step = 0; step < DrumMachine::maxSteps; ++step)
            if (const auto cell = state.cells[(size_t) DrumMachine::cellIndex (track, step)];
                drums.getCell (track, step) != cell)
                drums.setCell (track, step, cell);
    drums.setBars (state.bars);
    drums.bumpRevision();

    setPresetNameAndCategory (state.name, state.category);
    presetIndex = state.presetIndex;

    {
        const juce::ScopedLock sl (slotLock);
        activeSlot = state.activeSlot;
        slots[(size_t) (1 - activeSlot)] = state.otherSlot;
        slots[(size_t) activeSlot].reset(); // the slot in use is the sound now playing
        if (state.otherSlot)
            slots[(size_t) activeSlot] = captureSynthSlot();
    }
    ++presetSerial;
}

//==============================================================================
bool VelmoraProcessor::beginStep()
{
    if (! onMessageThread())
        return false;
    if (openSteps++ == 0)
        history.rebase (captureSound());
    return true;
}

int VelmoraProcessor::endStep (const juce::String& label, const juce::String& mergeKey)
{
    if (! onMessageThread() || openSteps == 0)
        return 0;
    if (--openSteps > 0)
        return 0;
    const int id = history.commit (captureSound(), label, mergeKey, nowMs());
    historySerial.fetch_add (1);
    return id;
}

int VelmoraProcessor::recordStep (const juce::String& label)
{
    if (! onMessageThread())
    {
        lateSteps->post (label);
        return 0;
    }
    // A project opening: with nothing done yet, the restored sound is where the history starts
    // (a first undo never goes back to the Init sound the host restored over).
    if (label == restoredStateLabel && ! history.canUndo() && ! history.canRedo())
    {
        history.reset (captureSound());
        historySerial.fetch_add (1);
        return 0;
    }
    const int id = history.commit (captureSound(), label, {}, nowMs());
    historySerial.fetch_add (1);
    return id;
}

void VelmoraProcessor::takeInChangesBeforeMoving()
{
    // A finished gesture whose step is still posted is recorded first; changes that were no steps
    // (automation, the pattern length) are kept with the sound a redo brings back.
    flushPendingSteps();
    if (openSteps == 0)
        history.rebase (captureSound());
}

bool VelmoraProcessor::undo()
{
    takeInChangesBeforeMoving();
    const auto state = history.undo();
    if (state)
        applySound (*state);
    historySerial.fetch_add (1);
    return state.has_value();
}

bool VelmoraProcessor::redo()
{
    takeInChangesBeforeMoving();
    const auto state = history.redo();
    if (state)
        applySound (*state);
    historySerial.fetch_add (1);
    return state.has_value();
}

//==============================================================================
SynthSlot VelmoraProcessor::captureSynthSlot() const
{
    SynthSlot slot;
    const auto state = captureSound();
    const auto& all = getParameters();
    for (int i = 0; i < all.size(); ++i)
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
            ranged != nullptr && params::isSoundParameter (ranged->getParameterID()))
            slot.values.emplace_back (ranged->getParameterID(), state.values[(size_t) i]);
    slot.name = state.name;
    slot.category = state.category;
    slot.presetIndex = state.presetIndex;
    return slot;
}

void VelmoraProcessor::applySynthSlot (const SynthSlot& slot)
{
    const juce::ScopedValueSetter<bool> applying (applyingHistory, true);
    for (const auto& [id, value] : slot.values)
        if (auto* parameter = parameters.getParameter (id);
            parameter != nullptr && params::isSoundParameter (id))
        {
            animator.cancel (id);
            setPlainExactly (*parameter, parameters.getRawParameterValue (id), value);
        }
    setPresetNameAndCategory (slot.name, slot.category);
    presetIndex = slot.presetIndex;
    ++presetSerial;
}

void VelmoraProcessor::selectSlot (int slot)
{
    slot = juce::jlimit (0, 1, slot);
    if (slot == activeSlot && slots[(size_t) slot].has_value())
        return;

    beginStep();
    const auto leaving = captureSynthSlot();
    std::optional<SynthSlot> arriving;
    {
        const juce::ScopedLock sl (slotLock);
        slots[(size_t) activeSlot] = leaving;
        if (! slots[(size_t) slot].has_value())
            slots[(size_t) slot] = leaving; // B starts as a copy of A
        else
            arriving = slots[(size_t) slot];
        activeSlot = slot;
    }
    if (arriving)
        applySynthSlot (*arriving); // the host is told outside the lock
    endStep (slot == 0 ? "switch to A" : "switch to B");
}

void VelmoraProcessor::copySlot (int from, int to)
{
    from = juce::jlimit (0, 1, from);
    to = juce::jlimit (0, 1, to);
    if (from == to)
        return;

    beginStep();
    const auto playing = captureSynthSlot();
    std::optional<SynthSlot> arriving;
    {
        const juce::ScopedLock sl (slotLock);
        slots[(size_t) activeSlot] = playing;
        if (! slots[(size_t) from].has_value())
            slots[(size_t) from] = playing;
        slots[(size_t) to] = slots[(size_t) from];
        if (to == activeSlot)
            arriving = slots[(size_t) to];
    }
    if (arriving)
        applySynthSlot (*arriving);
    endStep (juce::String ("copy ") + (from == 0 ? "A to B" : "B to A"));
}

//==============================================================================
std::vector<float> VelmoraProcessor::presetTargets (const Preset& preset) const
{
    const auto& all = getParameters();
    std::vector<float> targets ((size_t) all.size(), -1.0f);
    for (int i = 0; i < all.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        if (parameter == nullptr || ! params::isSoundParameter (parameter->getParameterID()))
            continue;

        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
        float v = parameter->getDefaultValue();
        for (const auto& [key, value] : preset.values)
        {
            if (key != parameter->getParameterID())
                continue;
            if (choice != nullptr)
            {
                if (const int k = choice->choices.indexOf (value.toString()); k >= 0)
                    v = choice->convertTo0to1 ((float) k);
            }
            else
            {
                v = parameter->convertTo0to1 ((float) (double) value);
            }
        }
        targets[(size_t) i] = v;
    }
    return targets;
}

bool VelmoraProcessor::soundDiffersFromItsPreset() const
{
    const auto [name, category] = getPresetNameAndCategory();
    const int index = presetIndex.load();

    std::optional<Preset> source;
    if (index >= 0 && index < (int) factoryPresets().size())
        source = factoryPresets()[(size_t) index];
    else if (name == initName)
        source = Preset{};
    else
        for (const auto& preset : userPresets)
            if (preset.name == name && preset.category == category)
                source = preset;
    if (! source)
        return false;

    // Parameters only (glides counted as arrived): this runs several times a second and takes no
    // lock the audio thread uses.
    std::vector<float> now (rawValues.size());
    for (size_t i = 0; i < now.size(); ++i)
        now[i] = rawValues[i] != nullptr ? rawValues[i]->load() : 0.0f;
    for (const auto& [parameter, target] : animator.targets())
        if (const auto at = (size_t) parameter->getParameterIndex(); at < now.size())
            now[at] = parameter->convertFrom0to1 (target);

    const auto targets = presetTargets (*source);
    const auto& all = getParameters();
    for (size_t i = 0; i < targets.size() && i < now.size(); ++i)
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (all[(int) i]);
            ranged != nullptr && targets[i] >= 0.0f &&
            std::abs (targets[i] - ranged->convertTo0to1 (now[i])) > 1.0e-4f)
            return true;
    return false;
}
