/*
 * Glides host parameters toward targets on a message-thread timer, one host change gesture per
 * glide. `animateTo` either sets a value at once or records a glide and starts the timer.
 * `timerCallback` moves each glide along an ease-out curve until it ends. Each step that touches
 * `animations` holds `lock`, and that includes the timer tick. A glide's gesture is opened only
 * once, when the glide is first created, and it is closed exactly once: at its end, by `cancel`,
 * by `cancelAll`, or by the destructor.
 */
#include "presets/ParamAnimator.h"

#include <cmath>

ParamAnimator::ParamAnimator (juce::AudioProcessorValueTreeState& s) : state (s) {}

ParamAnimator::~ParamAnimator()
{
    stopTimer();
    cancelAll(); // the host is never left mid-edit
}

void ParamAnimator::animateTo (const juce::String& parameterId, float target, bool immediate)
{
    auto* parameter = state.getParameter (parameterId);
    if (parameter == nullptr)
        return;

    if (immediate)
    {
        // Any running glide is ended first, so its next tick cannot write over this value.
        cancel (parameterId);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (target);
        parameter->endChangeGesture();
        return;
    }

    {
        const juce::ScopedLock sl (lock);
        // A gesture begins only for a new glide. Retargeting a running glide keeps the gesture it
        // already has open.
        if (animations.find (parameterId) == animations.end())
            parameter->beginChangeGesture();

        // The new glide starts from where the parameter is now, so a retarget in the middle of a
        // glide makes no jump.
        animations[parameterId] = { parameter, parameter->getValue(), target, clock() };
    }
    // Calling this again while the timer already runs does no harm, since every glide shares the
    // one timer.
    startTimerHz (timerHz);
}

void ParamAnimator::cancel (const juce::String& parameterId)
{
    const juce::ScopedLock sl (lock);
    const auto it = animations.find (parameterId);
    if (it == animations.end())
        return;

    it->second.parameter->endChangeGesture();
    animations.erase (it);
}

void ParamAnimator::cancelAll()
{
    const juce::ScopedLock sl (lock);
    for (auto& entry : animations)
        entry.second.parameter->endChangeGesture();
    animations.clear();
}

std::vector<std::pair<juce::RangedAudioParameter*, float>> ParamAnimator::targets() const
{
    const juce::ScopedLock sl (lock);
    std::vector<std::pair<juce::RangedAudioParameter*, float>> result;
    result.reserve (animations.size());
    for (const auto& entry : animations)
        result.emplace_back (entry.second.parameter, entry.second.to);
    return result;
}

bool ParamAnimator::isAnimating (const juce::String& parameterId) const
{
    const juce::ScopedLock sl (lock);
    return animations.count (parameterId) > 0;
}

bool ParamAnimator::isAnimating() const
{
    const juce::ScopedLock sl (lock);
    return ! animations.empty();
}

void ParamAnimator::timerCallback()
{
    const juce::ScopedLock sl (lock);
    const double now = clock();

    for (auto it = animations.begin(); it != animations.end();)
    {
        auto& a = it->second;
        // Progress is measured from each glide's own start, clamped to the range 0 to 1.
        const double t = juce::jlimit (0.0, 1.0, (now - a.startMs) / glideMs);
        // Ease-out cubic. At t = 0.5, eased = 1 - 0.125 = 0.875, so a glide from 0.2 to 0.6 writes
        // 0.2 + 0.875 * 0.4 = 0.55.
        const auto eased = (float) (1.0 - std::pow (1.0 - t, 3.0));
        a.parameter->setValueNotifyingHost (eased * (a.to - a.from) + a.from);

        // At t = 1 the value written above is exactly the target. Only after that is the gesture
        // closed and the glide removed.
        if (t >= 1.0)
        {
            a.parameter->endChangeGesture();
            // `erase` returns the next glide, so the loop goes on without touching the erased
            // entry.
            it = animations.erase (it);
        }
        else
        {
            ++it;
        }
    }

    // A cancelled glide leaves the timer running until this tick finds nothing to do.
    if (animations.empty())
        stopTimer();
}
