#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <map>
#include <utility>
#include <vector>

/** Glides parameters to new values over 900 ms on an ease-out cubic curve, so that a preset change
    sounds like a morph. Each glide is one host change gesture. Glides run on the message thread;
    `cancel`, `cancelAll` and immediate moves may come from any thread (a host restoring a state),
    and stop a glide before it can write over the value set in its place. */
class ParamAnimator : private juce::Timer
{
public:
    struct Animation
    {
        juce::RangedAudioParameter* parameter = nullptr;
        float from = 0.0f;
        float to = 0.0f;
        double startMs = 0.0;
    };

    static constexpr double glideMs = 900.0;
    static constexpr int timerHz = 60;

    explicit ParamAnimator (juce::AudioProcessorValueTreeState& state);
    ~ParamAnimator() override;

    /** Moves a parameter to a normalised target, at once or by a glide. Unknown IDs are ignored;
        retargeting a running glide restarts it from the current value within the same gesture. */
    void animateTo (const juce::String& parameterId, float target, bool immediate);

    /** Stops a parameter's glide where it is and closes its gesture. */
    void cancel (const juce::String& parameterId);

    /** Stops every glide where it is and closes their gestures. */
    void cancelAll();

    bool isAnimating (const juce::String& parameterId) const;

    /** Where each running glide is heading: (parameter, normalised target). */
    std::vector<std::pair<juce::RangedAudioParameter*, float>> targets() const;
    bool isAnimating() const;

    /** Advances every glide to the current time (the timer's tick). */
    void timerCallback() override;

    /** Replaces the millisecond clock, so that tests can step time by hand. */
    using Clock = double (*)();
    void setClock (Clock newClock)
    {
        clock = newClock != nullptr ? newClock : &juce::Time::getMillisecondCounterHiRes;
    }

private:
    juce::AudioProcessorValueTreeState& state;
    std::map<juce::String, Animation> animations;
    juce::CriticalSection lock; // guards `animations`; never taken on the audio thread
    Clock clock = &juce::Time::getMillisecondCounterHiRes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamAnimator)
};
