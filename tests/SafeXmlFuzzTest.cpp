// Seeded mutations of valid preset, kit and state documents. The reader accepts or refuses each
// one in linear time, what it accepts it reads back identically once rewritten, and the preset
// and kit loaders either refuse a mutated file whole or load something sane from it.
#include "DrumTestFixture.h"
#include "PluginStateTestSupport.h"
#include "support/CleanUserFolder.h"

#include "core/SafeXml.h"
#include "core/UserFolder.h"
#include "core/UserNames.h"
#include "presets/UserPresets.h"

#include <gtest/gtest.h>

namespace
{
const char* const snippets[] = {
    "<",
    ">",
    "/>",
    "</PAD>",
    "<PAD index=\"1\">",
    "</VelmoraKit>",
    "&",
    "&#x",
    "&#",
    "&lt;",
    "&#1114112;",
    "&#xD800;",
    "&#65;",
    "&e;",
    "<!DOCTYPE x [<!ENTITY e \"ee\">]>",
    "<!--",
    "-->",
    "<?",
    "?>",
    "<?x?>",
    "<![CDATA[",
    "]]>",
    "\"",
    "'",
    "=",
    " ",
    "\xff",
    "\xc3",
    "\xe2\x80\xae",
    "\x01",
    "\r\n",
    "<a>",
    "</a>",
};

struct Mutator
{
    explicit Mutator (juce::int64 seed) : random (seed) {}

    std::string operator() (std::string text)
    {
        for (int n = 1 + random.nextInt (4); --n >= 0 && ! text.empty();)
        {
            const auto at = (size_t) random.nextInt ((int) text.size());
            switch (random.nextInt (6))
            {
            case 0:
                text[at] = (char) random.nextInt (256);
                break;
            case 1:
                text.resize (at);
                break;
            case 2:
                text.erase (at, (size_t) random.nextInt (40));
                break;
            case 3: // a piece of the document copied elsewhere
            {
                const auto from = (size_t) random.nextInt ((int) text.size());
                text.insert (at, text.substr (from, (size_t) random.nextInt (200)));
                break;
            }
            case 4:
                text.insert (
                    at, std::string (1 + (size_t) random.nextInt (300), "<a>\"'&"[random.nextInt (6) % 6]));
                break;
            default:
                text.insert (at, snippets[random.nextInt ((int) std::size (snippets))]);
                break;
            }
        }
        return text;
    }

    /** Well-formed, with odd content: values replaced or removed, elements copied or renamed. */
    std::string edited (const std::string& text)
    {
        const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
        for (int n = 1 + random.nextInt (4); --n >= 0;)
        {
            auto* target = xml->getChildElement (random.nextInt (xml->getNumChildElements() + 1));
            if (target == nullptr)
                target = xml.get();
            const auto numAttributes = target->getNumAttributes();
            switch (random.nextInt (4))
            {
            case 0:
                if (numAttributes > 0)
                    target->setAttribute (
                        target->getAttributeName (random.nextInt (numAttributes)),
                        juce::String::fromUTF8 (oddValues[random.nextInt ((int) std::size (oddValues))]));
                break;
            case 1:
                if (numAttributes > 0)
                    target->removeAttribute (target->getAttributeName (random.nextInt (numAttributes)));
                break;
            case 2:
                if (target != xml.get())
                    xml->addChildElement (new juce::XmlElement (*target));
                break;
            default:
                target->setTagName (random.nextBool() ? "pad" : "X");
                break;
            }
        }
        return textOf (*xml);
    }

    static std::string textOf (const juce::XmlElement& xml) { return xml.toString().toStdString(); }

    static constexpr const char* oddValues[] = {
        "",
        "-1",
        "16",
        "99999999999",
        "nan",
        "1e309",
        "2",
        "../x.wav",
        "/etc/passwd",
        "09 - tone.wav",
        ".",
        ("a\xe2\x80\xae" // a right-to-left override between two letters
         "b"),
        "\t",
        "~",
        "Kit/Name",
    };

    juce::Random random;
};

std::string textOf (const juce::XmlElement& xml)
{
    return xml.toString().toStdString();
}

std::string validKit()
{
    juce::XmlElement kit ("VelmoraKit");
    kit.setAttribute ("name", "Fuzz & Co");
    for (int pad = 0; pad < 16; ++pad)
    {
        auto* p = kit.createNewChildElement ("PAD");
        p->setAttribute ("index", pad);
        if (pad < 10)
            p->setAttribute ("file", "0" + juce::String (pad) + " - tone.wav");
        else
        {
            p->setAttribute ("builtinKit", pad % 3);
            p->setAttribute ("builtinSound", pad);
        }
        p->setAttribute ("Level", 0.5);
        p->setAttribute ("Pan", 0.25);
    }
    return textOf (kit);
}

struct SafeXmlFuzz : CleanUserFolder<TempFolderTest>
{
};
} // namespace

TEST_F (SafeXmlFuzz, WhatTheReaderAcceptsReadsBackIdentically)
{
    VelmoraProcessor p;
    statetest::makeRich (p, {}, 3);
    const std::string seeds[] = {
        textOf (*statetest::unwrap (statetest::save (p))),
        textOf (*userpresets::createXml ("Fuzz \"Lead\" <1>", "Bass", p)),
        validKit(),
    };

    Mutator mutate (77031);
    int accepted = 0, refused = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const auto text = mutate (seeds[i % 3]);
        const auto result = safexml::parse (text.data(), text.size());
        if (result.root == nullptr)
        {
            ++refused;
            ASSERT_NE (result.error, safexml::Error::none) << i;
            ASSERT_LE (result.offset, text.size()) << i;
            continue;
        }

        ++accepted;
        const auto again = textOf (*result.root);
        const auto reread = safexml::parse (again.data(), again.size());
        ASSERT_NE (reread.root, nullptr) << i << ": " << safexml::describe (reread.error);
        ASSERT_TRUE (reread.root->isEquivalentTo (result.root.get(), false)) << i;
    }
    EXPECT_GT (accepted, 2000);
    EXPECT_GT (refused, 2000);
}

TEST_F (SafeXmlFuzz, MutatedPresetFilesLoadSaneOrNotAtAll)
{
    VelmoraProcessor source;
    statetest::makeRich (source, {}, 4);
    const auto seed = textOf (*userpresets::createXml ("Fuzz Lead", "Bass", source));

    Mutator mutate (5150);
    const auto pad = userfolder::presets().getChildFile ("Pad");
    for (int i = 0; i < 400; ++i)
        write (pad.getChildFile ("p" + std::to_string (i) + ".vmpreset"), mutate (seed));

    const auto presets = userpresets::loadFrom (userfolder::presets());
    EXPECT_GT (presets.size(), 20u);
    EXPECT_LT (presets.size(), 400u);

    VelmoraProcessor p;
    for (const auto& preset : presets)
    {
        ASSERT_TRUE (usernames::isAcceptable (preset.name)) << preset.name;
        ASSERT_TRUE (usernames::isAcceptable (preset.category)) << preset.category;
        ASSERT_LE (preset.values.size(), 1024u);
        p.applyPreset (preset, false);
        for (auto* parameter : p.getParameters())
            ASSERT_TRUE (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f);
    }
}

TEST_F (SafeXmlFuzz, MutatedKitFilesLoadWholeOrChangeNothing)
{
    DrumHost host;
    DrumMachine drums (host.parameters);
    drums.loadKit (0);

    const auto kitFolder = userfolder::kits().getChildFile ("Fuzz");
    for (int pad = 0; pad < 10; ++pad)
        writeDecayingSineWav (kitFolder.getChildFile ("0" + juce::String (pad) + " - tone.wav"), 200.0 + pad,
                              400);

    Mutator mutate (4242);
    const auto seed = validKit();
    int loaded = 0, refused = 0;
    for (int i = 0; i < 300; ++i)
    {
        write (kitFolder.getChildFile ("kit.xml"), i % 2 == 0 ? mutate.edited (seed) : mutate (seed));
        std::vector<DrumMachine::SamplePtr> before;
        for (int pad = 0; pad < DrumMachine::numPads; ++pad)
            before.push_back (drums.getPadSample (pad));
        const auto revision = drums.revision.load();
        const auto name = drums.getCurrentKitName();

        if (drums.loadUserKit ("Fuzz"))
        {
            ++loaded;
            ASSERT_TRUE (usernames::isAcceptable (drums.getCurrentKitName())) << i;
            ASSERT_EQ (drums.currentKitIndex, -1);
        }
        else
        {
            ++refused;
            for (int pad = 0; pad < DrumMachine::numPads; ++pad)
                ASSERT_EQ (drums.getPadSample (pad), before[(size_t) pad]) << i;
            ASSERT_EQ (drums.revision.load(), revision) << i;
            ASSERT_EQ (drums.getCurrentKitName(), name) << i;
        }

        for (int pad = 0; pad < DrumMachine::numPads; ++pad)
            ASSERT_NE (drums.getPadSample (pad), nullptr) << i;
        for (auto* parameter : host.getParameters())
            ASSERT_TRUE (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f) << i;
    }
    EXPECT_GT (loaded, 20);
    EXPECT_GT (refused, 20);
}
