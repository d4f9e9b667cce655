// Restoring damaged or hostile states: thousands of seeded mutations of a valid state. Each one is
// either refused without changing anything, or restored into a sane instance that keeps playing.
#include "PluginStateTestSupport.h"

#include "plugin/PluginState.h"
#include "presets/Preset.h"

#include <gtest/gtest.h>

using namespace statetest;

namespace
{
// Attribute values for editedXml: empty text, numbers at and past the 32-bit limits, non-finite
// and unparseable numbers, colon and dotted forms, many kinds of paths, raw non-ASCII byte
// sequences and whitespace.
const char* const oddValues[] = {
    "",
    "-1",
    "0",
    "8",
    "2147483647",
    "2147483648",
    "-2147483648",
    "-2147483649",
    "1e309",
    "-1e309",
    "nan",
    "inf",
    "-inf",
    "0x10",
    " 3",
    "3abc",
    "abc",
    ":",
    "::",
    "2:",
    ":7",
    "-5:-9",
    "99999999999:99999999999",
    "4096.",
    "4096",
    "4096.A",
    "4095.AAAA",
    "-1.AAAA",
    "2147483647.A",
    "99999999999999999999.A",
    "/",
    "/dev/null",
    "/no/such/file.wav",
    "relative.wav",
    "~/x.wav",
    "../../etc/passwd",
    ".",
    "\xc3\x28",
    "\xf0\x90\x28\xbc",
    "&#0;",
    "\t\n",
};

// Every random choice comes from the one seeded juce::Random, so a given seed replays the same
// sequence of mutations.
struct Mutator
{
    explicit Mutator (juce::int64 seed) : random (seed) {}

    juce::MemoryBlock operator() (const juce::MemoryBlock& valid)
    {
        // Cases 0 to 4 each take one eighth of the draws. Draws 5, 6 and 7 all fall to editedXml,
        // so well-formed XML edits make up three eighths.
        switch (random.nextInt (8))
        {
        case 0:
            return flipBytes (valid);
        case 1:
            // Truncates to a random length from 0 up to one byte short of the full size.
            return juce::MemoryBlock (valid.getData(), (size_t) random.nextInt ((int) valid.getSize()));
        case 2:
            // Keeps the bytes but puts an arbitrary 32-bit value in the length field.
            return withLength (valid, (juce::uint32) random.nextInt());
        case 3:
            return randomBlock (random.nextBool());
        case 4:
            return grown (valid);
        default:
            return editedXml (valid);
        }
    }

    // Overwrites 1 to 8 random bytes anywhere, header included. The same byte may be hit twice.
    juce::MemoryBlock flipBytes (juce::MemoryBlock block)
    {
        auto* bytes = static_cast<juce::uint8*> (block.getData());
        for (int n = 1 + random.nextInt (8); --n >= 0;)
            bytes[random.nextInt ((int) block.getSize())] = (juce::uint8) random.nextInt (256);
        return block;
    }

    // Writes the 32-bit length into bytes 4 to 7. swapIfBigEndian keeps the stored byte order
    // little-endian on any host.
    static juce::MemoryBlock withLength (juce::MemoryBlock block, juce::uint32 length)
    {
        length = juce::ByteOrder::swapIfBigEndian (length);
        std::memcpy (static_cast<char*> (block.getData()) + 4, &length, 4);
        return block;
    }

    juce::MemoryBlock randomBlock (bool withMagic)
    {
        // The size ranges from 0 to 19999 bytes. The 4-byte marker is written only when at least 8
        // bytes exist, leaving room for the length field after it.
        juce::MemoryBlock block ((size_t) random.nextInt (20000));
        random.fillBitsRandomly (block.getData(), block.getSize());
        if (withMagic && block.getSize() >= 8)
            std::memcpy (block.getData(), "VC2!", 4);
        return block;
    }

    /** Random bytes inserted into the text, or a huge tail. */
    juce::MemoryBlock grown (const juce::MemoryBlock& valid)
    {
        // Half the time the insert is under 64 bytes, and half the time it is up to 199999 bytes.
        juce::MemoryBlock extra ((size_t) random.nextInt (random.nextBool() ? 64 : 200000));
        random.fillBitsRandomly (extra.getData(), extra.getSize());
        juce::MemoryBlock block (valid);
        // The insert position is never below 8, so the 8-byte header ahead of the text stays
        // intact.
        block.insert (extra.getData(), extra.getSize(),
                      8 + (size_t) random.nextInt ((int) valid.getSize() - 8));
        // Half the time the length field is rewritten to cover the inserted bytes. Size minus 9
        // fits the layout written in HostileXmlIsRefused: 8 header bytes and one trailing zero
        // byte.
        return random.nextBool() ? withLength (block, (juce::uint32) block.getSize() - 9) : block;
    }

    /** Well-formed XML with odd content: values replaced or removed, elements copied, dropped or
        renamed. */
    juce::MemoryBlock editedXml (const juce::MemoryBlock& valid)
    {
        auto xml = unwrap (valid);
        // The pointer is taken once. After a case 4 rename or an append, it still points at the
        // same element.
        auto* drums = xml->getChildByName ("DRUMS");

        for (int n = 1 + random.nextInt (4); --n >= 0;)
        {
            juce::XmlElement* target = xml.get();
            // pick 0 targets the drums element, pick 1 a random child of the root, and picks 2 and
            // 3 the root itself.
            const int pick = random.nextInt (4);
            if (pick == 0 && drums != nullptr)
                target = drums;
            else if (pick == 1)
                target = xml->getChildElement (random.nextInt (xml->getNumChildElements()));
            if (target == nullptr)
                continue;

            switch (random.nextInt (6))
            {
            case 0:
            case 1:
                if (target->getNumAttributes() > 0)
                    target->setAttribute (
                        target->getAttributeName (random.nextInt (target->getNumAttributes())), oddValue());
                break;
            case 2:
                if (target->getNumAttributes() > 0)
                    target->removeAttribute (
                        target->getAttributeName (random.nextInt (target->getNumAttributes())));
                break;
            case 3:
                // The copy goes to the end of the root, so any child, DRUMS included, can appear
                // twice.
                if (target != xml.get())
                    xml->addChildElement (new juce::XmlElement (*target));
                break;
            case 4:
                // Renames to a lowercase variant of DRUMS or to X0 through X8, so the element is
                // either mistaken for DRUMS or ignored.
                target->setTagName (random.nextBool() ? "drums" : "X" + juce::String (random.nextInt (9)));
                break;
            default:
                if (drums != nullptr)
                    drums->setAttribute ((random.nextBool() ? "sample" : "builtin") +
                                             juce::String (random.nextInt (20) - 2),
                                         oddValue());
                break;
            }
        }
        return wrap (*xml);
    }

    juce::String oddValue()
    {
        // One value in ten is a run of up to 4999 nines, far past any integer or float range.
        if (random.nextInt (10) == 0)
            return juce::String::repeatedString ("9", random.nextInt (5000));
        return juce::String::fromUTF8 (oddValues[random.nextInt ((int) std::size (oddValues))]);
    }

    juce::Random random;
};

/** The instance is sane whatever it restored. */
void expectSane (VelmoraProcessor& p)
{
    // Whatever the restore did, the instance must meet these checks. Every normalised value is in
    // 0..1, bars are 1 to 8, presetIndex is -1 or a valid factory index, editorScale is finite,
    // and every pad has a sample.
    for (auto* parameter : p.getParameters())
    {
        const auto v = parameter->getValue();
        ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << parameter->getName (40) << " = " << v;
    }
    ASSERT_GE (p.drums.getBars(), 1);
    ASSERT_LE (p.drums.getBars(), 8);
    ASSERT_GE (p.presetIndex.load(), -1);
    ASSERT_LT (p.presetIndex.load(), (int) factoryPresets().size());
    ASSERT_TRUE (std::isfinite (p.editorScale));
    // The DRUMS element must not end up inside the parameter state tree.
    ASSERT_FALSE (p.parameters.state.getChildWithName ("DRUMS").isValid());
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
        ASSERT_NE (p.drums.getPadSample (pad), nullptr);
}

struct PluginStateFuzz : StateFixture
{
};

// Plays two notes in the first block only, then renders 8 blocks of 512 samples. It returns false
// at the first non-finite sample.
bool renderIsFinite (VelmoraProcessor& p)
{
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 110), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 38, (juce::uint8) 110), 7);
    for (int i = 0; i < 8; ++i)
    {
        block.clear();
        p.processBlock (block, midi);
        midi.clear();
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < block.getNumSamples(); ++s)
                if (! std::isfinite (block.getSample (c, s)))
                    return false;
    }
    return true;
}
} // namespace

TEST_F (PluginStateFuzz, MutatedStatesNeverHurtTheInstance)
{
    const auto wav = writeWav (folder.getChildFile ("tone.wav"), 500.0, 2000);
    VelmoraProcessor source;
    makeRich (source, wav, 77);
    for (int pad = 0; pad < 12; ++pad) // small files restore faster than synthesized sounds
        ASSERT_TRUE (source.drums.loadSample (pad, wav));
    const auto valid = save (source);

    VelmoraProcessor p;
    // Prepared once with drums playing, so every restore lands on an instance in the middle of
    // playback.
    p.prepareToPlay (48000.0, 512);
    p.drums.playing = true;

    Mutator mutate (20240611);
    // before always holds the last accepted state. A refused block must leave the saved bytes
    // equal to it.
    auto before = save (p);
    int restored = 0, refused = 0;

    for (int i = 0; i < 3000; ++i)
    {
        const auto block = mutate (valid);
        if (pluginstate::restore (p, block.getData(), (int) block.getSize()))
        {
            ++restored;
            // A successful restore becomes the new baseline that later refusals are compared
            // against.
            before = save (p);
        }
        else
        {
            ++refused;
            ASSERT_EQ (save (p), before) << "iteration " << i << ": a refused block changed the instance";
        }

        ASSERT_NO_FATAL_FAILURE (expectSane (p)) << "iteration " << i;
        // Rendering runs every 100th iteration, 30 times over the 3000.
        if (i % 100 == 0)
        {
            ASSERT_TRUE (renderIsFinite (p)) << "iteration " << i;
        }
    }

    // Both outcomes were exercised, and the instance still takes a good state exactly.
    EXPECT_GT (restored, 300);
    // More than 300 of each outcome shows the mutations neither all pass nor all fail.
    EXPECT_GT (refused, 300);
    // After thousands of damaged restores, the valid state must still restore to identical bytes.
    p.setStateInformation (valid.getData(), (int) valid.getSize());
    EXPECT_EQ (save (p), valid);
    EXPECT_TRUE (renderIsFinite (p));
}

TEST_F (PluginStateFuzz, HostileXmlIsRefused)
{
    // 200000 nested elements that are never closed.
    std::string deep ("<PARAMS presetName=\"x\">");
    for (int i = 0; i < 200000; ++i)
        deep += "<A>";

    // The texts are extreme nesting, a self-referencing entity, an external DOCTYPE, and raw high
    // bytes in an attribute.
    const std::string texts[] = {
        deep,
        "<!DOCTYPE PARAMS [<!ENTITY a \"&a;&a;\">]><PARAMS presetName=\"&a;\"/>",
        "<?xml version=\"1.0\"?><!DOCTYPE PARAMS SYSTEM \"/etc/passwd\"><PARAMS presetName=\"x\"/>",
        "<PARAMS presetName=\"\xff\xfe\"/>",
    };

    for (const auto& text : texts)
    {
        SCOPED_TRACE (text.substr (0, 60));
        VelmoraProcessor p;
        // The preset name is set beforehand, so a refusal can be shown to leave it untouched.
        p.presetName = "Kept";
        juce::MemoryOutputStream out;
        // Frames the text by hand: a 4-byte header value, the text length, the text, then a zero
        // byte.
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        EXPECT_FALSE (pluginstate::restore (p, out.getData(), (int) out.getDataSize()));
        EXPECT_EQ (p.presetName, "Kept");
    }

    // Comments, CDATA and quoted markup are no reason to refuse.
    VelmoraProcessor p;
    // Markup inside a comment, "/>" and "<!" inside a quoted attribute, and "<<<" inside CDATA
    // must all be read as plain text.
    const auto fine = wrapText ("<?xml version=\"1.0\"?><!-- <A><A> --><PARAMS presetName=\"a/>b<!x>\">"
                                "<X><![CDATA[<<<]]></X></PARAMS>");
    EXPECT_TRUE (pluginstate::restore (p, fine.getData(), (int) fine.getSize()));
    EXPECT_EQ (p.presetName, "a/>b<!x>");
}
