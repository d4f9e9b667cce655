// The saved instance state: byte layout, round trips, defaults and refused blocks.
#include "PluginStateTestSupport.h"

#include "core/Parameters.h"

#include "drums/DrumKits.h"
#include "presets/Preset.h"

#include <gtest/gtest.h>

using namespace statetest;

namespace
{
// The saved instance state is checked through save and setStateInformation. A block is the four
// magic bytes "VC2!", a little-endian text length, single-line UTF-8 XML with a PARAMS root and a
// trailing zero byte. Tests fill source (often with makeRich), save it, sometimes rewrite the XML
// through the fixture's edited helper, then load into target or a fresh instance and compare
// fields, saved bytes or rendered audio. The cases pin the order of the root and DRUMS attributes,
// the fallbacks for missing or odd values, and that refused blocks leave every observable value
// unchanged.
struct PluginStateTest : StateFixture
{
    VelmoraProcessor source, target;
};

juce::String textOf (const juce::MemoryBlock& state)
{
    // Skips the 8-byte header and leaves out the trailing zero byte, so only the XML text remains.
    return juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9);
}
} // namespace

TEST_F (PluginStateTest, WrapperAndXmlLayout)
{
    // The two cells land at indexes 3 × 128 + 17 = 401 and 15 × 128 + 127 = 2047, the last cell of
    // the grid.
    source.drums.setCell (3, 17, DrumMachine::makeCell (100, 2));
    source.drums.setCell (15, 127, DrumMachine::makeCell (127, 4));
    const auto state = save (source);

    ASSERT_GE (state.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (state.getData());
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    // The length field counts only the text, excluding the 8-byte header and the closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) state.getSize() - 9);
    EXPECT_EQ (bytes[state.getSize() - 1], 0);

    const auto text = textOf (state);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMS "))
        << text.substring (0, 80);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    // If a zero byte sat inside the text, fromUTF8 would stop there and the length would come up
    // short.
    EXPECT_EQ (text.length(), (int) state.getSize() - 9) << "no zero byte inside the text";

    const auto xml = unwrap (state);
    ASSERT_NE (xml, nullptr);
    // Exactly four root attributes, in this order; the byte-for-byte comparisons elsewhere rely on
    // a fixed order.
    ASSERT_EQ (xml->getNumAttributes(), 4);
    const char* rootAttributes[] = { "presetName", "presetCategory", "presetIndex", "editorScale" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (xml->getAttributeName (i), rootAttributes[i]);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Init"); // a fresh instance plays the defaults
    EXPECT_EQ (xml->getStringAttribute ("presetCategory"), "");
    EXPECT_EQ (xml->getStringAttribute ("presetIndex"), "-1");
    EXPECT_FLOAT_EQ ((float) xml->getDoubleAttribute ("editorScale"), 0.85f);

    // One PARAM per parameter, plain units, then DRUMS last. The MPE depths are left out while
    // they hold their defaults.
    const auto& parameters = source.getParameters();
    const auto& expression = params::expressionParameterIds();
    // Every parameter except the expression IDs gets a PARAM child, and DRUMS adds one more.
    ASSERT_EQ (xml->getNumChildElements(), parameters.size() - expression.size() + 1);
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        if (expression.contains (parameter->getParameterID()))
            continue;
        auto* child = xml->getChildByAttribute ("id", parameter->getParameterID());
        ASSERT_NE (child, nullptr) << parameter->getParameterID();
        EXPECT_TRUE (child->hasTagName ("PARAM"));
        EXPECT_FLOAT_EQ ((float) child->getDoubleAttribute ("value"),
                         parameter->convertFrom0to1 (parameter->getValue()));
    }
    // Plain units: the cutoff default is written as 6000, not as a 0 to 1 value.
    EXPECT_FLOAT_EQ ((float) xml->getChildByAttribute ("id", "cutoff")->getDoubleAttribute ("value"),
                     6000.0f);

    const auto* drums = xml->getChildElement (xml->getNumChildElements() - 1);
    ASSERT_TRUE (drums->hasTagName ("DRUMS"));
    // No sampleN attributes: on a fresh instance every pad plays a built-in sound.
    juce::StringArray expected{ "kit", "kitName", "bars", "pattern" };
    for (int pad = 0; pad < 16; ++pad)
        expected.add ("builtin" + juce::String (pad));
    ASSERT_EQ (drums->getNumAttributes(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (drums->getAttributeName (i), expected[i]);

    EXPECT_EQ (drums->getStringAttribute ("kit"), "2");
    EXPECT_EQ (drums->getStringAttribute ("kitName"), drumkits::kitNames()[2]);
    EXPECT_EQ (drums->getStringAttribute ("bars"), "1");
    for (int pad = 0; pad < 16; ++pad)
        EXPECT_EQ (drums->getStringAttribute ("builtin" + juce::String (pad)), "2:" + juce::String (pad));

    // Pattern: JUCE's own base-64 text of 2048 little-endian cells, pad-major.
    const auto pattern = drums->getStringAttribute ("pattern");
    // JUCE's base-64 text starts with the byte count and a dot.
    EXPECT_TRUE (pattern.startsWith ("4096.")) << pattern.substring (0, 10);
    EXPECT_TRUE (pattern.substring (5).containsOnly (
        ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"));
    juce::MemoryBlock block;
    ASSERT_TRUE (block.fromBase64Encoding (pattern));
    // 16 pads × 128 cells × 2 bytes = 4096 bytes.
    ASSERT_EQ (block.getSize(), 4096u);
    const auto* cells = static_cast<const juce::uint8*> (block.getData());
    int nonZero = 0;
    for (size_t i = 0; i < block.getSize(); ++i)
        nonZero += cells[i] != 0;
    // Only the two set cells are non-zero, two bytes each, so 4.
    EXPECT_EQ (nonZero, 4);
    // Cell 401 starts at byte 2 × 401 = 802; its first byte holds the 100 and the next holds the
    // 2.
    EXPECT_EQ (cells[2 * (3 * 128 + 17)], 100);
    EXPECT_EQ (cells[2 * (3 * 128 + 17) + 1], 2);
    EXPECT_EQ (cells[2 * (15 * 128 + 127)], 127);
    EXPECT_EQ (cells[2 * (15 * 128 + 127) + 1], 4);
}

TEST_F (PluginStateTest, PadsWriteTheirSampleOrBuiltinOrNothing)
{
    const auto wav = writeWav (folder.getChildFile ("snap.wav"), 900.0);
    ASSERT_TRUE (source.drums.loadSample (4, wav));
    source.drums.setBuiltinSound (7, 0, 12);
    source.drums.setBuiltinSound (8, -3, 99); // recorded as the sound actually rendered
    source.drums.setPadSample (9, nullptr);

    const auto xml = unwrap (save (source));
    const auto* drums = xml->getChildByName ("DRUMS");
    ASSERT_NE (drums, nullptr);
    // A pad with a loaded file writes its full path and no builtin entry.
    EXPECT_EQ (drums->getStringAttribute ("sample4"), wav.getFullPathName());
    EXPECT_FALSE (drums->hasAttribute ("builtin4"));
    EXPECT_EQ (drums->getStringAttribute ("builtin7"), "0:12");
    // Pad 8 was given kit -3 and sound 99 but writes "0:15".
    EXPECT_EQ (drums->getStringAttribute ("builtin8"), "0:15");
    EXPECT_FALSE (drums->hasAttribute ("builtin9"));
    // A pad with no sample writes neither attribute.
    EXPECT_FALSE (drums->hasAttribute ("sample9"));
}

TEST_F (PluginStateTest, RoundTripRestoresEverythingAndSavesTheSameBytes)
{
    const auto wav = writeWav (folder.getChildFile ("Hit Sample.wav"), 700.0);
    makeRich (source, wav, 42);
    const auto first = save (source);

    // Both counters are read before the restore, so the checks below can show that they moved
    // forward.
    const int serial = target.presetSerial.load();
    const int revision = target.drums.revision.load();
    target.setStateInformation (first.getData(), (int) first.getSize());

    for (auto* p : source.getParameters())
    {
        auto* a = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (a, nullptr);
        auto* b = target.parameters.getParameter (a->getParameterID());
        ASSERT_NE (b, nullptr);
        EXPECT_FLOAT_EQ (a->convertFrom0to1 (a->getValue()), b->convertFrom0to1 (b->getValue()))
            << a->getParameterID();
    }

    EXPECT_EQ (target.presetName, "Night Drive");
    EXPECT_EQ (target.presetCategory, "Bass");
    EXPECT_EQ (target.presetIndex.load(), 17);
    EXPECT_EQ (target.editorScale, 1.25f);
    EXPECT_GT (target.presetSerial.load(), serial);
    EXPECT_GT (target.drums.revision.load(), revision);

    // -1 with a name marks a user kit, and the name's "&" must survive escaping.
    EXPECT_EQ (target.drums.currentKitIndex, -1);
    EXPECT_EQ (target.drums.currentKitName, "Garage & Tape");
    EXPECT_EQ (target.drums.getBars(), 5);
    for (int i = 0; i < (int) source.drums.pattern.size(); ++i)
        ASSERT_EQ (target.drums.pattern[(size_t) i].load(), source.drums.pattern[(size_t) i].load())
            << "cell " << i;

    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
    {
        const auto a = source.drums.getPadSample (pad);
        const auto b = target.drums.getPadSample (pad);
        // A pad must be empty on both sides or filled on both.
        ASSERT_EQ (a == nullptr, b == nullptr) << "pad " << pad;
        if (a == nullptr)
            continue;
        EXPECT_EQ (a->file, b->file) << "pad " << pad;
        EXPECT_EQ (a->builtinKit, b->builtinKit) << "pad " << pad;
        EXPECT_EQ (a->builtinSound, b->builtinSound) << "pad " << pad;
        EXPECT_EQ (a->name, b->name) << "pad " << pad;
        ASSERT_EQ (a->buffer.getNumSamples(), b->buffer.getNumSamples()) << "pad " << pad;
        // memcmp compares the raw floats, so the restored sample data must be bit-identical.
        for (int c = 0; c < a->buffer.getNumChannels(); ++c)
            EXPECT_EQ (0, std::memcmp (a->buffer.getReadPointer (c), b->buffer.getReadPointer (c),
                                       sizeof (float) * (size_t) a->buffer.getNumSamples()))
                << "pad " << pad;
    }

    const auto second = save (target);
    // Saving the restored instance must give exactly the same bytes; on failure both texts are
    // printed.
    EXPECT_EQ (first, second) << textOf (first) << "\n" << textOf (second);

    // The live tree keeps the identity properties but never the drum setup.
    EXPECT_FALSE (target.parameters.state.getChildWithName ("DRUMS").isValid());
    EXPECT_EQ (target.parameters.state.getType().toString(), "PARAMS");
}

TEST_F (PluginStateTest, RestoredInstancePlaysLikeTheOriginal)
{
    const auto wav = writeWav (folder.getChildFile ("tone.wav"), 500.0);
    makeRich (source, wav, 7);
    // The mix and MIDI-mode parameters are pinned and every pad is unmuted, so the drums are
    // heard; the magnitude check below makes sure the render is not silent.
    setPlain (source, "volume", 0.0f);
    setPlain (source, "drumVolume", 0.0f);
    setPlain (source, "drumMidiMode", 0.0f);
    for (int pad = 1; pad <= 16; ++pad)
        setPlain (source, "pad" + juce::String (pad) + "Mute", 0.0f);
    const auto state = save (source);
    target.setStateInformation (state.getData(), (int) state.getSize());

    const auto a = renderWithDrums (source);
    const auto b = renderWithDrums (target);
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    EXPECT_GT (a.getMagnitude (0, 0, a.getNumSamples()), 0.01f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << "channel " << c << " sample " << i;
}

TEST_F (PluginStateTest, DefaultsForMissingOrOddAttributes)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::XmlElement& root, juce::XmlElement& drums)> edit;
        std::function<void (VelmoraProcessor&)> check;
    };

    // The name of kit 2, which a missing or out-of-range kit is expected to show.
    const auto trap = drumkits::kitNames()[2];
    const Case cases[] = {
        { "bars 0 gives 1", [] (auto&, auto& d) { d.setAttribute ("bars", 0); },
          [] (auto& p) { EXPECT_EQ (p.drums.getBars(), 1); } },
        { "bars 12 gives 8", [] (auto&, auto& d) { d.setAttribute ("bars", 12); },
          [] (auto& p) { EXPECT_EQ (p.drums.getBars(), 8); } },
        { "missing bars gives 2", [] (auto&, auto& d) { d.removeAttribute ("bars"); },
          [] (auto& p) { EXPECT_EQ (p.drums.getBars(), 2); } },
        { "bars beyond int", [] (auto&, auto& d) { d.setAttribute ("bars", "99999999999999999999"); },
          [] (auto& p) { EXPECT_EQ (p.drums.getBars(), 8); } },
        { "bars below int", [] (auto&, auto& d) { d.setAttribute ("bars", "-99999999999999999999"); },
          [] (auto& p) { EXPECT_EQ (p.drums.getBars(), 1); } },
        { "missing kit loads kit 2",
          [] (auto&, auto& d)
          {
              d.removeAttribute ("kit");
              d.removeAttribute ("kitName");
          },
          [trap] (auto& p)
          {
              // Without kit and kitName, both the index and the name come from kit 2.
              EXPECT_EQ (p.drums.currentKitIndex, 2);
              EXPECT_EQ (p.drums.currentKitName, trap);
          } },
        { "user kit: kit 0 as base, -1 and name kept",
          [] (auto&, auto& d)
          {
              d.setAttribute ("kit", -1);
              d.setAttribute ("kitName", "My Kit");
              d.removeAttribute ("builtin3");
          },
          [] (auto& p)
          {
              EXPECT_EQ (p.drums.currentKitIndex, -1);
              EXPECT_EQ (p.drums.currentKitName, "My Kit");
              // Pad 3 lost its builtin entry and falls back to the base kit 0 with its own sound
              // number.
              EXPECT_EQ (p.drums.getPadSample (3)->builtinKit, 0);
              EXPECT_EQ (p.drums.getPadSample (3)->builtinSound, 3);
          } },
        { "kit above the last loads the last, keeps the number",
          [] (auto&, auto& d)
          {
              d.setAttribute ("kit", 9);
              d.removeAttribute ("kitName");
          },
          [trap] (auto& p)
          {
              // Index 9 is kept as stored while the name comes from kitNames()[2].
              EXPECT_EQ (p.drums.currentKitIndex, 9);
              EXPECT_EQ (p.drums.currentKitName, trap);
          } },
        { "builtin without colon is ignored", [] (auto&, auto& d) { d.setAttribute ("builtin5", "17"); },
          [] (auto& p)
          {
              EXPECT_EQ (p.drums.getPadSample (5)->builtinKit, 0);
              EXPECT_EQ (p.drums.getPadSample (5)->builtinSound, 5);
          } },
        { "builtin numbers read like atoi", [] (auto&, auto& d) { d.setAttribute ("builtin5", "x:1:9"); },
          [] (auto& p)
          {
              // "x:1:9" splits at the first colon and each side is read like atoi: "x" gives 0 and
              // "1:9" gives 1.
              EXPECT_EQ (p.drums.getPadSample (5)->builtinKit, 0);
              EXPECT_EQ (p.drums.getPadSample (5)->builtinSound, 1);
          } },
        { "missing sample file leaves the base kit's sound",
          [] (auto&, auto& d) { d.setAttribute ("sample6", "/no/such/file.wav"); },
          [] (auto& p)
          {
              // Every pad was saved with kit 2, so kit 0 here shows that the base kit's sound was
              // used.
              EXPECT_EQ (p.drums.getPadSample (6)->builtinKit, 0);
              EXPECT_EQ (p.drums.getPadSample (6)->builtinSound, 6);
          } },
        { "relative sample path is not resolved",
          [] (auto&, auto& d) { d.setAttribute ("sample6", "tone.wav"); },
          [] (auto& p) { EXPECT_EQ (p.drums.getPadSample (6)->file, ""); } },
        { "no identity: Custom, -1, empty category",
          [] (auto& r, auto&)
          {
              r.removeAttribute ("presetName");
              r.removeAttribute ("presetIndex");
              r.removeAttribute ("presetCategory");
          },
          [] (auto& p)
          {
              EXPECT_EQ (p.presetName, "Custom");
              EXPECT_EQ (p.presetIndex.load(), -1);
              // With index -1, getCurrentProgram reports 0.
              EXPECT_EQ (p.getCurrentProgram(), 0);
              EXPECT_EQ (p.presetCategory, "");
          } },
        { "index of no factory preset gives -1", [] (auto& r, auto&) { r.setAttribute ("presetIndex", 245); },
          [] (auto& p) { EXPECT_EQ (p.presetIndex.load(), -1); } },
        { "last factory preset", [] (auto& r, auto&) { r.setAttribute ("presetIndex", 244); },
          [] (auto& p) { EXPECT_EQ (p.presetIndex.load(), 244); } },
        { "missing scale keeps the current one", [] (auto& r, auto&) { r.removeAttribute ("editorScale"); },
          [] (auto& p) { EXPECT_EQ (p.editorScale, 0.5f); } },
        { "scale that is not a number keeps the current one",
          [] (auto& r, auto&) { r.setAttribute ("editorScale", "nan"); },
          [] (auto& p) { EXPECT_EQ (p.editorScale, 0.5f); } },
        { "scale beyond float keeps the current one",
          [] (auto& r, auto&) { r.setAttribute ("editorScale", "1e300"); },
          [] (auto& p) { EXPECT_EQ (p.editorScale, 0.5f); } },
        { "scale 2 is kept as stored", [] (auto& r, auto&) { r.setAttribute ("editorScale", 2.0); },
          [] (auto& p) { EXPECT_EQ (p.editorScale, 2.0f); } },
        { "lower-case root is accepted and saved as PARAMS", [] (auto& r, auto&) { r.setTagName ("params"); },
          [] (auto& p)
          {
              EXPECT_EQ (p.presetName, "Night Drive");
              EXPECT_EQ (p.parameters.state.getType().toString(), "PARAMS");
          } },
    };

    const auto wav = writeWav (folder.getChildFile ("tone.wav"), 500.0);
    makeRich (source, wav, 3);
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
        source.drums.setBuiltinSound (pad, 2, pad);
    const auto base = save (source);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VelmoraProcessor p;
        // 0.5 differs from both the saved scale and the default, so "keeps the current one" can be
        // seen.
        p.editorScale = 0.5f;
        const auto state =
            edited (base, [&] (juce::XmlElement& root) { c.edit (root, *root.getChildByName ("DRUMS")); });
        p.setStateInformation (state.getData(), (int) state.getSize());
        c.check (p);
    }
}

TEST_F (PluginStateTest, PatternTextOfAnyOtherSizeLeavesTheGrid)
{
    const char* texts[] = { "4095.AAAA",
                            "8192.AAAA",
                            "hello",
                            "",
                            ".AAAA",
                            "-4096.AAAA",
                            "2000000000.AAAA",
                            "4096",
                            "18446744073709555712.AAAA" };

    makeRich (source, {}, 5);
    const auto base = save (source);

    for (auto* text : texts)
    {
        SCOPED_TRACE (text);
        VelmoraProcessor p;
        // Cell index 1 × 128 + 1 = 129 holds a marker, so a refused pattern leaves this grid, not
        // an empty one.
        p.drums.setCell (1, 1, DrumMachine::makeCell (55, 1));
        const auto state = edited (base, [&] (juce::XmlElement& root)
                                   { root.getChildByName ("DRUMS")->setAttribute ("pattern", text); });
        p.setStateInformation (state.getData(), (int) state.getSize());
        // Only the pattern is refused; bars still come from the saved value.
        EXPECT_EQ (p.drums.getBars(), 5) << "the rest of the drum setup is restored";
        for (int i = 0; i < (int) p.drums.pattern.size(); ++i)
            ASSERT_EQ (p.drums.pattern[(size_t) i].load(), i == 129 ? DrumMachine::makeCell (55, 1) : 0) << i;
    }

    // A short text of the right size decodes, the missing tail as empty cells.
    const auto state = edited (base, [&] (juce::XmlElement& root)
                               { root.getChildByName ("DRUMS")->setAttribute ("pattern", "4096.A"); });
    // "4096.A" has the right size, so it decodes and the missing tail reads as zero, which clears
    // the marker cell.
    target.drums.setCell (1, 1, DrumMachine::makeCell (55, 1));
    target.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (target.drums.getCell (1, 1), 0);
}

TEST_F (PluginStateTest, ParametersTheStateDoesNotHoldTakeTheirDefaults)
{
    const auto base = save (source);
    auto* cutoff = target.parameters.getParameter ("cutoff");
    auto* swing = target.parameters.getParameter ("drumSwing");
    auto* resonance = target.parameters.getParameter ("resonance");

    const auto state =
        edited (base,
                [] (juce::XmlElement& root)
                {
                    root.removeChildElement (root.getChildByAttribute ("id", "cutoff"), true);
                    root.removeChildElement (root.getChildByAttribute ("id", "drumSwing"), true);
                    root.getChildByAttribute ("id", "resonance")->setAttribute ("value", "nan");
                    root.getChildByAttribute ("id", "volume")->setAttribute ("value", "1e9");
                    root.getChildByAttribute ("id", "reverb")->setAttribute ("value", "-5");
                });
    // These values are set after the state was made, so their defaults can only come from the
    // restore.
    for (auto* p : { cutoff, swing, resonance })
        p->setValueNotifyingHost (0.9f);

    target.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (cutoff->getValue(), cutoff->getDefaultValue());
    EXPECT_FLOAT_EQ (swing->getValue(), swing->getDefaultValue());
    EXPECT_FLOAT_EQ (resonance->getValue(), resonance->getDefaultValue());
    // Out-of-range numbers are clamped: 1e9 to the top of the range and -5 to the bottom.
    EXPECT_FLOAT_EQ (target.parameters.getParameter ("volume")->getValue(), 1.0f);
    EXPECT_FLOAT_EQ (target.parameters.getParameter ("reverb")->getValue(), 0.0f);

    // The completed tree saves like any other: every parameter once (the MPE depths at their
    // defaults not at all).
    const auto xml = unwrap (save (target));
    EXPECT_EQ (xml->getNumChildElements(),
               target.getParameters().size() - params::expressionParameterIds().size() + 1);
}

TEST_F (PluginStateTest, StateWithoutDrumsKeepsTheDrumMachine)
{
    const auto base = edited (save (source),
                              [] (juce::XmlElement& root)
                              {
                                  root.deleteAllChildElementsWithTagName ("DRUMS");
                                  root.setAttribute ("presetName", "Old Song");
                                  root.getChildByAttribute ("id", "cutoff")->setAttribute ("value", 300.0);
                              });
    const auto wav = writeWav (folder.getChildFile ("tone.wav"), 500.0);
    makeRich (target, wav, 11);
    // A snapshot of the drum setup before the restore, to compare with afterwards.
    const auto drumsBefore = drumsXmlOf (target);
    const int revision = target.drums.revision.load();

    target.setStateInformation (base.getData(), (int) base.getSize());
    EXPECT_EQ (target.presetName, "Old Song");
    EXPECT_FLOAT_EQ (target.parameters.getRawParameterValue ("cutoff")->load(), 300.0f);
    EXPECT_EQ (drumsXmlOf (target), drumsBefore);
    // The revision does not move, so the drum machine was not reloaded at all.
    EXPECT_EQ (target.drums.revision.load(), revision);
}

TEST_F (PluginStateTest, SecondDrumsChildIsDroppedNotSavedAgain)
{
    makeRich (source, {}, 9);
    const auto state = edited (save (source),
                               [] (juce::XmlElement& root)
                               {
                                   // The copy is appended after the real DRUMS and given bars 1;
                                   // the restore keeps bars 5 from the first one.
                                   auto* stale = new juce::XmlElement (*root.getChildByName ("DRUMS"));
                                   stale->setAttribute ("bars", 1);
                                   root.addChildElement (stale);
                               });
    target.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (target.drums.getBars(), 5);
    // Neither DRUMS child enters the live tree, which holds only the parameters.
    EXPECT_EQ (target.parameters.state.getNumChildren(), target.getParameters().size());

    const auto resaved = unwrap (save (target));
    int drumsChildren = 0;
    for (auto* child : resaved->getChildIterator())
        drumsChildren += child->hasTagName ("DRUMS");
    EXPECT_EQ (drumsChildren, 1);

    VelmoraProcessor third;
    const auto again = save (target);
    third.setStateInformation (again.getData(), (int) again.getSize());
    EXPECT_EQ (third.drums.getBars(), 5);
}

TEST_F (PluginStateTest, RefusedBlocksChangeNothing)
{
    const auto wav = writeWav (folder.getChildFile ("tone.wav"), 500.0);
    makeRich (target, wav, 13);
    const auto valid = save (source); // a default instance: anything it leaked would show

    // Each patched block is a modified copy of the valid one.
    auto patched = [&] (std::function<void (juce::MemoryBlock&)> f)
    {
        auto block = valid;
        f (block);
        return block;
    };
    auto setLength = [] (juce::uint32 length)
    {
        // Overwrites the four length bytes with the raw bytes of `length`.
        return [length] (juce::MemoryBlock& b)
        { std::memcpy (static_cast<char*> (b.getData()) + 4, &length, 4); };
    };

    juce::XmlElement otherRoot ("VelmoraPreset");
    otherRoot.setAttribute ("name", "x");

    const std::pair<const char*, juce::MemoryBlock> blocks[] = {
        { "empty", {} },
        { "8 bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "wrong magic", patched ([] (auto& b) { static_cast<char*> (b.getData())[3] = '?'; }) },
        { "length 0", patched (setLength (0)) },
        { "negative length", patched (setLength (0x80000000u)) },
        { "length -1", patched (setLength (0xffffffffu)) },
        { "text starts with a zero byte",
          patched ([] (auto& b) { static_cast<char*> (b.getData())[8] = 0; }) },
        { "truncated XML", juce::MemoryBlock (valid.getData(), valid.getSize() / 2) },
        { "XML that does not parse", wrapText ("<PARAMS presetName=\"x\"><PARAM id=\"cutoff\" value=\"1\"") },
        { "not XML", wrapText ("hello world") },
        { "another root", wrap (otherRoot) },
        { "another root with a DRUMS child",
          edited (valid, [] (juce::XmlElement& root) { root.setTagName ("PARAMETERS"); }) },
    };

    for (const auto& [what, block] : blocks)
    {
        SCOPED_TRACE (what);
        // The saved bytes, both counters and the editor scale are captured before each attempt, so
        // any partial apply shows up.
        const auto before = save (target);
        const int serial = target.presetSerial.load();
        const int revision = target.drums.revision.load();
        const float scale = target.editorScale;

        target.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (save (target), before);
        EXPECT_EQ (target.presetSerial.load(), serial);
        EXPECT_EQ (target.drums.revision.load(), revision);
        EXPECT_EQ (target.editorScale, scale);
    }

    // A null pointer with a size and a negative size must be refused as well; the makeRich name
    // survives both.
    target.setStateInformation (nullptr, 100);
    target.setStateInformation (valid.getData(), -5);
    EXPECT_EQ (target.presetName, "Night Drive");
}

TEST_F (PluginStateTest, LengthFieldBeyondTheBlockReadsToItsEnd)
{
    makeRich (source, {}, 21);
    auto state = save (source);
    const juce::uint32 huge = 0x7fffffff;
    // The length field now claims far more than the block holds; the text is read up to the
    // block's end and the state still loads in full.
    std::memcpy (static_cast<char*> (state.getData()) + 4, &huge, 4);

    target.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (target.presetName, "Night Drive");
    EXPECT_EQ (save (target), save (source));
}
