// MIDI learn: a learned controller moves its parameter over the whole range from the audio thread,
// the host hears of it, the controller stops reaching the synth, and mappings live in the state.
#include "PluginStateTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/AudioAnalysis.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace statetest;

namespace
{
/** Counts the host notifications of each parameter. */
struct HostEar : juce::AudioProcessorListener
{
    // Each notification bumps the count under the parameter's index; the value passed in is
    // ignored, because the tests only ask how many times the host was told.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        // std::map's operator[] starts an unseen index at zero, so the first notification of a
        // parameter yields 1.
        ++changes[index];
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    // Keyed by parameter index. heard() reads it through operator[], so a parameter never notified
    // reads 0 and is added to the map.
    std::map<int, int> changes;
};

struct MidiLearnTest : ::testing::Test
{
    // The listener is added before any test body runs. The destructor body runs before the members
    // are destroyed, so it is removed while both h and ear still exist.
    MidiLearnTest() { h.processor.addListener (&ear); }
    ~MidiLearnTest() override { h.processor.removeListener (&ear); }

    juce::RangedAudioParameter& param (const juce::String& id)
    {
        return *h.processor.parameters.getParameter (id);
    }
    // Reads the atomic value the engine reads, in plain units. getValue() instead gives the
    // normalised value the host sees, so tests compare this one against convertFrom0to1(...).
    float live (const juce::String& id) { return h.processor.parameters.getRawParameterValue (id)->load(); }
    // Looks the parameter up by ID, then reads ear's count at that parameter's index.
    int heard (const juce::String& id) { return ear.changes[param (id).getParameterIndex()]; }
    MidiLearn& learn() { return h.processor.midiLearn; }

    /** One block carrying a controller message. */
    void sendCC (int channel, int controller, int value)
    {
        // The controller sits at sample 10 of a single block of h.blockSize samples, so one render
        // handles it entirely on the audio path.
        juce::MidiBuffer events;
        events.addEvent (juce::MidiMessage::controllerEvent (channel, controller, value), 10);
        h.render (h.blockSize, events);
    }

    ProcessorHarness h;
    HostEar ear;
};
} // namespace

TEST_F (MidiLearnTest, ALearnedControllerCoversTheWholeRangeAndTheHostHearsIt)
{
    struct Case
    {
        const char* id;
        int controller, channel, value;
        const char* text; // the parameter's value text after the move
    };
    // Channels differ from case to case (3, 16, 1, 2) and learning binds all of them alike. The
    // discrete rows pin the bucket edges: for osc1Wave, 31 is still Sine and 32 is already Saw.
    // For mono, 63 is Off and 64 is On.
    const Case cases[] = {
        { "cutoff", 74, 3, 0, nullptr },
        { "cutoff", 74, 3, 127, nullptr },
        { "osc1Wave", 20, 1, 0, "Sine" },
        { "osc1Wave", 20, 16, 31, "Sine" },
        { "osc1Wave", 20, 1, 32, "Saw" },
        { "osc1Wave", 20, 1, 64, "Square" },
        { "osc1Wave", 20, 1, 127, "Triangle" },
        { "mono", 80, 2, 63, "Off" },
        { "mono", 80, 2, 64, "On" },
        { "arpOctaves", 1, 1, 0, "1 oct" },
        { "arpOctaves", 1, 1, 31, "1 oct" },
        { "arpOctaves", 1, 1, 32, "2 octs" },
        { "arpOctaves", 1, 1, 64, "3 octs" },
        { "arpOctaves", 1, 1, 127, "4 octs" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " CC " + juce::String (c.value));
        // Clearing first stops the previous row's mapping from leaking in; several rows reuse
        // controller 20 or 1 for the same parameter.
        learn().clearAll();
        learn().learn (param (c.id));
        EXPECT_TRUE (learn().isLearning (param (c.id)));

        const int before = heard (c.id);
        // The first learnable controller after learn() binds to the armed parameter and ends
        // learning, so the next two checks hold after a single block.
        sendCC (c.channel, c.controller, c.value);
        EXPECT_EQ (learn().controllerFor (param (c.id)), c.controller);
        EXPECT_FALSE (learn().isLearningAny());

        // The engine's value moves in the block; the host hears of it when the message thread flushes.
        const float expectedPlain =
            param (c.id).convertFrom0to1 (MidiLearn::normalisedFor (param (c.id), c.value));
        EXPECT_FLOAT_EQ (live (c.id), expectedPlain);
        // Inside the block only the engine value moves; the host count is unchanged until flush()
        // runs.
        EXPECT_EQ (heard (c.id), before);
        learn().flush();
        EXPECT_EQ (heard (c.id), before + 1);
        // A second flush with no new controller movement must not notify again.
        learn().flush();
        EXPECT_EQ (heard (c.id), before + 1) << "nothing new, nothing told";

        if (c.text != nullptr)
            EXPECT_EQ (param (c.id).getCurrentValueAsText(), c.text);
        else
            EXPECT_FLOAT_EQ (param (c.id).getValue(), c.value == 0 ? 0.0f : 1.0f);
    }

    // A continuous parameter takes value / 127 of its normalised range, and the engine's value
    // stays put when the host is told.
    learn().assign ("reverb", 91);
    // With value 64 the normalised target is 64 / 127 ≈ 0.5039. The flush must report exactly that
    // and leave the engine's plain value bit-identical.
    sendCC (1, 91, 64);
    const float engine = live ("reverb");
    learn().flush();
    EXPECT_NEAR (param ("reverb").getValue(), 64.0f / 127.0f, 1.0e-6f);
    EXPECT_EQ (live ("reverb"), engine);

    // A value set after the controller's (a preset, an undo, the host) is not undone by the flush.
    sendCC (1, 91, 127);
    // The controller's 127 is still pending when the host writes 0.25. The later flush must not
    // replace the newer value with the controller's.
    param ("reverb").setValueNotifyingHost (0.25f);
    learn().flush();
    EXPECT_FLOAT_EQ (param ("reverb").getValue(), 0.25f);
    EXPECT_FLOAT_EQ (live ("reverb"), param ("reverb").convertFrom0to1 (0.25f));
}

TEST_F (MidiLearnTest, WithMpeOnlyTheMasterChannelsControllersAreLearned)
{
    // Set directly, before learning starts, so the very next block treats channel 1 as master and
    // the others as member channels.
    h.processor.mpeEnabled = true;
    learn().learn (param ("cutoff"));
    // Controller 74 on a member channel is per-note slide, so learning stays armed.
    sendCC (3, 74, 10); // a note's slide
    EXPECT_TRUE (learn().isLearning (param ("cutoff")));
    sendCC (1, 74, 127);
    EXPECT_EQ (learn().controllerFor (param ("cutoff")), 74);

    // Slide on a member channel still belongs to its note; the master channel's moves the knob.
    sendCC (2, 74, 0);
    EXPECT_EQ (live ("cutoff"), param ("cutoff").convertFrom0to1 (1.0f));
    sendCC (1, 74, 0);
    EXPECT_EQ (live ("cutoff"), param ("cutoff").convertFrom0to1 (0.0f));
}

TEST_F (MidiLearnTest, ExcludedControllersAreNeverLearnedAndPassThrough)
{
    learn().learn (param ("cutoff"));
    // In MIDI's standard assignments these are bank select (0, 32), data entry (6, 38), the pedal
    // and switch range 64–69, the NRPN/RPN selectors 98–101 and channel-mode messages 120, 121,
    // 123 and 127. None of them may complete learning or be assigned.
    for (int cc : { 0, 6, 32, 38, 64, 65, 66, 67, 68, 69, 98, 99, 100, 101, 120, 121, 123, 127 })
    {
        sendCC (1, cc, 100);
        EXPECT_TRUE (learn().isLearning (param ("cutoff"))) << "CC " << cc;
        EXPECT_FALSE (learn().assign ("cutoff", cc)) << "CC " << cc;
    }
    EXPECT_EQ (learn().controllerFor (param ("cutoff")), MidiLearn::none);

    sendCC (1, 2, 100);
    EXPECT_EQ (learn().controllerFor (param ("cutoff")), 2);
    EXPECT_FALSE (learn().assign ("noSuchParameter", 3));
}

TEST_F (MidiLearnTest, OneControllerMovesSeveralControlsUntilForgotten)
{
    // ASSERT rather than EXPECT: without both mappings the checks below would test nothing.
    ASSERT_TRUE (learn().assign ("cutoff", 21));
    ASSERT_TRUE (learn().assign ("resonance", 21));
    sendCC (5, 21, 127);
    EXPECT_EQ (live ("cutoff"), param ("cutoff").convertFrom0to1 (1.0f));
    EXPECT_EQ (live ("resonance"), param ("resonance").convertFrom0to1 (1.0f));

    // Forgetting cutoff leaves controller 21 bound to resonance alone, so the following 0 moves
    // only resonance.
    learn().forget (param ("cutoff"));
    sendCC (5, 21, 0);
    EXPECT_EQ (live ("cutoff"), param ("cutoff").convertFrom0to1 (1.0f)) << "forgotten: left alone";
    EXPECT_EQ (live ("resonance"), param ("resonance").convertFrom0to1 (0.0f));

    // A control learns anew: its old controller lets go of it.
    learn().learn (param ("resonance"));
    sendCC (5, 22, 127);
    EXPECT_EQ (learn().controllerFor (param ("resonance")), 22);
    sendCC (5, 21, 0);
    EXPECT_EQ (live ("resonance"), param ("resonance").convertFrom0to1 (1.0f));

    learn().clearAll();
    EXPECT_TRUE (learn().getMappings().empty());
}

TEST_F (MidiLearnTest, ALearnedModWheelNoLongerReachesTheSynth)
{
    h.usePlainSine();
    // The spread of the played pitch, in cents, over a second of full mod wheel.
    const auto vibratoCents = [this]
    {
        juce::MidiBuffer on;
        // Key 69 (440 Hz) with the wheel at full from sample 1, for one second at 48 kHz. The
        // first 4800 samples are left out of the measurement.
        on.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
        on.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 1);
        const auto out = h.render (48000, on);
        const auto f = analysis::cycleFrequencies (out, 0, 4800, 48000 - 4800, h.sampleRate);
        // Releasing the note and returning the wheel to 0 makes the second call start from the
        // same state as the first.
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, 69), 0);
        off.addEvent (juce::MidiMessage::controllerEvent (1, 1, 0), 1);
        h.render (4800, off);
        const auto [lo, hi] = std::minmax_element (f.begin(), f.end());
        // Spread in cents is 1200·log2(hi/lo); for example hi/lo = 1.0175 gives about 30 cents.
        // Without measured cycles the result is 0.
        return f.empty() ? 0.0 : 1200.0 * std::log2 (*hi / *lo);
    };

    EXPECT_GT (vibratoCents(), 30.0) << "the wheel adds vibrato";
    learn().assign ("arpGate", 1);
    EXPECT_LT (vibratoCents(), 2.0) << "learned: the wheel moves the arp gate only";
    EXPECT_FLOAT_EQ (live ("arpGate"), param ("arpGate").convertFrom0to1 (0.0f));
}

TEST_F (MidiLearnTest, TheAudioThreadNeitherAllocatesNorWaits)
{
    learn().assign ("cutoff", 74);
    learn().assign ("osc1Wave", 75);
    learn().assign ("mono", 76);
    size_t allocations = 0;
    // Blocks cycle channels 1 to 16 and sweep values (i·7) mod 128, so mapped discrete, continuous
    // and boolean parameters all move, while notes start and stop.
    for (int i = 0; i < 300; ++i)
    {
        if (i == 150)
            learn().learn (param ("resonance")); // learning completes on the audio thread
        juce::MidiBuffer events;
        // Each controller lands at sample 5 + cc, so controller 1 (sample 6) comes first in the
        // block and 74–77 come later at 79–82.
        events.addEvent (juce::MidiMessage::noteOn (1, 48 + i % 24, (juce::uint8) 90), 0);
        for (int cc : { 74, 75, 76, 77, 1 })
            events.addEvent (juce::MidiMessage::controllerEvent (1 + i % 16, cc, (i * 7) % 128), 5 + cc);
        events.addEvent (juce::MidiMessage::noteOff (1, 48 + (i + 12) % 24), 300);
        // The buffer and the copied MIDI are built before the counter exists, so their allocations
        // are not counted.
        juce::AudioBuffer<float> buffer (2, h.blockSize);
        juce::MidiBuffer midi (events);
        const AllocationCounter counter;
        h.processor.processBlock (buffer, midi);
        // The first 20 blocks are left out as warm-up.
        allocations += i >= 20 ? counter.count() : 0; // after warm-up
    }
    EXPECT_EQ (allocations, 0u);
    // In block 150, controllers 74–76 are already mapped and controller 1 at sample 6 precedes 77,
    // so resonance takes 1.
    EXPECT_EQ (learn().controllerFor (param ("resonance")), 1) << "the block's first free controller";
}

//==============================================================================
struct MidiLearnStateTest : StateFixture
{
    VelmoraProcessor source, target;
};

TEST_F (MidiLearnStateTest, MappingsAndMovedValuesRoundTripAndHostileOnesAreSkipped)
{
    // With nothing mapped, the saved state has no MIDI_LEARN element at all.
    EXPECT_EQ (unwrap (save (source))->getChildByName ("MIDI_LEARN"), nullptr);

    source.midiLearn.assign ("cutoff", 74);
    source.midiLearn.assign ("drumVolume", 7);
    // Moved by the controller and saved before the message thread told the host.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 0), 0);
    source.prepareToPlay (48000.0, 256);
    // processBlock is called without any flush, so the saved state must already carry cutoff's
    // plain value for controller value 0.
    source.processBlock (buffer, midi);
    const auto state = save (source);
    const auto xml = unwrap (state);
    ASSERT_NE (xml->getChildByName ("MIDI_LEARN"), nullptr);
    EXPECT_FLOAT_EQ ((float) xml->getChildByAttribute ("id", "cutoff")->getDoubleAttribute ("value"),
                     source.parameters.getParameter ("cutoff")->convertFrom0to1 (0.0f));

    // Forgotten before saving: the value the controller set stays.
    {
        VelmoraProcessor other;
        other.prepareToPlay (48000.0, 256);
        other.midiLearn.assign ("resonance", 71);
        juce::MidiBuffer cc;
        cc.addEvent (juce::MidiMessage::controllerEvent (1, 71, 127), 0);
        other.processBlock (buffer, cc);
        // Clearing after the move drops the MIDI_LEARN element but not the moved resonance value.
        other.midiLearn.clearAll();
        const auto forgotten = unwrap (save (other));
        EXPECT_EQ (forgotten->getChildByName ("MIDI_LEARN"), nullptr);
        EXPECT_FLOAT_EQ (
            (float) forgotten->getChildByAttribute ("id", "resonance")->getDoubleAttribute ("value"),
            other.parameters.getParameter ("resonance")->convertFrom0to1 (1.0f));
    }

    target.setStateInformation (state.getData(), (int) state.getSize());
    const auto mappings = target.midiLearn.getMappings();
    ASSERT_EQ (mappings.size(), 2u);
    // Mappings come back ordered by controller, 7 before 74, even though cutoff was assigned
    // first. Saving the target again must reproduce the state byte for byte.
    EXPECT_EQ (mappings[0].controller, 7);
    EXPECT_EQ (mappings[0].parameter->getParameterID(), "drumVolume");
    EXPECT_EQ (mappings[1].controller, 74);
    EXPECT_EQ (save (target), state);

    // Thousands of entries, most of them bad: only the sound ones are kept, the last one of a
    // parameter wins.
    const auto hostile =
        edited (state,
                [] (juce::XmlElement& root)
                {
                    auto* learned = root.getChildByName ("MIDI_LEARN");
                    for (int i = 0; i < 5000; ++i)
                    {
                        auto* cc = learned->createNewChildElement ("CC");
                        // Numbers run from -20 to 279, so many fall outside 0–127. Every third
                        // entry names resonance; the rest name parameters that do not exist.
                        cc->setAttribute ("number", juce::String (i % 300 - 20));
                        cc->setAttribute ("param", i % 3 == 0 ? "resonance" : "nope" + juce::String (i));
                    }
                    // These entries have malformed numbers and no param attribute. The OTHER
                    // element is not a CC element.
                    for (const char* number : { "x", "", "1e2", "0x10", "  " })
                        learned->createNewChildElement ("CC")->setAttribute ("number", number);
                    learned->createNewChildElement ("OTHER")->setAttribute ("param", "glide");
                });
    target.setStateInformation (hostile.getData(), (int) hostile.getSize());
    const auto kept = target.midiLearn.getMappings();
    ASSERT_EQ (kept.size(), 3u);
    // Only learnability is checked, not which of resonance's many entries won.
    const int resonanceCC = target.midiLearn.controllerFor (*target.parameters.getParameter ("resonance"));
    EXPECT_TRUE (MidiLearn::isLearnable (resonanceCC)) << resonanceCC;

    // A project saved without mappings leaves none.
    VelmoraProcessor plain;
    const auto plainState = save (plain);
    // Loading a state without MIDI_LEARN replaces the hostile mappings with none, and saving again
    // matches the plain state exactly.
    target.setStateInformation (plainState.getData(), (int) plainState.getSize());
    EXPECT_TRUE (target.midiLearn.getMappings().empty());
    EXPECT_EQ (save (target), plainState);
}
