// The factory library: names and order, the documented settings, and the sound-design rules each
// category keeps to.
#include "plugin/PluginProcessor.h"
#include "presets/Preset.h"
#include "presets/PresetTable.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// The seven categories in program order, each with its names in order. Position in this walk is
// the program number, so Pad starts at 35 and Instruments at 210. Built once, as a function-local
// static.
const std::vector<std::pair<const char*, std::vector<const char*>>>& expectedNames()
{
    static const std::vector<std::pair<const char*, std::vector<const char*>>> names{
        { "Bass", { "808 Sub",
                    "Reese Bass",
                    "Acid Bass",
                    "Wobble Bass",
                    "Pluck Bass",
                    "Sub Rumble",
                    "Long 808",
                    "Distorted 808",
                    "Square Sub",
                    "Rubber Bass",
                    "Funk Pluck Bass",
                    "Classic Mono Bass",
                    "Dark Reese",
                    "Neuro Bass",
                    "Growl Bass",
                    "Talking Bass",
                    "Synthwave Bass",
                    "Octave Bass",
                    "Rolling Trance Bass",
                    "Slow Wobble",
                    "Dubstep Yoi",
                    "Analog Mono",
                    "Soft Sine Bass",
                    "Acid Squelch",
                    "Acid Square",
                    "Plucky Sub",
                    "Wide Saw Bass",
                    "Fuzz Bass",
                    "Hoover Bass",
                    "Electro Bass",
                    "Deep House Bass",
                    "Garage Bass",
                    "Gliding Lead Bass",
                    "Trap Slide 808",
                    "Industrial Bass" } },
        { "Pad", { "Warm Pad",           "Dreamy Pad",          "Supersaw Pad",
                   "Choir Air",          "Glass Pad",           "Analog Warmth",
                   "Silk Strings Pad",   "Shimmer Pad",         "Dark Matter Pad",
                   "Lush Unison Pad",    "Vintage Poly Pad",    "Breathing Pad",
                   "Ethereal Choir",     "Sunrise Pad",         "Frozen Pad",
                   "Evolving Pad",       "Velvet Pad",          "Glassy Keys Pad",
                   "Orchestral Pad",     "Hollow Pad",          "Warm Fifths Pad",
                   "Ambient Wash",       "80s Synth Pad",       "Detuned Dream",
                   "Space Pad",          "Soft Organ Pad",      "Cinematic Swell",
                   "Lo-Fi Pad",          "Bright Supersaw Pad", "Muted Pad",
                   "Resonant Sweep Pad", "Choral Pad",          "Pulse Pad",
                   "Heavenly Pad",       "Minor Mood Pad" } },
        { "Arpeggio",
          { "Classic Up Arp", "Soft Pluck Arp", "Gated Chords",     "Random Bells",     "Octave Climber",
            "Bright Saw Arp", "Pluck Arp 1/8",  "Triplet Bells",    "Falling Arp",      "Up-Down Pluck",
            "Random Glass",   "Fast 1/32 Arp",  "Swing Arp",        "Octave Bounce",    "Chord Stab Arp",
            "Trance Arp",     "Synthwave Arp",  "Soft Mallet Arp",  "Retro Game Arp",   "Dreamy Arp",
            "Dark Arp",       "Acid Arp",       "Gated Supersaw",   "Plucked Harp Arp", "Bouncy Square Arp",
            "Lazy Swing Arp", "Crystal Arp",    "Minimal Blip Arp", "Wide Stereo Arp",  "Hypnotic Arp",
            "Cascade Arp",    "Funky Arp",      "Ambient Arp",      "Electro Arp",      "Rising Star Arp" } },
        { "Sequence", { "Techno Stab Seq", "Pulse Bass Seq",    "Offbeat House",     "Broken Glass Seq",
                        "Minor Run Seq",   "Berlin Pulse",      "Octave Disco",      "Minor Run Pluck",
                        "Techno Rumble",   "Offbeat Organ",     "Broken Keys",       "Rising Lead Seq",
                        "Trance Gate Pad", "Acid Line",         "Dub Techno Chord",  "Pulse Bass Drive",
                        "Offbeat Bass",    "Octave Bass Seq",   "Broken Bells",      "Gated Strings",
                        "Arcade Seq",      "Minimal Click Seq", "Rising Tension",    "Swing Pulse",
                        "Hypno Minor",     "Industrial Stab",   "Deep House Stab",   "Glitch Seq",
                        "Ambient Pulse",   "Trance Pluck Gate", "Electro Octaves",   "Dark Rise",
                        "Bubble Seq",      "Funk Offbeat",      "Cinematic Ostinato" } },
        { "SFX", { "Noise Riser",     "Downlifter",       "Laser Zap",     "Alarm Siren",   "Impact Hit",
                   "Noise Sweep Up",  "Noise Sweep Down", "Zap Down",      "Sci-Fi Warble", "Robot Voice",
                   "Wind Gust",       "Thunder Rumble",   "Explosion",     "UFO Hover",     "Radio Static",
                   "Heartbeat Thump", "Bubble Pop",       "Glitch Burst",  "Reverse Swell", "Metallic Hit",
                   "Laser Gun",       "Siren Wail",       "Alien Chatter", "Power Down",    "Supersaw Riser",
                   "Impact Boom",     "Snare Noise Hit",  "Click Tick",    "Ghost Whisper", "Water Drop",
                   "Engine Hum",      "Tension Drone",    "Bitcrush Blip", "Magic Sparkle", "Bass Drop" } },
        { "Soundscape", { "Deep Space Drone", "Ocean Air",       "Frozen Forest",    "Night City",
                          "Cathedral Haze",   "Arctic Wind",     "Desert Heat",      "Underwater",
                          "Galactic Drift",   "Rainforest Mist", "Haunted Halls",    "Morning Light",
                          "Dark Abyss",       "Celestial Choir", "Storm Front",      "Crystal Cave",
                          "Distant Planet",   "Ocean Floor",     "Night Forest",     "Time Stretch",
                          "Ancient Temple",   "Neon Rain",       "Solar Wind",       "Lost Signal",
                          "Glacier",          "Dream Sequence",  "Floating Islands", "Industrial Wasteland",
                          "Moon Base",        "Aurora",          "Subterranean",     "Wind Chimes",
                          "Twilight Haze",    "Cosmic Ocean",    "Eternal Drone" } },
        { "Instruments",
          { "Electric Piano",
            "Strings",
            "Brass Section",
            "Flute",
            "Organ",
            "Grand Piano Tone",
            "Felt Piano",
            "Harpsichord",
            "Clavinet",
            "Vibraphone",
            "Marimba",
            "Xylophone",
            "Music Box",
            "Celesta",
            "Church Organ",
            "Rock Organ",
            "Accordion",
            "Harmonica",
            "Clarinet",
            "Oboe",
            "Trumpet",
            "French Horn",
            "Saxophone",
            "Solo Violin",
            "Cello",
            "Pizzicato Strings",
            "Choir Aahs",
            "Pan Flute",
            "Recorder",
            "Acoustic Guitar",
            "Clean Electric Guitar",
            "Harp",
            "Steel Drum",
            "Kalimba",
            "Bass Guitar" } },
    };
    return names;
}

// Returns the first factory preset with this exact name. A missing name adds a non-fatal failure
// and returns a static empty Preset, so callers keep a valid reference and the test goes on.
const Preset& byName (const juce::String& name)
{
    for (const auto& p : factoryPresets())
        if (p.name == name)
            return p;
    // Default-constructed, so it has no values: find returns nullptr for every key and size checks
    // against it fail.
    static const Preset none;
    ADD_FAILURE() << "no factory preset " << name;
    return none;
}

// Expands "osc1=Saw,0,-6,0.9 cutoff=900 arpMode=Up" into the (ID, value) pairs the builder makes.
std::vector<std::pair<juce::String, juce::var>> expand (const char* settings)
{
    // Mirrors what the table builder stores, so a documented string can be compared entry by entry
    // with a loaded preset.
    std::vector<std::pair<juce::String, juce::var>> pairs;
    // Tokens split on spaces, with double quotes as quote characters, so arpMode="Techno Stab"
    // stays one token even with its space.
    for (const auto& token : juce::StringArray::fromTokens (settings, " ", "\""))
    {
        const auto key = token.upToFirstOccurrenceOf ("=", false, false);
        // Text after the first '=' with any quotes removed: seqPattern="Pulse" gives key
        // seqPattern and value Pulse.
        const auto value = token.fromFirstOccurrenceOf ("=", false, false).unquoted();

        // One osc token becomes four entries in the builder's order. osc1=Saw,0,-6,0.9 gives
        // osc1Wave "Saw", osc1Semi 0, osc1Detune -6 and osc1Level 0.9.
        if (key.startsWith ("osc"))
        {
            const auto parts = juce::StringArray::fromTokens (value, ",", {});
            pairs.emplace_back (key + "Wave", parts[0]);
            // Numbers pass through float before double, the same rounding the builder's float
            // arguments get, so 0.9 here equals the stored (double) 0.9f.
            pairs.emplace_back (key + "Semi", (double) parts[1].getFloatValue());
            pairs.emplace_back (key + "Detune", (double) parts[2].getFloatValue());
            pairs.emplace_back (key + "Level", (double) parts[3].getFloatValue());
        }
        else if (value.containsOnly ("-.0123456789"))
            pairs.emplace_back (key, (double) value.getFloatValue());
        else
            pairs.emplace_back (key, value);
    }
    return pairs;
}
} // namespace

// Walks expectedNames in order against the factory list and the processor's program names at the
// same index: 7 categories of 35 give 245.
TEST (FactoryPresets, NamesCategoriesAndProgramOrder)
{
    VelmoraProcessor processor;
    const auto& list = factoryPresets();
    ASSERT_EQ (list.size(), 245u);
    ASSERT_EQ (processor.getNumPrograms(), 245);

    int program = 0;
    for (const auto& [category, names] : expectedNames())
    {
        ASSERT_EQ (names.size(), 35u);
        for (const auto* name : names)
        {
            const auto& p = list[(size_t) program];
            EXPECT_EQ (p.category, category) << program;
            EXPECT_EQ (p.name, name) << program;
            EXPECT_FALSE (p.isUser);
            // Program names join category and preset name: "Bass: 808 Sub".
            EXPECT_EQ (processor.getProgramName (program), juce::String (category) + ": " + name);
            ++program;
        }
    }

    EXPECT_EQ (processor.getProgramName (0), "Bass: 808 Sub");
    EXPECT_EQ (processor.getProgramName (35), "Pad: Warm Pad");
    EXPECT_EQ (processor.getProgramName (244), "Instruments: Bass Guitar");
    // Indices just past either end (245 and -1) give an empty name rather than failing.
    EXPECT_EQ (processor.getProgramName (245), "");
    EXPECT_EQ (processor.getProgramName (-1), "");
    // The same address on a second call shows factoryPresets returns one shared list, not a
    // rebuilt copy.
    EXPECT_EQ (&factoryPresets(), &list) << "built once per process";
}

TEST (FactoryPresets, TablesParseWithoutProblems)
{
    // Parses a table with a sink that drops each preset. It returns the count parse reports and
    // expects no errors.
    const auto count = [] (const char* table)
    {
        juce::StringArray errors;
        const int n = presettable::parse (
            table, [] (Preset) {}, &errors);
        EXPECT_TRUE (errors.isEmpty()) << errors.joinIntoString ("\n");
        return n;
    };

    // The core table holds 35 presets and each of the seven extra tables holds 30: 35 + 7 × 30 =
    // 245. Asking for an eighth extra table gives an empty string.
    EXPECT_EQ (count (presettable::coreTable()), 35);
    for (int category = 0; category < 7; ++category)
        EXPECT_EQ (count (presettable::extraTable (category)), 30) << category;
    EXPECT_STREQ (presettable::extraTable (7), "");

    int handed = 0;
    addExtraFactoryPresets (
        [&] (Preset p)
        {
            // handed / 30 maps presets 0–29 to category 0, 30–59 to category 1, and so on. The
            // extra presets must therefore arrive grouped by category in category order, 30 to a
            // group.
            EXPECT_EQ (presetCategoryIndex (p.category), handed / 30) << p.name;
            ++handed;
        });
    EXPECT_EQ (handed, 210);
}

// One Pad preset named One. Only the first cutoff=900 and seqPattern "Trance Gate" survive. The
// repeated cutoff, bogus, arpMode "Sideways", osc2 with three parts, padLevel and volume=loud are
// each skipped and reported: two values and six errors.
TEST (FactoryPresets, TableParserReportsAndSkipsFaultySettings)
{
    std::vector<Preset> found;
    juce::StringArray errors;
    presettable::parse (
        "[Pad]\nOne\n  cutoff=900 cutoff=100 bogus=1 arpMode=\"Sideways\" osc2=Saw,1,2\n"
        "  padLevel=1 volume=loud seqPattern=\"Trance Gate\"\n",
        [&] (Preset p) { found.push_back (std::move (p)); }, &errors);

    ASSERT_EQ (found.size(), 1u);
    EXPECT_EQ (found[0].category, "Pad");
    // Two values means a short osc token adds none of its four entries, and a repeated key keeps
    // its first value.
    ASSERT_EQ (found[0].values.size(), 2u);
    EXPECT_EQ (found[0].values[0].first, "cutoff");
    EXPECT_EQ ((double) found[0].values[0].second, 900.0);
    EXPECT_EQ (found[0].values[1].second.toString(), "Trance Gate");
    EXPECT_EQ (errors.size(), 6) << errors.joinIntoString ("\n");
}

// The builder calls chain, and each appends in call order. osc adds its four entries Wave, Semi,
// Detune, Level before cutoff and arpRate.
TEST (FactoryPresets, BuilderAndCategoryOrder)
{
    Preset p;
    p.osc (3, "Sine", 12.0f, 0.0f, 0.12f).set ("cutoff", 0.12f).choice ("arpRate", "1/16T");
    ASSERT_EQ (p.values.size(), 6u);
    const char* ids[] = { "osc3Wave", "osc3Semi", "osc3Detune", "osc3Level", "cutoff", "arpRate" };
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (p.values[i].first, ids[i]);
    EXPECT_TRUE (p.values[0].second.isString());
    EXPECT_EQ (p.values[0].second.toString(), "Sine");
    // Levels are stored as the double of the float argument, so 0.12f widened, not 0.12.
    EXPECT_TRUE (p.values[3].second.isDouble());
    EXPECT_EQ ((double) p.values[3].second, (double) 0.12f);
    EXPECT_EQ (p.values[5].second.toString(), "1/16T");

    // presetCategoryLess puts unknown categories ("Drums") and wrongly cased ones ("pad") ahead of
    // Bass, the first known category. Bass never sorts before them.
    Preset bass, odd, lowerCase;
    bass.category = "Bass";
    odd.category = "Drums";
    lowerCase.category = "pad";
    EXPECT_TRUE (presetCategoryLess (odd, bass));
    EXPECT_TRUE (presetCategoryLess (lowerCase, bass)) << "categories compare case-sensitively";
    EXPECT_FALSE (presetCategoryLess (bass, odd));
    EXPECT_EQ (presetCategories().joinIntoString (","),
               "Bass,Pad,Arpeggio,Sequence,SFX,Soundscape,Instruments");
}

// Each documented preset must hold exactly its expanded settings: same count, same key order, same
// value type, equal values. A missing, extra or reordered setting fails.
TEST (FactoryPresets, DocumentedPresetsHoldExactlyTheirSettings)
{
    const std::map<juce::String, const char*> documented{
        { "808 Sub",
          "osc1=Sine,0,0,1 osc2=Triangle,0,0,0.25 osc3=Sine,12,0,0.12 spread=0 cutoff=900 resonance=0 "
          "filterEnv=0.5 "
          "fAttack=0.001 fDecay=0.08 fSustain=0 fRelease=0.2 drive=0.35 attack=0.001 decay=1.4 sustain=0 "
          "release=0.5 mono=1 glide=0.06 chorus=0 reverb=0 volume=0" },
        { "Acid Bass",
          "osc1=Saw,0,0,1 osc2=Saw,0,0,0 spread=0 cutoff=280 resonance=0.82 filterEnv=0.7 fAttack=0.001 "
          "fDecay=0.25 fSustain=0.05 fRelease=0.15 drive=0.45 attack=0.001 decay=0.3 sustain=0.8 release=0.1 "
          "mono=1 glide=0.08 chorus=0 reverb=0.08 volume=-2" },
        { "Reese Bass",
          "osc1=Saw,0,-15,1 osc2=Saw,0,15,1 osc3=Saw,-12,0,0.6 unison=3 unisonDetune=0.3 spread=0.4 "
          "cutoff=700 "
          "resonance=0.25 filterEnv=0.1 drive=0.3 attack=0.005 decay=0.3 sustain=1 release=0.2 lfoRate=0.3 "
          "lfoCutoff=0.2 mono=1 glide=0.04 chorus=0.2 reverb=0.05 volume=-3" },
        { "Supersaw Pad",
          "osc1=Saw,0,0,1 osc2=Saw,12,0,0.5 osc3=Saw,-12,0,0.4 unison=7 unisonDetune=0.35 spread=1 "
          "cutoff=4500 "
          "resonance=0.1 filterEnv=0.05 attack=0.6 decay=1 sustain=0.9 release=2.5 lfoRate=0.2 lfoCutoff=0.1 "
          "chorus=0.4 reverb=0.55 volume=-12" },
        { "Warm Pad",
          "osc1=Saw,0,-8,0.8 osc2=Saw,0,8,0.8 osc3=Triangle,-12,0,0.6 osc4=Sine,12,0,0.25 unison=3 "
          "unisonDetune=0.2 spread=0.8 cutoff=1600 resonance=0.15 filterEnv=0.15 fAttack=1.5 fDecay=2 "
          "fSustain=0.6 "
          "fRelease=2 attack=1.2 decay=1 sustain=0.9 release=2.5 lfoRate=0.25 lfoCutoff=0.15 chorus=0.5 "
          "reverb=0.5 volume=-10" },
        { "Classic Up Arp",
          "osc1=Saw,0,-6,0.9 osc2=Square,12,4,0.4 osc3=Saw,0,6,0.7 spread=0.8 cutoff=900 resonance=0.35 "
          "filterEnv=0.6 fAttack=0.001 fDecay=0.18 fSustain=0 fRelease=0.15 attack=0.001 decay=0.25 "
          "sustain=0 "
          "release=0.2 arpMode=\"Up\" arpRate=\"1/16\" arpOctaves=2 arpGate=0.5 arpSwing=0 "
          "seqPattern=\"Pulse\" "
          "chorus=0.3 reverb=0.3 volume=-9" },
        { "Gated Chords",
          "osc1=Saw,0,-8,1 osc2=Saw,0,8,1 osc3=Saw,12,0,0.4 unison=5 unisonDetune=0.3 spread=1 cutoff=5000 "
          "resonance=0.15 filterEnv=0.1 attack=0.001 decay=0.2 sustain=0.7 release=0.08 arpMode=\"Chord\" "
          "arpRate=\"1/16\" arpOctaves=1 arpGate=0.45 arpSwing=0 seqPattern=\"Pulse\" chorus=0.3 reverb=0.35 "
          "volume=-12" },
        { "Random Bells",
          "osc1=Sine,0,0,0.9 osc2=Sine,12,3,0.5 osc3=Triangle,19,0,0.35 osc4=Sine,24,-4,0.25 spread=0.8 "
          "cutoff=8000 resonance=0.1 filterEnv=0.2 fAttack=0.001 fDecay=1 fSustain=0.3 fRelease=1 "
          "attack=0.001 "
          "decay=1.2 sustain=0 release=1 arpMode=\"Random\" arpRate=\"1/16\" arpOctaves=3 arpGate=0.4 "
          "arpSwing=0 "
          "seqPattern=\"Pulse\" chorus=0.3 reverb=0.6 volume=-9" },
        { "Techno Stab Seq",
          "osc1=Saw,0,-8,1 osc2=Saw,0,8,1 osc3=Square,-12,0,0.5 cutoff=700 resonance=0.45 filterEnv=0.5 "
          "fAttack=0.001 fDecay=0.15 fSustain=0 fRelease=0.1 drive=0.3 attack=0.001 decay=0.2 sustain=0 "
          "release=0.1 arpMode=\"Sequence\" arpRate=\"1/16\" arpOctaves=1 arpGate=0.4 arpSwing=0 "
          "seqPattern=\"Techno Stab\" chorus=0.1 reverb=0.25 volume=-9" },
        { "Acid Line",
          "osc1=Saw,0,0,1 osc2=Saw,0,0,0 osc3=Saw,0,0,0 osc4=Saw,0,0,0 spread=0.6 drive=0.5 cutoff=300 "
          "resonance=0.85 filterEnv=0.7 fAttack=0.001 fDecay=0.15 fSustain=0 fRelease=0.1 attack=0.001 "
          "decay=0.2 "
          "sustain=0.1 release=0.1 mono=1 glide=0.04 arpMode=\"Sequence\" arpRate=\"1/16\" arpOctaves=1 "
          "arpGate=0.5 arpSwing=0 seqPattern=\"Minor Run\" chorus=0 reverb=0.15 volume=-7" },
        { "Noise Riser",
          "osc1=Saw,0,0,0.3 osc2=Saw,0,0,0 noise=0.9 spread=0.8 cutoff=200 resonance=0.6 filterEnv=0.9 "
          "fAttack=4 "
          "fDecay=1 fSustain=1 fRelease=1 attack=3 decay=1 sustain=1 release=2 lfoRate=8 lfoCutoff=0.15 "
          "chorus=0.3 reverb=0.7 volume=-12" },
        { "Laser Zap",
          "osc1=Square,24,0,1 osc2=Saw,12,0,0.5 cutoff=9000 resonance=0.8 filterEnv=-0.8 fAttack=0.001 "
          "fDecay=0.25 fSustain=0 fRelease=0.1 attack=0.001 decay=0.3 sustain=0 release=0.1 lfoRate=14 "
          "lfoPitch=0.6 chorus=0 reverb=0.3 volume=-14" },
        { "Deep Space Drone",
          "osc1=Saw,-12,-6,0.7 osc2=Saw,-12,6,0.7 osc3=Sine,-24,0,0.6 osc4=Triangle,7,0,0.3 unison=3 "
          "unisonDetune=0.3 spread=1 cutoff=600 resonance=0.4 filterEnv=0.1 fAttack=4 fDecay=4 fSustain=0.7 "
          "fRelease=4 attack=3 decay=2 sustain=1 release=5 lfoRate=0.07 lfoCutoff=0.5 chorus=0.6 reverb=1 "
          "volume=-13" },
        { "Electric Piano",
          "osc1=Sine,0,0,1 osc2=Triangle,12,2,0.35 osc3=Square,0,-3,0.15 spread=0.4 cutoff=3000 "
          "resonance=0.1 "
          "filterEnv=0.3 fAttack=0.001 fDecay=0.6 fSustain=0.2 fRelease=0.4 drive=0.15 attack=0.002 "
          "decay=1.5 "
          "sustain=0.3 release=0.5 lfoRate=4.5 lfoPitch=0.03 chorus=0.45 reverb=0.25 volume=-7" },
        { "Flute",
          "osc1=Triangle,0,0,1 osc2=Sine,12,0,0.15 noise=0.12 spread=0.2 cutoff=2800 resonance=0.15 "
          "filterEnv=0.15 fAttack=0.08 fDecay=0.3 fSustain=0.7 fRelease=0.2 attack=0.07 decay=0.3 "
          "sustain=0.85 "
          "release=0.25 lfoRate=5 lfoPitch=0.12 mono=1 glide=0.03 chorus=0.1 reverb=0.35 volume=-4" },
        { "Grand Piano Tone",
          "osc1=Triangle,0,0,1 osc2=Sine,12,0,0.3 osc3=Saw,0,3,0.1 osc4=Saw,0,0,0 spread=0.4 velocity=0.8 "
          "cutoff=4000 resonance=0.1 filterEnv=0.4 fAttack=0.001 fDecay=0.8 fSustain=0.1 fRelease=0.5 "
          "attack=0.001 decay=2.5 sustain=0 release=0.6 chorus=0.25 reverb=0.35 volume=-8" },
    };

    for (const auto& [name, settings] : documented)
    {
        const auto& preset = byName (name);
        const auto expected = expand (settings);
        // Asserting the size first keeps the index loop inside both vectors.
        ASSERT_EQ (preset.values.size(), expected.size()) << name;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (preset.values[i].first, expected[i].first) << name << " #" << i;
            // The kind (string or number) is checked on its own, because var equality alone can
            // match a number with its text form.
            EXPECT_EQ (preset.values[i].second.isString(), expected[i].second.isString())
                << name << " #" << i;
            EXPECT_TRUE (preset.values[i].second == expected[i].second)
                << name << " " << expected[i].first << ": " << preset.values[i].second.toString() << " vs "
                << expected[i].second.toString();
        }
    }

    // Index checks tie the list to category blocks of 35. Sub Rumble is the sixth Bass name, 70 =
    // 2 × 35 opens Arpeggio and 210 = 6 × 35 opens Instruments.
    EXPECT_EQ (factoryPresets()[0].name, "808 Sub");
    EXPECT_EQ (factoryPresets()[5].name, "Sub Rumble");
    EXPECT_EQ (factoryPresets()[70].name, "Classic Up Arp");
    EXPECT_EQ (factoryPresets()[210].name, "Electric Piano");

    // The one Bass preset that sets arpMode (see the usage count below). It runs the Offbeat
    // sequence at 1/16.
    const auto& rolling = byName ("Rolling Trance Bass");
    ASSERT_NE (rolling.find ("arpMode"), nullptr);
    EXPECT_EQ (rolling.find ("arpMode")->toString(), "Sequence");
    EXPECT_EQ (rolling.find ("seqPattern")->toString(), "Offbeat");
    EXPECT_EQ (rolling.find ("arpRate")->toString(), "1/16");
}

namespace
{
// The expected lowest and highest value a category uses for one key, matched at both ends.
struct Range
{
    double low, high;
};

// Pointers into the shared factory list, which lives for the process, so they stay valid across
// tests.
std::vector<const Preset*> inCategory (const juce::String& category)
{
    std::vector<const Preset*> result;
    for (const auto& p : factoryPresets())
        if (p.category == category)
            result.push_back (&p);
    return result;
}

// A missing key reads as 0, so a mono or noise check treats an unset preset as off.
double number (const Preset& p, const char* id)
{
    const auto* v = p.find (id);
    return v != nullptr ? (double) *v : 0.0;
}

// A missing key reads as an empty string, so it never equals a mode or pattern name.
juce::String text (const Preset& p, const char* id)
{
    const auto* v = p.find (id);
    return v != nullptr ? v->toString() : juce::String();
}

template <typename Predicate> int countIf (const std::vector<const Preset*>& presets, Predicate predicate)
{
    int n = 0;
    for (const auto* p : presets)
        n += predicate (*p) ? 1 : 0;
    return n;
}
} // namespace

// Allowed IDs are the table's numeric and choice keys plus the sixteen osc1–osc4 Wave, Semi,
// Detune and Level names.
TEST (FactoryPresets, EveryPresetSetsTheCoreKeysOnceAndOnlyFactoryKeys)
{
    juce::StringArray allowed (presettable::numericKeys());
    allowed.addArray (presettable::choiceKeys());
    for (int n = 1; n <= 4; ++n)
        for (const char* part : { "Wave", "Semi", "Detune", "Level" })
            allowed.add ("osc" + juce::String (n) + part);

    for (const auto& p : factoryPresets())
    {
        juce::StringArray seen;
        for (const auto& [id, value] : p.values)
        {
            EXPECT_TRUE (allowed.contains (id)) << p.name << ": " << id;
            // seen grows in value order, so the second appearance of an ID is the one reported.
            EXPECT_FALSE (seen.contains (id)) << p.name << " sets " << id << " twice";
            seen.add (id);
        }

        // Fourteen core keys every factory preset must set itself. The rest may be left to
        // defaults.
        for (const char* id :
             { "osc1Wave", "osc1Level", "osc2Wave", "osc2Level", "cutoff", "resonance", "filterEnv", "attack",
               "decay", "sustain", "release", "chorus", "reverb", "volume" })
            EXPECT_TRUE (seen.contains (id)) << p.name << " does not set " << id;
    }
}

// Checks each numeric value against its parameter's full range from start to end.
TEST (FactoryPresets, NumbersLieInsideTheirParametersRanges)
{
    // A value outside its range would be clamped on loading and play as something else (a
    // semitone offset of 31 sounds as 24, an LFO rate of 0.02 Hz as 0.05 Hz).
    const VelmoraProcessor processor;
    for (const auto& p : factoryPresets())
        for (const auto& [id, value] : p.values)
        {
            const auto* parameter = processor.parameters.getParameter (id);
            // IDs without a parameter and string values (choices) are left out, since they have no
            // numeric range.
            if (parameter == nullptr || ! value.isDouble())
                continue;
            const auto range = processor.parameters.getParameterRange (id);
            const double v = value;
            EXPECT_TRUE (v >= (double) range.start && v <= (double) range.end)
                << p.name << ": " << id << " = " << v;
        }
}

// keys and each category's Range list line up by index: Bass cutoff must run from 220 to 1500, and
// Bass volume from -9 to 0.
TEST (FactoryPresets, CategoriesKeepTheirValueRanges)
{
    const char* keys[] = { "cutoff",  "resonance", "filterEnv", "attack", "decay",  "sustain",
                           "release", "chorus",    "reverb",    "volume", "unison", "spread" };
    const std::map<juce::String, std::vector<Range>> ranges{
        { "Bass",
          { { 220, 1500 },
            { 0, 0.9 },
            { 0, 0.85 },
            { 0.001, 0.01 },
            { 0.15, 3 },
            { 0, 1 },
            { 0.08, 0.6 },
            { 0, 0.2 },
            { 0, 0.08 },
            { -9, 0 },
            { 2, 3 },
            { 0, 0.4 } } },
        { "Pad",
          { { 500, 7000 },
            { 0.1, 0.7 },
            { 0, 0.7 },
            { 0.3, 3 },
            { 1, 2 },
            { 0.6, 1 },
            { 2, 4 },
            { 0.4, 0.8 },
            { 0.5, 1 },
            { -13, -10 },
            { 1, 7 },
            { 0.8, 1 } } },
        { "Arpeggio",
          { { 350, 8000 },
            { 0, 0.8 },
            { 0, 0.7 },
            { 0.001, 0.05 },
            { 0.15, 1.2 },
            { 0, 0.7 },
            { 0.08, 1 },
            { 0, 0.5 },
            { 0.1, 0.9 },
            { -12, -7 },
            { 3, 5 },
            { 0.6, 1 } } },
        { "Sequence",
          { { 300, 8000 },
            { 0, 0.85 },
            { 0, 0.7 },
            { 0.001, 0.05 },
            { 0.08, 0.8 },
            { 0, 0.9 },
            { 0.05, 0.8 },
            { 0, 0.5 },
            { 0.05, 0.9 },
            { -15, -7 },
            { 3, 5 },
            { 0, 0.8 } } },
        { "SFX",
          { { 200, 10000 },
            { 0, 0.9 },
            { -1, 1 },
            { 0.001, 3 },
            { 0.01, 3.5 },
            { 0, 1 },
            { 0.03, 3 },
            { 0, 0.4 },
            { 0.2, 1 },
            { -15, -6 },
            { 7, 7 },
            { 0.8, 0.9 } } },
        { "Soundscape",
          { { 250, 8000 },
            { 0.1, 0.7 },
            { 0, 0.2 },
            { 0.001, 3 },
            { 2, 3 },
            { 0, 1 },
            { 2, 5 },
            { 0.5, 0.8 },
            { 0.8, 1 },
            { -15, -12 },
            { 3, 7 },
            { 0.9, 1 } } },
        { "Instruments",
          { { 600, 9000 },
            { 0, 0.6 },
            { 0, 0.6 },
            { 0.001, 0.45 },
            { 0.1, 2.5 },
            { 0, 1 },
            { 0.08, 1.5 },
            { 0, 0.7 },
            { 0.05, 0.8 },
            { -11, -4 },
            { 3, 3 },
            { 0, 1 } } },
    };

    for (const auto& [category, expected] : ranges)
    {
        const auto presets = inCategory (category);
        ASSERT_EQ (presets.size(), 35u) << category;

        for (size_t k = 0; k < std::size (keys); ++k)
        {
            double low = 1.0e9, high = -1.0e9;
            for (const auto* p : presets)
                if (const auto* v = p->find (keys[k]))
                {
                    low = std::min (low, (double) *v);
                    high = std::max (high, (double) *v);
                }

            // The range is the lowest and highest value the category uses, so both ends are taken.
            EXPECT_NEAR (low, expected[k].low, 1.0e-6) << category << " " << keys[k];
            EXPECT_NEAR (high, expected[k].high, 1.0e-6) << category << " " << keys[k];
        }
    }
}

TEST (FactoryPresets, CategoriesFollowTheirUsagePatterns)
{
    // sets builds a predicate that is true when a preset has the key, whatever its value.
    const auto sets = [] (const char* id)
    { return [id] (const Preset& p) { return p.find (id) != nullptr; }; };
    // True only when the key is present and its value lies in [low, high]. The 1e-6 slack lets
    // float-stored ends such as 0.02 count as inside.
    const auto between = [] (const Preset& p, const char* id, double low, double high)
    {
        const double v = number (p, id);
        return p.find (id) != nullptr && v >= low - 1.0e-6 && v <= high + 1.0e-6;
    };

    const auto bass = inCategory ("Bass");
    // 28 mono Bass presets, and the next check finds the same 28 with glide from 0.02 to 0.25, so
    // every mono bass glides in that range.
    EXPECT_EQ (countIf (bass, [&] (const Preset& p) { return number (p, "mono") == 1.0; }), 28);
    EXPECT_EQ (countIf (bass, [&] (const Preset& p)
                        { return number (p, "mono") == 1.0 && between (p, "glide", 0.02, 0.25); }),
               28);
    EXPECT_EQ (countIf (bass, [&] (const Preset& p) { return between (p, "unison", 2, 3); }), 7);
    // Exactly one Bass preset arpeggiates: Rolling Trance Bass.
    EXPECT_EQ (countIf (bass, sets ("arpMode")), 1);

    const auto pad = inCategory ("Pad");
    // 32 Pads set unison, and at least 33 set an LFO rate.
    EXPECT_EQ (countIf (pad, sets ("unison")), 32);
    EXPECT_GE (countIf (pad, [] (const Preset& p) { return p.find ("lfoRate") != nullptr; }), 33);

    const auto arp = inCategory ("Arpeggio");
    // 18 + 7 + 4 + 3 + 3 = 35, so every Arpeggio preset uses one of these five modes.
    const std::map<juce::String, int> modes{
        { "Up", 18 }, { "Up-Down", 7 }, { "Random", 4 }, { "Down", 3 }, { "Chord", 3 }
    };
    for (const auto& [mode, count] : modes)
        EXPECT_EQ (countIf (arp, [&] (const Preset& p) { return text (p, "arpMode") == mode; }), count)
            << mode;
    for (const auto* p : arp)
    {
        EXPECT_TRUE (p->find ("arpRate") != nullptr && p->find ("arpGate") != nullptr &&
                     p->find ("arpSwing") != nullptr)
            << p->name;
        EXPECT_TRUE (between (*p, "arpOctaves", 1, 4)) << p->name;
        // Every Arpeggio preset names the Pulse pattern, though arpeggio modes step through held
        // notes rather than a sequence.
        EXPECT_EQ (text (*p, "seqPattern"), "Pulse") << p->name;
    }

    const auto sequence = inCategory ("Sequence");
    for (const auto* p : sequence)
    {
        // Every Sequence preset runs the sequencer, with one or two octaves.
        EXPECT_EQ (text (*p, "arpMode"), "Sequence") << p->name;
        EXPECT_TRUE (between (*p, "arpOctaves", 1, 2)) << p->name;
    }
    // More than 30 of the 35 Sequence presets step in sixteenths.
    EXPECT_GT (countIf (sequence, [] (const Preset& p) { return text (p, "arpRate") == "1/16"; }), 30);
    juce::StringArray patternsUsed;
    for (const auto* p : sequence)
        patternsUsed.addIfNotAlreadyThere (text (*p, "seqPattern"));
    // Eight distinct patterns across the category. A preset without seqPattern would add the empty
    // string as a ninth.
    EXPECT_EQ (patternsUsed.size(), 8);

    const auto sfx = inCategory ("SFX");
    // 14 SFX presets use noise, and three arpeggiate, all in Random mode at 1/32.
    EXPECT_EQ (countIf (sfx, [] (const Preset& p) { return number (p, "noise") > 0.0; }), 14);
    EXPECT_EQ (countIf (sfx, [] (const Preset& p)
                        { return text (p, "arpMode") == "Random" && text (p, "arpRate") == "1/32"; }),
               3);
    EXPECT_EQ (countIf (sfx, sets ("arpMode")), 3);
    // A negative filter envelope must appear exactly on these seven SFX presets and nowhere else
    // in the library. The check runs both ways over every preset.
    const juce::StringArray falling{ "Downlifter", "Laser Zap",  "Noise Sweep Down", "Zap Down",
                                     "Laser Gun",  "Power Down", "Bass Drop" };
    for (const auto& p : factoryPresets())
        EXPECT_EQ (number (p, "filterEnv") < 0.0, p.category == "SFX" && falling.contains (p.name)) << p.name;

    const auto soundscape = inCategory ("Soundscape");
    // The same 33 Soundscapes set unison, all between 3 and 7 voices.
    EXPECT_EQ (countIf (soundscape, [&] (const Preset& p) { return between (p, "unison", 3, 7); }), 33);
    EXPECT_EQ (countIf (soundscape, sets ("unison")), 33);
    // Only Soundscapes that set an LFO rate count. With none, slowest stays at 1e9 and the check
    // fails.
    double slowest = 1.0e9, fastest = 0.0;
    for (const auto* p : soundscape)
        if (p->find ("lfoRate") != nullptr)
        {
            slowest = std::min (slowest, number (*p, "lfoRate"));
            fastest = std::max (fastest, number (*p, "lfoRate"));
        }
    EXPECT_NEAR (slowest, 0.05, 1.0e-6) << "the slowest drifts sit at the LFO's minimum rate";
    EXPECT_NEAR (fastest, 0.8, 1.0e-6);

    const auto instruments = inCategory ("Instruments");
    // Nine Instruments are mono, and all nine glide between 0.01 and 0.1.
    EXPECT_EQ (countIf (instruments, [&] (const Preset& p)
                        { return number (p, "mono") == 1.0 && between (p, "glide", 0.01, 0.1); }),
               9);
    EXPECT_EQ (countIf (instruments, [] (const Preset& p) { return number (p, "mono") == 1.0; }), 9);
    // Four Instruments set velocity sensitivity. Seventeen use pitch vibrato, and every one has an
    // LFO rate from 4.5 to 6.5 Hz.
    EXPECT_EQ (countIf (instruments, sets ("velocity")), 4);
    EXPECT_EQ (countIf (instruments, [&] (const Preset& p)
                        { return number (p, "lfoPitch") > 0.0 && between (p, "lfoRate", 4.5, 6.5); }),
               17);
    EXPECT_EQ (countIf (instruments, [] (const Preset& p) { return number (p, "lfoPitch") > 0.0; }), 17);
}
