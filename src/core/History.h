#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

/** An undo history of whole states. It holds the state as it is now (`current`) and, for each
    step, the state before it: undo goes back to that state, redo forward again. A step is
    recorded when a change has finished (commit); changes that are not steps (host automation)
    are taken in without a step (rebase), so undo never reverts them as part of a later step.

    State must be copyable and comparable with ==, and tell what a set of states weighs together
    (`static size_t bytesOf (const std::vector<const State*>&)`, the current state first, so that
    what states share is counted once). Message thread only. */
template <typename State> class History
{
public:
    struct Limits
    {
        size_t maxSteps = 100;
        size_t maxBytes = 32 * 1024 * 1024; ///< shared parts (samples) counted once
        double mergeMs = 700.0;             ///< a change of the same control within this time joins its step
    };

    History() = default;
    explicit History (Limits limitsToUse) : limits (limitsToUse) {}

    /** Starts afresh from a state: no steps to undo or redo. */
    void reset (State state)
    {
        undoSteps.clear();
        redoSteps.clear();
        current = std::move (state);
        lastMergeKey.clear();
    }

    /** Takes in changes that are not steps: the state is now this. */
    void rebase (State state) { current = std::move (state); }

    /** Records a finished change; `state` is the state after it. Nothing is recorded when nothing
        changed. A change with the same merge key as the last step, within mergeMs of it and with
        nothing undone since, joins that step. Returns the id of the step, or 0. */
    int commit (State state, const juce::String& label, const juce::String& mergeKey, double nowMs)
    {
        if (state == current)
            return 0;

        if (mergeKey.isNotEmpty() && mergeKey == lastMergeKey && nowMs - lastCommitMs <= limits.mergeMs &&
            ! undoSteps.empty() && redoSteps.empty())
        {
            current = std::move (state);
            lastCommitMs = nowMs;
            return undoSteps.back().id;
        }

        undoSteps.push_back ({ std::move (current), label, ++lastId });
        current = std::move (state);
        redoSteps.clear();
        lastMergeKey = mergeKey;
        lastCommitMs = nowMs;
        trim();
        return lastId;
    }

    /** The state to go back to (now the current one), or nothing to undo. */
    std::optional<State> undo()
    {
        if (undoSteps.empty())
            return {};
        auto step = std::move (undoSteps.back());
        undoSteps.pop_back();
        redoSteps.push_back ({ std::move (current), step.label, step.id });
        current = std::move (step.state);
        lastMergeKey.clear();
        return current;
    }

    /** The state to go forward to (now the current one), or nothing to redo. */
    std::optional<State> redo()
    {
        if (redoSteps.empty())
            return {};
        auto step = std::move (redoSteps.back());
        redoSteps.pop_back();
        undoSteps.push_back ({ std::move (current), step.label, step.id });
        current = std::move (step.state);
        lastMergeKey.clear();
        return current;
    }

    bool canUndo() const noexcept { return ! undoSteps.empty(); }
    bool canRedo() const noexcept { return ! redoSteps.empty(); }
    juce::String undoLabel() const { return undoSteps.empty() ? juce::String() : undoSteps.back().label; }
    juce::String redoLabel() const { return redoSteps.empty() ? juce::String() : redoSteps.back().label; }
    int undoId() const noexcept { return undoSteps.empty() ? 0 : undoSteps.back().id; }
    int redoId() const noexcept { return redoSteps.empty() ? 0 : redoSteps.back().id; }
    size_t numUndoSteps() const noexcept { return undoSteps.size(); }
    size_t numRedoSteps() const noexcept { return redoSteps.size(); }
    const State& getCurrent() const noexcept { return current; }

    /** What the kept states weigh, the current one included. */
    size_t bytes() const
    {
        std::vector<const State*> states{ &current };
        for (const auto& s : undoSteps)
            states.push_back (&s.state);
        for (const auto& s : redoSteps)
            states.push_back (&s.state);
        return State::bytesOf (states);
    }

private:
    struct Step
    {
        State state;
        juce::String label;
        int id = 0;
    };

    void trim()
    {
        while (undoSteps.size() > limits.maxSteps)
            undoSteps.pop_front();
        // The last step is always kept: one oversized state never turns undo off.
        while (undoSteps.size() > 1 && bytes() > limits.maxBytes)
            undoSteps.pop_front();
    }

    Limits limits;
    State current{};
    std::deque<Step> undoSteps, redoSteps;
    juce::String lastMergeKey;
    double lastCommitMs = 0.0;
    int lastId = 0;
};
