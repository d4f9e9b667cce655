// Applying presets to the processor and gliding parameters between sounds.
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
// The time the animator reads through fakeClock. SetUp sets it to 1000 and tickAt sets it to 1000
// plus an offset, so every glide step happens at an exact time and not at wall-clock time.
double fakeNow = 0.0;
// Searches factoryPresets for the first entry with exactly this name and returns its index, or -1
// if there is none. OutOfRangeIndexChangesNothing shows loadPreset ignoring -1.
int programOf (const juce::String& name)
{
    const auto& list = factoryPresets();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return (int) i;
    return -1;
}
// A free function, so that its address can be given to the animator's setClock.
double fakeClock()
{
    return fakeNow;
}

/** Counts the change gestures the host sees for one parameter. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    // Registers as a listener when built and removes itself when destroyed, so a counter must not
    // outlive the parameter it watches.
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p)
    {
        parameter.addListener (this);
    }
    ~GestureCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { ++changes; }
    // The starting flag chooses the counter: a begin adds to begins, an end adds to ends. An
    // unbalanced pair shows a gesture left open.
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0, changes = 0;
};

// gtest builds a new fixture, and so a new processor, for each test, so no preset or glide carries
// over from one test to the next.
struct PresetApply : ::testing::Test
{
    VelmoraProcessor processor;

    void SetUp() override
    {
        fakeNow = 1000.0;
        // The clock is replaced before the test body runs, so any glide a test starts measures its
        // time from fakeNow = 1000.
        processor.animator.setClock (&fakeClock);
    }

    // Dereferences the lookup directly, so callers pass only IDs that exist in the parameter tree.
    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }
    // Converts the normalized 0..1 value back into the parameter's own units, for example Hz for
    // cutoff, so the checks can use preset numbers.
    float plain (const char* id) { return param (id).convertFrom0to1 (param (id).getValue()); }
    void setPlain (const char* id, float v)
    {
        param (id).setValueNotifyingHost (param (id).convertTo0to1 (v));
    }

    // The offset is measured from SetUp's base of 1000, not from the start of a glide. Calling
    // timerCallback directly runs one animation step without a running timer.
    void tickAt (double ms)
    {
        fakeNow = 1000.0 + ms;
        processor.animator.timerCallback();
    }
};
} // namespace

// drive, pad3Level and drumSwing are moved first. The test then shows that a preset overwrites the
// synth values it names, resets the ones it omits, and leaves the drum parameters as they were.
TEST_F (PresetApply, LoadPresetSetsEverySynthValueAndIdentity)
{
    setPlain ("drive", 0.9f);
    setPlain ("pad3Level", 0.3f);
    setPlain ("drumSwing", 0.4f);
    // Captured so the test can check that one load raises the serial by exactly one.
    const auto serial = processor.presetSerial.load();

    const int acid = programOf ("Acid Bass");
    // false means no glide, so every value can be checked at once and the animator stays idle.
    processor.loadPreset (acid, false);

    EXPECT_NEAR (plain ("cutoff"), 280.0f, 0.05f);
    EXPECT_NEAR (plain ("resonance"), 0.82f, 1.0e-5f);
    EXPECT_NEAR (plain ("drive"), 0.45f, 1.0e-5f);
    EXPECT_EQ (plain ("mono"), 1.0f);
    EXPECT_EQ (plain ("osc2Wave"), 1.0f); // Saw
    EXPECT_NEAR (plain ("volume"), -2.0f, 1.0e-4f);
    EXPECT_NEAR (plain ("pad3Level"), 0.3f, 1.0e-5f) << "drum parameters are not part of a sound";
    EXPECT_NEAR (plain ("drumSwing"), 0.4f, 1.0e-5f);

    // Keys the preset leaves out return to their defaults.
    for (const char* id : { "osc3Level", "osc4Wave", "unison", "lfoPitch", "arpMode", "velocity" })
        EXPECT_EQ (param (id).getValue(), param (id).getDefaultValue()) << id;

    EXPECT_EQ (processor.presetIndex.load(), acid);
    EXPECT_EQ (processor.getCurrentProgram(), acid);
    EXPECT_EQ (processor.presetName, "Acid Bass");
    EXPECT_EQ (processor.presetCategory, "Bass");
    EXPECT_EQ (processor.presetSerial.load(), serial + 1);
    EXPECT_FALSE (processor.animator.isAnimating());

    // A preset that does not mention drive puts it back to its default.
    processor.loadPreset (programOf ("Warm Pad"), false);
    EXPECT_EQ (param ("drive").getValue(), param ("drive").getDefaultValue());
}

TEST_F (PresetApply, OutOfRangeIndexChangesNothing)
{
    // Index 4 gives a known identity. Invalid indices passed to both entry points must leave the
    // serial, the index and cutoff unchanged.
    processor.loadPreset (4, false);
    setPlain ("cutoff", 1234.0f);
    const auto serial = processor.presetSerial.load();

    for (int index : { -1, 245, 100000 })
    {
        processor.loadPreset (index, false);
        processor.setCurrentProgram (index);
    }

    EXPECT_EQ (processor.presetSerial.load(), serial);
    EXPECT_EQ (processor.presetIndex.load(), 4);
    EXPECT_NEAR (plain ("cutoff"), 1234.0f, 0.1f);
}

TEST_F (PresetApply, HostProgramChangeAppliesWithoutGliding)
{
    processor.setCurrentProgram (programOf ("Grand Piano Tone"));
    EXPECT_FALSE (processor.animator.isAnimating());
    EXPECT_NEAR (plain ("cutoff"), 4000.0f, 0.5f);
    EXPECT_NEAR (plain ("velocity"), 0.8f, 1.0e-5f);
    EXPECT_EQ (processor.getCurrentProgram(), programOf ("Grand Piano Tone"));
    EXPECT_EQ (processor.presetName, "Grand Piano Tone");
}

TEST_F (PresetApply, ValueRules)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, juce::var>> values;
        const char* id;
        float expectedPlain;
    };

    // Each case applies a user preset that holds only its pairs, so omitted keys fall back to
    // their defaults. For choice parameters expectedPlain is the choice index: "1/8T" gives 2,
    // while the unknown "1/12" keeps the default 3. Lower-case "square" keeps the default 1.
    // "Square" gives 2, and the later "Bogus" leaves that 2 in place.
    const Case cases[] = {
        { "the last of two pairs wins", { { "cutoff", 500.0 }, { "cutoff", 2000.0 } }, "cutoff", 2000.0f },
        { "a choice by its display name", { { "arpRate", "1/8T" } }, "arpRate", 2.0f },
        { "an unknown choice keeps the default", { { "arpRate", "1/12" } }, "arpRate", 3.0f },
        { "choices compare case-sensitively", { { "osc1Wave", "square" } }, "osc1Wave", 1.0f },
        { "an unknown choice keeps an earlier pair",
          { { "osc1Wave", "Square" }, { "osc1Wave", "Bogus" } },
          "osc1Wave",
          2.0f },
        { "values are clamped to the range", { { "cutoff", 50000.0 } }, "cutoff", 20000.0f },
        { "integers snap to whole values", { { "unison", 3.4 } }, "unison", 3.0f },
        { "a switch from 1", { { "mono", 1.0 } }, "mono", 1.0f },
        { "an unknown ID is ignored", { { "nonsense", 1.0 }, { "volume", -20.0 } }, "volume", -20.0f },
    };

    for (const auto& c : cases)
    {
        Preset p;
        p.name = "Test";
        p.category = "Pad";
        p.isUser = true;
        for (const auto& [id, v] : c.values)
            p.values.emplace_back (id, v);

        processor.applyPreset (p, false);
        EXPECT_NEAR (plain (c.id), c.expectedPlain, 0.01f) << c.what;
    }

    // After a preset that is not in the factory list, presetIndex becomes -1 while
    // getCurrentProgram reports 0.
    EXPECT_EQ (processor.presetIndex.load(), -1);
    EXPECT_EQ (processor.presetName, "Test");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST_F (PresetApply, GlideFollowsEaseOutCurveInOneGesture)
{
    // Warm Pad is loaded without a glide, so the glide below starts from a known value. The
    // counters are attached afterwards and count only the gliding load.
    processor.loadPreset (programOf ("Warm Pad"), false); // cutoff 1600, arp off, mono off
    GestureCounter cutoffGestures (param ("cutoff"));
    GestureCounter modeGestures (param ("arpMode"));
    GestureCounter monoGestures (param ("mono"));
    const float from = param ("cutoff").getValue();

    processor.loadPreset (programOf ("Growl Bass"), true); // cutoff 600, mono on
    const float to = param ("cutoff").convertTo0to1 (600.0f);

    // Switches and choices jump at once with their own gesture; continuous values wait for the timer.
    EXPECT_EQ (plain ("mono"), 1.0f);
    EXPECT_EQ (monoGestures.begins, 1);
    EXPECT_EQ (monoGestures.ends, 1);
    // The choice parameter gets a complete begin/end pair of its own during the load. Cutoff's
    // gesture begins but stays open until its glide ends.
    EXPECT_EQ (modeGestures.ends, 1);
    EXPECT_EQ (param ("cutoff").getValue(), from);
    EXPECT_TRUE (processor.animator.isAnimating ("cutoff"));
    EXPECT_FALSE (processor.animator.isAnimating ("mono"));
    EXPECT_EQ (cutoffGestures.begins, 1);
    EXPECT_EQ (cutoffGestures.ends, 0);
    EXPECT_EQ (processor.presetIndex.load(), programOf ("Growl Bass"));

    tickAt (450.0);
    // The glide lasts 900 ms on an ease-out cubic curve. At 450 ms the progress is 0.5, and 1 - (1
    // - 0.5)^3 = 0.875 of the way.
    EXPECT_NEAR ((param ("cutoff").getValue() - from) / (to - from), 0.875f, 1.0e-4f);

    // One millisecond before the end the value has not reached the target and the gesture is still
    // open. At 900 the value lands exactly on the target and the gesture closes.
    tickAt (899.0);
    EXPECT_NE (param ("cutoff").getValue(), to);
    EXPECT_EQ (cutoffGestures.ends, 0);

    tickAt (900.0);
    EXPECT_FLOAT_EQ (param ("cutoff").getValue(), to);
    EXPECT_EQ (cutoffGestures.begins, 1);
    EXPECT_EQ (cutoffGestures.ends, 1);
    EXPECT_FALSE (processor.animator.isAnimating());
}

TEST_F (PresetApply, RetargetRestartsTheGlideWithinTheSameGesture)
{
    auto& animator = processor.animator;
    GestureCounter gestures (param ("resonance"));
    param ("resonance").setValueNotifyingHost (0.0f);

    animator.animateTo ("resonance", 1.0f, false);
    tickAt (300.0);
    const float reached = param ("resonance").getValue();
    // Halfway through the first glide the value is 1 - (2/3)^3, about 0.704.
    EXPECT_NEAR (reached, 1.0f - std::pow (1.0f - 300.0f / 900.0f, 3.0f), 1.0e-5f);

    // Starting again from reached, halfway through the new 900 ms glide it has covered 0.875 of
    // the way to 0. That leaves reached * 0.125.
    animator.animateTo ("resonance", 0.0f, false); // starts again from where it is, 900 ms from now
    tickAt (300.0 + 450.0);
    EXPECT_NEAR (param ("resonance").getValue(), reached * 0.125f, 1.0e-5f);
    tickAt (300.0 + 900.0);
    EXPECT_EQ (param ("resonance").getValue(), 0.0f);

    // Two animateTo calls produce a single begin and end, because the retarget stays inside the
    // gesture that is already open.
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    // An unknown ID starts nothing and does not fail.
    animator.animateTo ("noSuchParameter", 0.5f, false);
    EXPECT_FALSE (animator.isAnimating());
}

TEST_F (PresetApply, DestroyingTheAnimatorClosesOpenGestures)
{
    GestureCounter gestures (param ("chorus"));
    {
        // A second animator on the same tree. When it goes out of scope mid-glide it must end the
        // gesture the host saw begin.
        ParamAnimator animator (processor.parameters);
        animator.animateTo ("chorus", 0.9f, false);
        EXPECT_EQ (gestures.begins, 1);
    }
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (PresetApply, OffTheMessageThreadValuesAreSetDirectly)
{
    GestureCounter gestures (param ("cutoff"));
    // Joining before the checks makes sure the other thread's writes are finished. Off the message
    // thread, values are set directly, with no gesture and no glide.
    std::thread host ([this] { processor.setCurrentProgram (programOf ("Acid Bass")); });
    host.join();

    EXPECT_NEAR (plain ("cutoff"), 280.0f, 0.05f);
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (processor.presetIndex.load(), programOf ("Acid Bass"));
    EXPECT_FALSE (processor.animator.isAnimating());
}

TEST_F (PresetApply, WhateverSetsAValueDuringAGlideStopsTheGlide)
{
    processor.loadPreset (programOf ("Warm Pad"), false);
    // Warm Pad's state is saved here so that the first interruption can restore it in the middle
    // of a glide.
    juce::MemoryBlock warmPad;
    processor.getStateInformation (warmPad);
    const float warmCutoff = param ("cutoff").getValue();
    const float acidCutoff = param ("cutoff").convertTo0to1 (280.0f);
    GestureCounter gestures (param ("cutoff"));

    struct Interruption
    {
        const char* what;
        std::function<void()> interrupt;
        float cutoffAfterwards;
    };
    // State restore and the immediate move both end at Warm Pad's cutoff. The program change from
    // another thread ends at Acid Bass's 280 Hz.
    const Interruption interruptions[] = {
        { "a host restores a state",
          [&] { processor.setStateInformation (warmPad.getData(), (int) warmPad.getSize()); }, warmCutoff },
        { "an immediate move", [&] { processor.animator.animateTo ("cutoff", warmCutoff, true); },
          warmCutoff },
        { "a program change from the host's thread",
          [&] { std::thread ([&] { processor.setCurrentProgram (programOf ("Acid Bass")); }).join(); },
          acidCutoff },
    };

    for (const auto& i : interruptions)
    {
        SCOPED_TRACE (i.what);
        processor.loadPreset (programOf ("Warm Pad"), false);
        processor.loadPreset (programOf ("Growl Bass"), true); // cutoff glides towards 600 Hz
        tickAt (300.0);
        ASSERT_TRUE (processor.animator.isAnimating ("cutoff"));

        i.interrupt();
        EXPECT_FALSE (processor.animator.isAnimating ("cutoff"));
        // The counters add up across all rounds. Equal totals show that every interruption closed
        // the gesture the glide opened.
        EXPECT_EQ (gestures.begins, gestures.ends);

        // A later timer step must not move cutoff again, which confirms that the glide really
        // stopped.
        tickAt (900.0);
        EXPECT_NEAR (param ("cutoff").getValue(), i.cutoffAfterwards, 1.0e-6f);
    }
}
