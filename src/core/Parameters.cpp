/*
 * Builds the synth's host parameter layout and the lookups that go with it. addSynthParameters
 * appends 47 parameters through small helpers that set each one's range, skew, and display and
 * parsing text from paramtext. synthParameterIds repeats the same IDs in the same order by hand,
 * so the two lists must change together. The expression depths are added separately, and
 * isSoundParameter sorts IDs by prefix alone. Once the state holds both groups,
 * SynthPointers::cache fetches each parameter's atomic value so the audio thread can read it
 * without locking.
 */
#include "core/Parameters.h"

#include "core/ParameterText.h"

#include <cmath>

namespace params
{
// A choice parameter's value is an index into one of these lists, so reordering or inserting
// entries changes what a stored index selects.
const juce::StringArray waveNames{ "Sine", "Saw", "Square", "Triangle" };
const juce::StringArray modeNames{ "Off", "Up", "Down", "Up-Down", "Random", "Chord", "Sequence" };
const juce::StringArray rateNames{ "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32" };
const juce::StringArray patternNames{ "Pulse",   "Octave Jump", "Minor Run", "Techno Stab",
                                      "Offbeat", "Broken",      "Rise",      "Trance Gate" };

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// Every parameter gets version hint 1.
juce::ParameterID pid (const juce::String& id)
{
    return juce::ParameterID (id, 1);
}

// With a positive centre, the skew puts that value at the midpoint of the normalised range. A
// proportion p maps to min + (max - min) * p^(1/skew), so skew = log 0.5 / log ((centre - min) /
// (max - min)). For glide, 0 to 2 s with centre 0.25, the ratio is 0.125 = 0.5^3, so the skew is
// 1/3. For cutoff, 20 to 20000 Hz with centre 1000, the skew is about 0.23. A centre of 0 leaves
// the range linear.
void addFloat (Layout& layout, const juce::String& id, const juce::String& name, float min, float max,
               float def, const juce::String& unit, float centre = 0.0f)
{
    // An interval of 0 makes the range continuous, with no snapping.
    juce::NormalisableRange<float> range (min, max, 0.0f, 1.0f);
    if (centre > 0.0f)
        range.skew = (float) (std::log (0.5) / std::log ((double) (centre - min) / (double) (max - min)));

    // A negative minimum marks the parameter as bipolar, which only makes floatToText prefix
    // positive percentages with '+': filterEnv at 0.2 shows "+20%". Volume is also bipolar, but
    // its "dB" unit ignores the flag.
    const bool bipolar = min < 0.0f;
    // The same unit text is the label and chooses both the display and the parsing rule, so shown
    // text reads back, e.g. "6.0 kHz" parses to 6000.
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel (unit)
                          .withStringFromValueFunction ([unit, bipolar] (float v, int)
                                                        { return paramtext::floatToText (v, unit, bipolar); })
                          .withValueFromStringFunction ([unit] (const juce::String& text)
                                                        { return paramtext::textToFloat (text, unit); });

    layout.add (std::make_unique<juce::AudioParameterFloat> (pid (id), name, range, def, attributes));
}

// The display comes from the given formatter. Typed text is trimmed and a leading '+' is dropped
// before the integer is read, so "+12 st" gives 12.
void addInt (Layout& layout, const juce::String& id, const juce::String& name, int min, int max, int def,
             juce::String (*text) (int))
{
    // The framework's own parsing reads "+12 st", the text shown for an upward offset, as 0.
    auto attributes =
        juce::AudioParameterIntAttributes()
            .withStringFromValueFunction ([text] (int v, int) { return text (v); })
            .withValueFromStringFunction ([] (const juce::String& typed)
                                          { return typed.trim().trimCharactersAtStart ("+").getIntValue(); });
    layout.add (std::make_unique<juce::AudioParameterInt> (pid (id), name, min, max, def, attributes));
}

void addChoice (Layout& layout, const juce::String& id, const juce::String& name,
                const juce::StringArray& choices, int def)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (pid (id), name, choices, def));
}

// wave is an index into waveNames, semi is in semitones, detune in cents and level from 0 to 1.
struct OscDefaults
{
    int wave;
    int semi;
    float detune;
    float level;
};

// Oscillators 1 and 2 start as saws 7 cents apart and audible. Oscillator 3 (an octave down) and
// oscillator 4 (a square an octave up) start at level 0.
constexpr OscDefaults oscDefaults[4] = {
    { 1, 0, 0.0f, 0.8f }, { 1, 0, 7.0f, 0.6f }, { 1, -12, -7.0f, 0.0f }, { 2, 12, 0.0f, 0.0f }
};
} // namespace

void addSynthParameters (Layout& layout)
{
    for (int n = 1; n <= 4; ++n)
    {
        const auto& d = oscDefaults[n - 1];
        // IDs are built as "osc" plus the number plus a suffix, e.g. "osc3Detune", which is the
        // form cache and synthParameterIds build as well.
        const auto id = "osc" + juce::String (n);
        const auto name = "Osc " + juce::String (n);
        addChoice (layout, id + "Wave", name + " Wave", waveNames, d.wave);
        addInt (layout, id + "Semi", name + " Semitones", -24, 24, d.semi, paramtext::semitoneText);
        addFloat (layout, id + "Detune", name + " Detune", -50.0f, 50.0f, d.detune, "ct");
        addFloat (layout, id + "Level", name + " Level", 0.0f, 1.0f, d.level, {});
    }

    addInt (layout, "unison", "Unison", 1, 7, 1, paramtext::unisonText);
    addFloat (layout, "unisonDetune", "Unison Detune", 0.0f, 1.0f, 0.25f, {});
    addFloat (layout, "glide", "Glide", 0.0f, 2.0f, 0.0f, "s", 0.25f);
    layout.add (std::make_unique<juce::AudioParameterBool> (pid ("mono"), "Mono", false));
    addFloat (layout, "velocity", "Velocity", 0.0f, 1.0f, 0.6f, {});
    addFloat (layout, "noise", "Noise", 0.0f, 1.0f, 0.0f, {});
    addFloat (layout, "spread", "Stereo Spread", 0.0f, 1.0f, 0.5f, {});
    addFloat (layout, "cutoff", "Cutoff", 20.0f, 20000.0f, 6000.0f, "Hz", 1000.0f);
    addFloat (layout, "resonance", "Resonance", 0.0f, 1.0f, 0.2f, {});
    addFloat (layout, "filterEnv", "Filter Env", -1.0f, 1.0f, 0.2f, {});
    addFloat (layout, "drive", "Drive", 0.0f, 1.0f, 0.0f, {});
    // Envelope times start at 1 ms rather than 0, and the skew puts 0.3 s at mid-travel.
    addFloat (layout, "fAttack", "Filter Attack", 0.001f, 5.0f, 0.005f, "s", 0.3f);
    addFloat (layout, "fDecay", "Filter Decay", 0.001f, 5.0f, 0.4f, "s", 0.3f);
    addFloat (layout, "fSustain", "Filter Sustain", 0.0f, 1.0f, 0.3f, {});
    addFloat (layout, "fRelease", "Filter Release", 0.001f, 5.0f, 0.4f, "s", 0.3f);
    addFloat (layout, "attack", "Attack", 0.001f, 5.0f, 0.005f, "s", 0.3f);
    addFloat (layout, "decay", "Decay", 0.001f, 5.0f, 0.3f, "s", 0.3f);
    addFloat (layout, "sustain", "Sustain", 0.0f, 1.0f, 0.8f, {});
    addFloat (layout, "release", "Release", 0.001f, 5.0f, 0.3f, "s", 0.3f);
    addFloat (layout, "lfoRate", "LFO Rate", 0.05f, 20.0f, 5.0f, "Hz", 3.0f);
    addFloat (layout, "lfoCutoff", "LFO > Cutoff", 0.0f, 1.0f, 0.0f, {});
    // The "st" unit only changes the text: 0.5 shows as "0.50 st".
    addFloat (layout, "lfoPitch", "LFO > Pitch", 0.0f, 1.0f, 0.0f, "st");
    addChoice (layout, "arpMode", "Arp Mode", modeNames, 0);
    // Default index 3 is "1/16" in rateNames.
    addChoice (layout, "arpRate", "Arp Rate", rateNames, 3);
    // octaveText shows "1 oct" for one and "2 octs" and so on for more.
    addInt (layout, "arpOctaves", "Arp Octaves", 1, 4, 1, paramtext::octaveText);
    addFloat (layout, "arpGate", "Arp Gate", 0.05f, 1.0f, 0.6f, {});
    addFloat (layout, "arpSwing", "Arp Swing", 0.0f, 1.0f, 0.0f, {});
    addChoice (layout, "seqPattern", "Seq Pattern", patternNames, 0);
    addFloat (layout, "chorus", "Chorus", 0.0f, 1.0f, 0.2f, {});
    addFloat (layout, "reverb", "Reverb", 0.0f, 1.0f, 0.15f, {});
    addFloat (layout, "volume", "Volume", -48.0f, 6.0f, -6.0f, "dB");
}

// Built once on first call as a function-local static and returned by reference. The 16 oscillator
// IDs from the loop plus the 31 listed here make the 47 of numSynthParameters.
const juce::StringArray& synthParameterIds()
{
    static const juce::StringArray ids = []
    {
        juce::StringArray result;
        for (int n = 1; n <= 4; ++n)
            for (auto* suffix : { "Wave", "Semi", "Detune", "Level" })
                result.add ("osc" + juce::String (n) + suffix);
        result.addArray (juce::StringArray{
            "unison",   "unisonDetune", "glide",     "mono",       "velocity", "noise",    "spread",
            "cutoff",   "resonance",    "filterEnv", "drive",      "fAttack",  "fDecay",   "fSustain",
            "fRelease", "attack",       "decay",     "sustain",    "release",  "lfoRate",  "lfoCutoff",
            "lfoPitch", "arpMode",      "arpRate",   "arpOctaves", "arpGate",  "arpSwing", "seqPattern",
            "chorus",   "reverb",       "volume" });
        return result;
    }();
    return ids;
}

// Their IDs all start with "mpe", which is what isSoundParameter uses to leave them out.
void addExpressionParameters (Layout& layout)
{
    addFloat (layout, "mpePressureLevel", "MPE Pressure > Level", 0.0f, 1.0f, 0.5f, {});
    addFloat (layout, "mpePressureCutoff", "MPE Pressure > Cutoff", 0.0f, 1.0f, 0.25f, {});
    addFloat (layout, "mpeSlideCutoff", "MPE Slide > Cutoff", 0.0f, 1.0f, 0.5f, {});
}

const juce::StringArray& expressionParameterIds()
{
    static const juce::StringArray ids{ "mpePressureLevel", "mpePressureCutoff", "mpeSlideCutoff" };
    return ids;
}

// The test is by prefix only: IDs starting with "pad", "drum" or "mpe" are excluded, and anything
// else, an unknown ID included, counts as a sound parameter.
bool isSoundParameter (const juce::String& parameterId)
{
    return ! parameterId.startsWith ("pad") && ! parameterId.startsWith ("drum") &&
           ! parameterId.startsWith ("mpe");
}

// getRawParameterValue gives nullptr for an ID the state lacks, and load() then reads 0. So this
// must run after both the synth and the expression parameters are in the state, and an ID renamed
// in the layout must be renamed here too.
void SynthPointers::cache (juce::AudioProcessorValueTreeState& state)
{
    auto get = [&state] (const juce::String& id) { return state.getRawParameterValue (id); };

    for (int n = 1; n <= 4; ++n)
    {
        const auto id = "osc" + juce::String (n);
        // n runs from 1, while osc[] is indexed from 0.
        auto& o = osc[(size_t) n - 1];
        o.wave = get (id + "Wave");
        o.semi = get (id + "Semi");
        o.detune = get (id + "Detune");
        o.level = get (id + "Level");
    }

    unison = get ("unison");
    unisonDetune = get ("unisonDetune");
    glide = get ("glide");
    mono = get ("mono");
    velocity = get ("velocity");
    noise = get ("noise");
    spread = get ("spread");
    cutoff = get ("cutoff");
    resonance = get ("resonance");
    filterEnv = get ("filterEnv");
    drive = get ("drive");
    fAttack = get ("fAttack");
    fDecay = get ("fDecay");
    fSustain = get ("fSustain");
    fRelease = get ("fRelease");
    attack = get ("attack");
    decay = get ("decay");
    sustain = get ("sustain");
    release = get ("release");
    lfoRate = get ("lfoRate");
    lfoCutoff = get ("lfoCutoff");
    lfoPitch = get ("lfoPitch");
    chorus = get ("chorus");
    reverb = get ("reverb");
    volume = get ("volume");
    // Choice and integer parameters are stored as floats as well; loadInt truncates them to an
    // index or a count.
    arpMode = get ("arpMode");
    arpRate = get ("arpRate");
    arpOctaves = get ("arpOctaves");
    arpGate = get ("arpGate");
    arpSwing = get ("arpSwing");
    seqPattern = get ("seqPattern");
    mpePressureLevel = get ("mpePressureLevel");
    mpePressureCutoff = get ("mpePressureCutoff");
    mpeSlideCutoff = get ("mpeSlideCutoff");
}
} // namespace params
