#include "presets/ParamAnimator.h"

#include <cmath>

ParamAnimator::ParamAnimator (juce::AudioProcessorValueTreeState& s) : state (s) {}

ParamAnimator::~ParamAnimator()
{
    stopTimer();

    // Close every open gesture so the host is never left mid-edit.
    for (auto& entry : animations)
        entry.second.parameter->endChangeGesture();
}

void ParamAnimator::animateTo (const juce::String& parameterId, float target, bool immediate)
{
    auto* parameter = state.getParameter (parameterId);
    if (parameter == nullptr)
        return;

    if (immediate)
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (target);
        parameter->endChangeGesture();
        return;
    }

    auto existing = animations.find (parameterId);
    if (existing == animations.end())
        parameter->beginChangeGesture();

    animations[parameterId] = { parameter, parameter->getValue(), target, clock() };
    startTimerHz (timerHz);
}

void ParamAnimator::timerCallback()
{
    const double now = clock();

    for (auto it = animations.begin(); it != animations.end();)
    {
        auto& a = it->second;
        const double t = juce::jlimit (0.0, 1.0, (now - a.startMs) / glideMs);
        const auto eased = (float) (1.0 - std::pow (1.0 - t, 3.0));
        a.parameter->setValueNotifyingHost (eased * (a.to - a.from) + a.from);

        if (t >= 1.0)
        {
            a.parameter->endChangeGesture();
            it = animations.erase (it);
        }
        else
        {
            ++it;
        }
    }

    if (animations.empty())
        stopTimer();
}
