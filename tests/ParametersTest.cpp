/*
 * Checks the plug-in's parameter layout as the host sees it. It covers the order and IDs of the
 * synth parameters, the defaults of a new instance, where skewed ranges put their midpoint, how
 * values turn into text, and how typed text turns back into values. Each test walks a table of
 * rows against the fixture's own processor. The param and plain helpers look parameters up by ID
 * and turn the stored normalised value back into the parameter's own units.
 */
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// gtest builds a new fixture for each TEST_F, so every test starts from an untouched processor at
// its defaults.
struct ParametersTest : ::testing::Test
{
    VelmoraProcessor processor;

    // The EXPECT tags any lookup failure with the ID, so a mistyped row in a table can be told
    // apart from the others.
    juce::RangedAudioParameter& param (const juce::String& id)
    {
        auto* p = processor.parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // getValue is normalised to 0..1, and convertFrom0to1 maps it back through the parameter's
    // range. For example, the cutoff default comes back as 6000.
    float plain (const juce::String& id) { return param (id).convertFrom0to1 (param (id).getValue()); }
};
} // namespace

TEST_F (ParametersTest, SynthParametersComeFirstInTableOrder)
{
    // getParameters returns every parameter. Only the first 47 are checked against the list, so
    // more parameters may follow the synth ones, as the ASSERT_GE allows.
    const auto& params = processor.getParameters();
    const juce::StringArray expected{
        "osc1Wave",   "osc1Semi",   "osc1Detune", "osc1Level",    "osc2Wave",  "osc2Semi",   "osc2Detune",
        "osc2Level",  "osc3Wave",   "osc3Semi",   "osc3Detune",   "osc3Level", "osc4Wave",   "osc4Semi",
        "osc4Detune", "osc4Level",  "unison",     "unisonDetune", "glide",     "mono",       "velocity",
        "noise",      "spread",     "cutoff",     "resonance",    "filterEnv", "drive",      "fAttack",
        "fDecay",     "fSustain",   "fRelease",   "attack",       "decay",     "sustain",    "release",
        "lfoRate",    "lfoCutoff",  "lfoPitch",   "arpMode",      "arpRate",   "arpOctaves", "arpGate",
        "arpSwing",   "seqPattern", "chorus",     "reverb",       "volume"
    };
    ASSERT_GE (params.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
    {
        // getParameters hands out the base parameter type, and the ID and version hint live on
        // AudioProcessorParameterWithID, so each entry is cast first.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, expected[i]) << "position " << i;
        EXPECT_EQ (withId->getVersionHint(), 1);
    }
}

TEST_F (ParametersTest, NewInstanceHasTheDefaults)
{
    // Plain values in each parameter's units. Choice parameters are given as indices, so osc4Wave
    // 2 is the choice shown as "Square" below.
    const std::pair<const char*, float> defaults[] = {
        { "osc1Wave", 1 },     { "osc1Level", 0.8f }, { "osc2Detune", 7 },       { "osc2Level", 0.6f },
        { "osc3Semi", -12 },   { "osc3Detune", -7 },  { "osc3Level", 0 },        { "osc4Wave", 2 },
        { "osc4Semi", 12 },    { "unison", 1 },       { "unisonDetune", 0.25f }, { "glide", 0 },
        { "mono", 0 },         { "velocity", 0.6f },  { "spread", 0.5f },        { "cutoff", 6000 },
        { "resonance", 0.2f }, { "filterEnv", 0.2f }, { "fAttack", 0.005f },     { "fDecay", 0.4f },
        { "fSustain", 0.3f },  { "attack", 0.005f },  { "decay", 0.3f },         { "sustain", 0.8f },
        { "release", 0.3f },   { "lfoRate", 5 },      { "arpMode", 0 },          { "arpRate", 3 },
        { "arpOctaves", 1 },   { "arpGate", 0.6f },   { "seqPattern", 0 },       { "chorus", 0.2f },
        { "reverb", 0.15f },   { "volume", -6 },
    };
    for (const auto& [id, value] : defaults)
        EXPECT_NEAR (plain (id), value, 1e-4f * std::max (1.0f, std::abs (value))) << id;
    EXPECT_EQ (param ("osc4Wave").getCurrentValueAsText(), "Square");
}

TEST_F (ParametersTest, SkewedRangesPutTheCentreAtHalfway)
{
    // For a skewed range, normalised 0.5 maps to a chosen centre instead of the arithmetic middle.
    // For example, cutoff at halfway must read 1000.
    const std::pair<const char*, float> centres[] = { { "cutoff", 1000 },  { "glide", 0.25f },
                                                      { "attack", 0.3f },  { "fDecay", 0.3f },
                                                      { "release", 0.3f }, { "lfoRate", 3 } };
    for (const auto& [id, centre] : centres)
        EXPECT_NEAR (param (id).convertFrom0to1 (0.5f), centre, centre * 1e-4f) << id;

    // Resonance is the unskewed control case: its halfway point is exactly 0.5.
    EXPECT_NEAR (param ("resonance").convertFrom0to1 (0.5f), 0.5f, 1e-6f);
}

TEST_F (ParametersTest, ValuesShowAsTextInTheirUnits)
{
    const std::tuple<const char*, float, const char*> cases[] = {
        { "cutoff", 6000, "6.0 kHz" },  { "cutoff", 440, "440 Hz" },   { "cutoff", 20, "20.0 Hz" },
        { "attack", 0.005f, "5 ms" },   { "attack", 1.5f, "1.50 s" },  { "volume", -6, "-6.0 dB" },
        { "osc2Detune", 7, "+7 ct" },   { "osc2Detune", -7, "-7 ct" }, { "filterEnv", 0.2f, "+20%" },
        { "filterEnv", -0.3f, "-30%" }, { "sustain", 0.8f, "80%" },    { "lfoPitch", 0.5f, "0.50 st" },
        { "osc3Semi", 12, "+12 st" },   { "osc3Semi", -12, "-12 st" }, { "osc3Semi", 0, "0 st" },
        { "unison", 7, "7x" },          { "arpOctaves", 1, "1 oct" },  { "arpOctaves", 2, "2 octs" },
    };
    for (const auto& [id, value, text] : cases)
    {
        auto& p = param (id);
        // getText takes a normalised value, so each plain value is converted with convertTo0to1
        // first. The 64 is the longest text allowed.
        EXPECT_EQ (p.getText (p.convertTo0to1 (value), 64), juce::String (text)) << id << " " << value;
    }
}

TEST_F (ParametersTest, TypedTextBecomesValues)
{
    // Rows cover units and suffixes, clamping ("99999" gives 20000, "30" semitones gives 24),
    // empty text giving the minimum cutoff of 20, and text that is no number at all ("wet" gives
    // 0).
    const std::tuple<const char*, const char*, float> cases[] = {
        { "cutoff", "2k", 2000 },
        { "cutoff", "1.5 kHz", 1500 },
        { "attack", "250 ms", 0.25f },
        { "resonance", "20", 0.2f },
        { "resonance", "50%", 0.5f },
        { "resonance", "0.5", 0.5f },
        { "filterEnv", "-30", -0.3f },
        { "drive", "0.3", 0.3f },
        { "cutoff", "99999", 20000 },
        { "cutoff", "", 20 },
        { "osc2Semi", "+12 st", 12 },
        { "osc2Semi", "-7", -7 },
        { "osc2Semi", "30", 24 },
        { "unison", "3", 3 },
        // Percent boxes: whole numbers and "%" are percent, a decimal below 1 is a fraction.
        { "chorus", "1", 0.01f },
        { "chorus", "1%", 0.01f },
        { "chorus", "0.5", 0.5f },
        { "chorus", "5", 0.05f },
        { "chorus", "20", 0.2f },
        { "chorus", "100", 1.0f },
        { "chorus", "150", 1.0f },
        { "chorus", "1.5", 0.015f },
        { "chorus", "wet", 0.0f },
        { "reverb", "1", 0.01f },
        { "reverb", "0.25", 0.25f },
        { "reverb", "100%", 1.0f },
        { "filterEnv", "-1", -0.01f },
        { "filterEnv", "-0.5", -0.5f },
        { "filterEnv", "-100", -1.0f },
    };
    for (const auto& [id, text, value] : cases)
    {
        auto& p = param (id);
        // getValueForText returns a normalised value, which is mapped back to plain units. The
        // added 1e-6 keeps a nonzero tolerance for rows that expect 0.
        EXPECT_NEAR (p.convertFrom0to1 (p.getValueForText (text)), value, std::abs (value) * 1e-4f + 1e-6f)
            << id << " '" << text << "'";
    }
}
