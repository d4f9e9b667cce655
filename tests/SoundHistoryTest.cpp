// The sound history: which changes are steps, what undo and redo restore (whole states, compared
// as such), what the host sees of an undo, the A/B slots, the Init sound, and the audio thread.
#include "support/AllocationCounter.h"
#include "support/AssistantFixture.h"
#include "support/ProcessorHarness.h"

#include "assistant/HttpPost.h"
#include "plugin/PluginState.h"

#include <atomic>
#include <functional>
#include <thread>

namespace
{
/** Counts what the host would be told: value changes and change gestures. */
struct HostCounter : juce::AudioProcessorListener
{
    // Counts every parameter value change reported to this listener.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    // Other processor changes are ignored.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    // Counts gesture starts only; gesture ends are not counted.
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    int changes = 0, gestures = 0;
};

// Hands the scripted reply to the assistant as if the request had completed with status 200.
httppost::Response reply (const juce::var& body)
{
    httppost::Response r;
    r.outcome = httppost::Outcome::complete;
    r.status = 200;
    r.body = juce::JSON::toString (body["json"]).toStdString(); // the body of a scripted response
    return r;
}

// A reply that applies a cutoff, a first oscillator wave and a resonance of 0.4, with an empty
// name to save under.
juce::var soundReply (double cutoff, const juce::String& wave)
{
    return FakeMessagesApi::okReply (
        object ({ { "reply", "Brighter." },
                  { "apply", true },
                  { "params", object ({ { "cutoff", cutoff }, { "osc1Wave", wave }, { "resonance", 0.4 } }) },
                  { "save_as", object ({ { "name", "" }, { "category", "none" } }) } }));
}

// A reply that applies a two-bar groove on the kit named Pop Kit with swing 0.3, and one hit on
// pad 1 at step 4.
juce::var grooveReply()
{
    auto hit = object ({ { "step", 4 }, { "velocity", 110 }, { "roll", 1 } });
    return FakeMessagesApi::okReply (
        object ({ { "reply", "A beat." },
                  { "apply", true },
                  { "kit", "Pop Kit" },
                  { "bars", 2 },
                  { "swing", 0.3 },
                  { "tracks", juce::Array<juce::var> (
                                  object ({ { "pad", 1 }, { "hits", juce::Array<juce::var> (hit) } })) } }));
}

/** What differs between two states, for failure messages. */
std::string difference (VelmoraProcessor& p, const SoundState& a, const SoundState& b)
{
    // Lists each differing parameter by name with both values to nine places, then one label for
    // each other part of the state that differs.
    juce::StringArray out;
    // Only indices present in both states are compared, so a difference in length alone is not
    // listed.
    for (size_t i = 0; i < a.values.size() && i < b.values.size(); ++i)
        if (a.values[i] != b.values[i])
            out.add (p.getParameters()[(int) i]->getName (32) + " " + juce::String (a.values[i], 9) + " vs " +
                     juce::String (b.values[i], 9));
    if (a.name != b.name || a.category != b.category || a.presetIndex != b.presetIndex)
        out.add ("identity " + a.name + "/" + juce::String (a.presetIndex) + " vs " + b.name + "/" +
                 juce::String (b.presetIndex));
    if (a.kitIndex != b.kitIndex || a.kitName != b.kitName || a.samples != b.samples)
        out.add ("kit or samples");
    if (a.cells != b.cells || a.bars != b.bars)
        out.add ("pattern");
    // otherSlot is compared through == only.
    if (a.activeSlot != b.activeSlot || ! (a.otherSlot == b.otherSlot))
        out.add ("slots");
    return out.joinIntoString ("; ").toStdString();
}

struct SoundHistory : AssistantFixture
{
    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }

    // Wraps one change in begin and end gestures, as a knob drag would, then records the pending
    // step at once so the next check sees it.
    void gesture (const char* id, float plainValue)
    {
        auto& p = param (id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
        p.endChangeGesture();
        processor.flushPendingSteps(); // as the message loop records it
    }

    // A change with no gesture, as host automation makes it.
    void automate (const char* id, float plainValue)
    {
        param (id).setValueNotifyingHost (param (id).convertTo0to1 (plainValue));
    }

    // Feeds the scripted reply to the assistant in the given mode.
    void applyReply (const juce::var& body, ClaudeAssistant::Mode mode)
    {
        assistant.handleResponse (reply (body), juce::var(), mode);
    }
};
} // namespace

// For each case, every action's state is captured before and after, and the expected step count is
// checked after each action. Undo and redo are then walked from one end of the history to the
// other.
TEST_F (SoundHistory, StepsAndWhatUndoAndRedoRestore)
{
    enum Kind
    {
        step,     // a new step
        merged,   // joins the previous step
        notAStep, // changes the sound, records nothing
    };
    // run performs the action on the fixture, and what names it in failure traces.
    struct Action
    {
        const char* what;
        Kind kind;
        std::function<void (SoundHistory&)> run;
    };
    struct Case
    {
        const char* name;
        std::vector<Action> actions;
    };

    // Gestures on the same parameter in a row merge into one step. Automation and an empty stroke
    // record nothing. Preset loads, applied replies, grid strokes and kit loads each make one
    // step.
    const std::vector<Case> cases{
        { "knob gestures",
          { { "cutoff", step, [] (SoundHistory& t) { t.gesture ("cutoff", 500.0f); } },
            { "resonance", step, [] (SoundHistory& t) { t.gesture ("resonance", 0.5f); } } } },
        { "a wheel spin is one step",
          { { "cutoff 1", step, [] (SoundHistory& t) { t.gesture ("cutoff", 900.0f); } },
            { "cutoff 2", merged, [] (SoundHistory& t) { t.gesture ("cutoff", 1000.0f); } },
            { "cutoff 3", merged, [] (SoundHistory& t) { t.gesture ("cutoff", 1100.0f); } },
            { "reso", step, [] (SoundHistory& t) { t.gesture ("resonance", 0.33f); } } } },
        { "host automation is kept, never a step",
          { { "automated cutoff", notAStep, [] (SoundHistory& t) { t.automate ("cutoff", 300.0f); } },
            { "reso", step, [] (SoundHistory& t) { t.gesture ("resonance", 0.7f); } },
            { "automated drive", notAStep, [] (SoundHistory& t) { t.automate ("drive", 0.6f); } },
            { "attack", step, [] (SoundHistory& t) { t.gesture ("attack", 0.2f); } } } },
        { "preset loads, glide and all",
          { { "preset 5", step, [] (SoundHistory& t) { t.processor.loadPreset (5, true); } },
            { "preset 40", step, [] (SoundHistory& t) { t.processor.loadPreset (40, true); } } } },
        { "applied replies",
          { { "sound", step,
              [] (SoundHistory& t)
              { t.applyReply (soundReply (4321.0, "Square"), ClaudeAssistant::Mode::synth); } },
            { "groove", step,
              [] (SoundHistory& t) { t.applyReply (grooveReply(), ClaudeAssistant::Mode::drum); } } } },
        { "grid strokes, Clear-like edits and a kit",
          { { "stroke", step,
              [] (SoundHistory& t)
              {
                  // beginStep and endStep bracket the eight cell edits, so they become one step
                  // under the label passed.
                  t.processor.beginStep();
                  for (int s = 0; s < 8; ++s)
                      t.processor.drums.setCell (2, s, DrumMachine::makeCell (100, 1));
                  t.processor.endStep ("step grid");
              } },
            { "kit", step,
              [] (SoundHistory& t)
              {
                  t.processor.beginStep();
                  t.processor.drums.loadKit (0);
                  t.processor.endStep ("kit");
              } },
            { "an empty stroke", notAStep,
              [] (SoundHistory& t)
              {
                  // Nothing changes between begin and end, so no step may be recorded.
                  t.processor.beginStep();
                  t.processor.endStep ("step grid");
              } } } },
    };

    // Lowered by 1 before each use, to -8, -9 and so on, so the gesture after an undo always sets
    // a new volume.
    float volume = -7.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts each case from an empty history at the current sound, so earlier cases leave no
        // steps behind.
        processor.history.reset (processor.captureSound());

        // The expected steps, each held as the state before it and the state after it.
        std::vector<std::pair<SoundState, SoundState>> steps; // (before, after)
        for (const auto& action : c.actions)
        {
            SCOPED_TRACE (action.what);
            const auto before = processor.captureSound();
            action.run (*this);
            const auto after = processor.captureSound();
            // A merged action only moves the end of the last step forward; the cases place one
            // only after a step.
            if (action.kind == step)
                steps.emplace_back (before, after);
            else if (action.kind == merged)
                steps.back().second = after;
            // The count is checked after each action, so an action that records a step it should
            // not, or none when it should, fails on the spot.
            EXPECT_EQ (processor.history.numUndoSteps(), steps.size());
        }

        // Back through every step, then forward again, comparing whole states.
        for (size_t i = steps.size(); i-- > 0;)
        {
            // Steps are undone from the last back to the first, and each undo must restore the
            // whole state from before that step.
            ASSERT_TRUE (processor.undo());
            EXPECT_TRUE (processor.captureSound() == steps[i].first)
                << "undo of step " << i << ": "
                << difference (processor, processor.captureSound(), steps[i].first);
        }
        // Once every step is undone, undo must refuse.
        EXPECT_FALSE (processor.undo());
        // Redo brings a step back as the sound was when the next step began: changes that were
        // no steps (automation) in between come back with it.
        for (size_t i = 0; i < steps.size(); ++i)
        {
            ASSERT_TRUE (processor.redo());
            // In the automation case, redo of the reso step must give the state before attack,
            // which holds the automated drive. The last redo gives that step's own after-state.
            const auto& expected = i + 1 < steps.size() ? steps[i + 1].first : steps[i].second;
            EXPECT_TRUE (processor.captureSound() == expected)
                << "redo of step " << i << ": " << difference (processor, processor.captureSound(), expected);
        }
        EXPECT_FALSE (processor.redo());

        // A new change after an undo drops what could be redone.
        if (! steps.empty())
        {
            // After undoing one step, a new gesture must clear the redo list.
            processor.undo();
            gesture ("volume", volume -= 1.0f);
            EXPECT_FALSE (processor.history.canRedo());
        }
    }
}

// Applying a reply becomes one labelled step tied to the chat message. Undoing it restores the
// earlier state and preset name, reporting value changes to the host but no gestures.
TEST_F (SoundHistory, UndoOfAReplyRestoresEverythingWithoutGestures)
{
    processor.loadPreset (12, false);
    const auto before = processor.captureSound();
    const auto name = processor.getPresetNameAndCategory();

    applyReply (soundReply (5555.0, "Saw"), ClaudeAssistant::Mode::synth);
    ASSERT_EQ (lastMessage().text, "Brighter.");
    // The reply's message carries a step id, which must be the one that undo would take back.
    ASSERT_NE (lastMessage().stepId, 0);
    EXPECT_EQ (processor.history.undoId(), lastMessage().stepId);
    EXPECT_EQ (processor.history.undoLabel(), "sound from the sound designer");
    EXPECT_EQ (processor.getPresetNameAndCategory().first, "Claude Sound");

    settle(); // the reply's glides arrive

    // The listener is attached only around the undo, so only the undo's notifications are counted.
    HostCounter host;
    processor.addListener (&host);
    ASSERT_TRUE (processor.undo());
    processor.removeListener (&host);

    EXPECT_TRUE (processor.captureSound() == before);
    EXPECT_EQ (processor.getPresetNameAndCategory(), name);
    // The undo must leave no glide running that would move the restored values.
    EXPECT_FALSE (processor.animator.isAnimating());
    // The reply set three parameters, so the undo must report more than two value changes to the
    // host.
    EXPECT_GT (host.changes, 2);
    EXPECT_EQ (host.gestures, 0) << "an undo is not written into the host's automation";
    // The undone step moves to redo under the same id, so the message still refers to it.
    EXPECT_EQ (processor.history.redoId(), lastMessage().stepId);
}

// The audio thread renders blocks while the message thread records steps, undoes them and loads
// presets, and no allocation may happen inside processBlock.
TEST_F (SoundHistory, AudioThreadAllocatesNothingWhileStepsAreRecordedAndUndone)
{
    ProcessorHarness h (48000.0, 256, 2);
    auto& p = h.processor;
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // Reserved up front so that adding a note in the audio loop does not allocate.
    midi.ensureSize (1024);
    // The drum sequencer runs, so pattern edits are read on the audio thread.
    p.drums.playing = true;

    std::atomic<bool> done{ false };
    std::atomic<std::size_t> allocations{ 0 };
    std::thread audio (
        [&]
        {
            int index = 0;
            while (! done)
            {
                midi.clear();
                // Every 20th block starts a note, cycling through notes 48 to 71.
                if (index % 20 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 48 + index % 24, (juce::uint8) 100), 0);
                // The counter covers only processBlock, so the MIDI buffer work around it is not
                // counted.
                const AllocationCounter counter;
                p.processBlock (buffer, midi);
                allocations += counter.count();
                ++index;
            }
        });

    // Sixty rounds of a knob step and a grid step, with an undo every third round and a preset
    // load every fifth. Short sleeps let blocks run in between.
    for (int i = 0; i < 60; ++i)
    {
        auto* cutoff = p.parameters.getParameter ("cutoff");
        cutoff->beginChangeGesture();
        cutoff->setValueNotifyingHost ((float) (i % 10) / 10.0f);
        cutoff->endChangeGesture();
        p.flushPendingSteps();
        p.beginStep();
        p.drums.setCell (i % 16, i % 32, DrumMachine::makeCell (90, 1 + i % 4));
        p.endStep ("step grid");
        if (i % 3 == 0)
            p.undo();
        if (i % 5 == 0)
            p.loadPreset (i, false);
        juce::Thread::sleep (2);
    }
    // Undoes everything, so restoring each recorded state also happens while the audio thread
    // plays.
    while (p.undo())
        ;
    done = true;
    audio.join();
    // The sum over every block must be zero.
    EXPECT_EQ (allocations.load(), 0u);
}

TEST_F (SoundHistory, ABSwitchesTheSoundAndComesBackBitIdentical)
{
    // Each sound is rendered by a fresh instance restored from the state, so nothing but the
    // parameters can make two renders differ.
    auto render = [] (VelmoraProcessor& source)
    {
        // Renders 20 blocks of 512 frames, 10240 in all, from a fresh instance restored from the
        // source's state, with a fixed seed and one note.
        juce::MemoryBlock state;
        source.getStateInformation (state);
        VelmoraProcessor p;
        p.setStateInformation (state.getData(), (int) state.getSize());
        p.setRandomSeed (7);
        p.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> out (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
        juce::AudioBuffer<float> all (2, 512 * 20);
        for (int b = 0; b < 20; ++b)
        {
            out.clear();
            p.processBlock (out, midi);
            // The note is sent in the first block only.
            midi.clear();
            for (int ch = 0; ch < 2; ++ch)
                all.copyFrom (ch, b * 512, out, ch, 0, 512);
        }
        return all;
    };
    // Compares both channels sample by sample, exactly.
    auto same = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (ch, i) != b.getSample (ch, i))
                    return false;
        return true;
    };

    processor.loadPreset (30, false);
    const auto soundA = render (processor);
    // Slot B stays unused until it is selected.
    EXPECT_FALSE (processor.isSlotUsed (1));

    processor.selectSlot (1); // B starts as a copy of A
    EXPECT_EQ (processor.getActiveSlot(), 1);
    // Cutoff and wave change, so B must render differently from A.
    gesture ("cutoff", 300.0f);
    gesture ("osc1Wave", 2.0f);
    const auto soundB = render (processor);
    EXPECT_FALSE (same (soundA, soundB));

    processor.selectSlot (0);
    // Switching slots is an undo step with its own label.
    EXPECT_EQ (processor.history.undoLabel(), "switch to A");
    EXPECT_TRUE (same (render (processor), soundA)) << "A comes back bit-identical";

    // Undoing the switch goes back to B with both slots as they were.
    processor.undo();
    // Undoing the switch returns to B.
    EXPECT_EQ (processor.getActiveSlot(), 1);
    EXPECT_TRUE (same (render (processor), soundB));
    processor.redo();
    EXPECT_EQ (processor.getActiveSlot(), 0);
    EXPECT_TRUE (same (render (processor), soundA));
    // B is left active, so the state saved below records slot 1.
    processor.selectSlot (1);
    EXPECT_TRUE (same (render (processor), soundB));

    // Both slots and the slot in use survive a state round trip.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    VelmoraProcessor reopened;
    // A new instance restores both slots and which one is active.
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (reopened.getActiveSlot(), 1);
    EXPECT_TRUE (same (render (reopened), soundB));
    reopened.selectSlot (0);
    EXPECT_TRUE (same (render (reopened), soundA));

    // Copy B to A: both slots now hold B's sound.
    processor.copySlot (1, 0);
    // Copying a slot is an undo step too.
    EXPECT_EQ (processor.history.undoLabel(), "copy B to A");
    processor.selectSlot (0);
    EXPECT_TRUE (same (render (processor), soundB));
}

// Each breakage corrupts the saved B slot. The whole slot pair must then be dropped, while the
// sound in use still loads.
TEST_F (SoundHistory, AStateWithAMalformedSlotRestoresNoSlots)
{
    // Using B makes the saved state carry an AB element.
    processor.selectSlot (1);
    gesture ("cutoff", 333.0f);
    juce::MemoryBlock good;
    processor.getStateInformation (good);
    auto xml = juce::AudioProcessor::getXmlFromBinary (good.getData(), (int) good.getSize());
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByName ("AB"), nullptr);

    // The breakages are: a value of nan, a value of 7, the id of another parameter, an unknown id,
    // removing the second child, and emptying it.
    const std::vector<std::function<void (juce::XmlElement&)>> breakages{
        [] (juce::XmlElement& ab)
        { ab.getChildElement (1)->getChildElement (0)->setAttribute ("value", "nan"); },
        [] (juce::XmlElement& ab)
        { ab.getChildElement (1)->getChildElement (0)->setAttribute ("value", "7"); },
        [] (juce::XmlElement& ab)
        { ab.getChildElement (1)->getChildElement (0)->setAttribute ("id", "padLevel1"); },
        [] (juce::XmlElement& ab)
        { ab.getChildElement (1)->getChildElement (0)->setAttribute ("id", "nope"); },
        [] (juce::XmlElement& ab) { ab.removeChildElement (ab.getChildElement (1), true); },
        [] (juce::XmlElement& ab) { ab.getChildElement (1)->deleteAllChildElements(); },
    };
    for (size_t i = 0; i < breakages.size(); ++i)
    {
        SCOPED_TRACE (i);
        // Each breakage works on a fresh copy, so they never pile up.
        auto copy = std::make_unique<juce::XmlElement> (*xml);
        breakages[i](*copy->getChildByName ("AB"));
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*copy, state);

        VelmoraProcessor reopened;
        reopened.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_FALSE (reopened.isSlotUsed (0));
        EXPECT_FALSE (reopened.isSlotUsed (1));
        EXPECT_EQ (reopened.getActiveSlot(), 0);
        auto* cutoff = reopened.parameters.getParameter ("cutoff");
        // The sound in use keeps its cutoff of 333, within half a unit.
        EXPECT_NEAR (cutoff->convertFrom0to1 (cutoff->getValue()), 333.0f, 0.5f)
            << "the sound in use is kept";
    }

    // An instance that never used B saves no slots: its state is as it always was.
    VelmoraProcessor plain;
    // Slots are written only by an instance that used them.
    juce::MemoryBlock state;
    plain.getStateInformation (state);
    EXPECT_EQ (juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize())
                   ->getChildByName ("AB"),
               nullptr);
}

// A new instance reports the name Init with no category, preset index -1, program 0 and an empty
// history.
TEST_F (SoundHistory, AFreshInstanceIsInitUntilItsSoundChanges)
{
    VelmoraProcessor fresh;
    EXPECT_EQ (fresh.getPresetNameAndCategory().first, "Init");
    EXPECT_EQ (fresh.getPresetNameAndCategory().second, "");
    EXPECT_EQ (fresh.presetIndex.load(), -1);
    EXPECT_EQ (fresh.getCurrentProgram(), 0);
    EXPECT_FALSE (fresh.soundDiffersFromItsPreset());
    EXPECT_FALSE (fresh.history.canUndo());

    auto* cutoff = fresh.parameters.getParameter ("cutoff");
    // Even a change without a gesture marks the sound as differing from its preset.
    cutoff->setValueNotifyingHost (0.1f);
    EXPECT_TRUE (fresh.soundDiffersFromItsPreset());
    // Loading a preset makes the sound match it again, until the next change.
    fresh.loadPreset (3, false);
    EXPECT_FALSE (fresh.soundDiffersFromItsPreset());
    cutoff->setValueNotifyingHost (0.9f);
    EXPECT_TRUE (fresh.soundDiffersFromItsPreset());
}

TEST_F (SoundHistory, TheHistoryIsBounded)
{
    // Cutoff and resonance alternate, so no two steps in a row merge. That makes 150 steps, of
    // which only the newest 100 remain.
    for (int i = 0; i < 150; ++i)
        gesture (i % 2 == 0 ? "cutoff" : "resonance", i % 2 == 0 ? 100.0f + (float) i : (float) i / 150.0f);
    EXPECT_EQ (processor.history.numUndoSteps(), 100u);
    // bytes is the memory the history reports holding, printed for information.
    const auto full = processor.history.bytes();
    std::cout << "[ history  ] 100 knob steps weigh " << full / 1024
              << " KB beside the samples on the pads\n";
    // The history must stay under 32 MiB.
    EXPECT_LT (full, (size_t) 32 * 1024 * 1024);

    // Samples kept only for undo count too: many loads drop the oldest steps, never the memory bound.
    for (int i = 0; i < 40; ++i)
    {
        // Each round loads a kit and sets one built-in pad sound inside one step, so samples are
        // held for undo.
        processor.beginStep();
        processor.drums.loadKit (i % 3);
        processor.drums.setBuiltinSound (i % 16, (i / 3) % 3, (i * 5) % 16);
        processor.endStep ("kit");
    }
    EXPECT_LE (processor.history.bytes(), (size_t) 32 * 1024 * 1024);
}
