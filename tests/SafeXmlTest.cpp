// The strict XML reader, and every place that reads XML from outside through it: plug-in states,
// user preset files and kit files. Hostile documents are refused quickly and change nothing.
#include "DrumTestFixture.h"
#include "PluginStateTestSupport.h"
#include "support/CleanUserFolder.h"

#include "core/SafeXml.h"
#include "core/UserFolder.h"
#include "plugin/PluginState.h"
#include "presets/UserPresets.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using safexml::Error;

std::string nested (int depth)
{
    return repeated ("<a>", depth) + repeated ("</a>", depth);
}

safexml::Result parse (const std::string& text)
{
    return safexml::parse (text.data(), text.size());
}

const std::string billionLaughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                                  "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                                  "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
                                  "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">]>";

/** Documents every reader of outside XML must refuse, with the error the reader gives. `%R` stands
    for the root tag of the format under test. */
struct Hostile
{
    const char* what;
    std::string text;
    Error error;
};

std::vector<Hostile> hostileDocuments (const std::string& rootTag, const juce::File& fifo,
                                       const juce::File& secret)
{
    const auto r = rootTag;
    return {
        { "unbalanced quote before deep nesting", "<" + r + " a=b' " + repeated ("<b>", 200000) + "'/>",
          Error::badAttribute },
        { "unbalanced quote, quoted", "<" + r + " a=\"b " + repeated ("<b>", 1000), Error::unterminated },
        { "character reference cut off at the end", "<" + r + " name=\"x\">&#x", Error::badReference },
        { "character reference cut off in a value", "<" + r + " name=\"&#x\"/>", Error::badReference },
        { "entity expansion", billionLaughs + "<" + r + " name=\"&lol4;\"/>", Error::declaration },
        { "DTD reading /dev/zero", "<!DOCTYPE " + r + " SYSTEM \"/dev/zero\"><" + r + "/>",
          Error::declaration },
        { "DTD reading a FIFO",
          "<!DOCTYPE " + r + " SYSTEM \"" + fifo.getFullPathName().toStdString() + "\"><" + r + "/>",
          Error::declaration },
        { "external entity",
          "<!DOCTYPE " + r + " [<!ENTITY s SYSTEM \"file://" + secret.getFullPathName().toStdString() +
              "\">]><" + r + " name=\"&s;\" category=\"&s;\"/>",
          Error::declaration },
        { "undeclared entity", "<" + r + " name=\"&s;\"/>", Error::badReference },
        { "100 000 levels deep", "<" + r + ">" + nested (100000) + "</" + r + ">", Error::tooDeep },
        { "invalid UTF-8", "<" + r + " name=\"\xff\xfe\"/>", Error::notUtf8 },
        { "zero byte", "<" + r + std::string (1, '\0') + "/>", Error::controlCharacter },
        { "unterminated comment", "<" + r + "><!-- " + repeated ("<a>", 1000), Error::unterminated },
        { "unclosed root", "<" + r + ">" + repeated ("<a/>", 1000), Error::unterminated },
    };
}

/** A FIFO and a secret file in a temporary folder, for the DTD and entity cases. */
struct HostileFiles : TempFolderTest
{
    juce::File fifo, secret;

    void SetUp() override
    {
        TempFolderTest::SetUp();
        fifo = folder.getChildFile ("fifo");
        ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
        secret = folder.getChildFile ("secret.txt");
        ASSERT_TRUE (secret.replaceWithText ("SECRET-TOKEN"));
    }
};

struct SafeXml : HostileFiles
{
};
} // namespace

//==============================================================================
TEST_F (SafeXml, RefusesHostileAndMalformedDocuments)
{
    auto cases = hostileDocuments ("PARAMS", fifo, secret);
    const std::vector<Hostile> more = {
        { "65 levels deep", nested (65), Error::tooDeep },
        { "overlong UTF-8", "<a b=\"\xc0\xaf\"/>", Error::notUtf8 },
        { "UTF-8 surrogate", "<a b=\"\xed\xa0\x80\"/>", Error::notUtf8 },
        { "UTF-8 cut off", "<a b=\"\xe2\x82", Error::notUtf8 },
        { "control character", "<a b=\"\x01\"/>", Error::controlCharacter },
        { "reference to character 0", "<a b=\"&#0;\"/>", Error::badReference },
        { "reference to a surrogate", "<a b=\"&#xD800;\"/>", Error::badReference },
        { "reference above U+10FFFF", "<a b=\"&#x110000;\"/>", Error::badReference },
        { "reference overflowing", "<a b=\"&#99999999999999999999;\"/>", Error::badReference },
        { "reference without digits", "<a>&#;</a>", Error::badReference },
        { "hex reference without digits", "<a>&#x;</a>", Error::badReference },
        { "reference with bad digits", "<a>&#12a;</a>", Error::badReference },
        { "reference without semicolon", "<a>&amp</a>", Error::badReference },
        { "entity names are case-sensitive", "<a>&AMP;</a>", Error::badReference },
        { "ENTITY inside content", "<a><!ENTITY x \"y\"></a>", Error::declaration },
        { "unterminated CDATA", "<a><![CDATA[x</a>", Error::unterminated },
        { "unterminated instruction", "<a><?x </a>", Error::unterminated },
        { "instruction without target", "<a><?\?></a>", Error::badName },
        { "unquoted value", "<a b=1/>", Error::badAttribute },
        { "value without =", "<a b \"1\"/>", Error::badAttribute },
        { "unterminated value", "<a b=\"1/>", Error::unterminated },
        { "attributes run together", "<a b=\"1\"c=\"2\"/>", Error::badTag },
        { "duplicate attribute", "<a b=\"1\" b=\"2\"/>", Error::duplicateAttribute },
        { "bad name", "<1a/>", Error::badName },
        { "empty end tag name", "<a></>", Error::badName },
        { "mismatched end tag", "<a><b></a></b>", Error::mismatchedEndTag },
        { "unterminated end tag", "<a></a", Error::badTag },
        { "two roots", "<a/><b/>", Error::contentOutsideRoot },
        { "text before the root", "x<a/>", Error::contentOutsideRoot },
        { "text after the root", "<a/>x", Error::contentOutsideRoot },
        { "nothing", "", Error::noRoot },
        { "only a comment", "<!-- x -->", Error::noRoot },
        { "too many nodes", "<a>" + repeated ("<b/>", 20000) + "</a>", Error::tooManyNodes },
        { "too many attributes",
          "<a" +
              []
              {
                  std::string s;
                  for (int i = 0; i < 300; ++i)
                      s += " a" + std::to_string (i) + "=\"\"";
                  return s;
              }() +
              "/>",
          Error::tooManyNodes },
        { "larger than 1 MiB", "<a b=\"" + std::string (1 << 20, 'x') + "\"/>", Error::tooLarge },
    };
    cases.insert (cases.end(), more.begin(), more.end());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = parse (c.text);
        EXPECT_EQ (result.root, nullptr);
        EXPECT_EQ (result.error, c.error) << safexml::describe (result.error) << " at " << result.offset;
        EXPECT_LE (result.offset, c.text.size());
    }
}

TEST_F (SafeXml, ReadsWhatJuceWritesExactly)
{
    // Every character JUCE escapes, every ASCII character, and characters beyond the BMP.
    juce::String everything;
    for (juce::juce_wchar c = 1; c < 0x80; ++c)
        everything += juce::String::charToString (c);
    everything += juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 \xe2\x80\xae \xf0\x9f\x98\x80 \xef\xbf\xbd");

    juce::XmlElement root ("PARAMS");
    root.setAttribute ("presetName", everything);
    root.setAttribute ("x:y-z.w_1", "1");
    for (int i = 0; i < 40; ++i)
    {
        auto* child = root.createNewChildElement ("PARAM");
        child->setAttribute ("id", "p" + juce::String (i));
        child->setAttribute ("value", i * 0.125);
    }
    root.createNewChildElement ("TEXT")->addTextElement ("a < b & c \"quoted\"");
    auto* deep = &root;
    for (int level = 2; level <= 64; ++level)
        deep = deep->createNewChildElement ("L");

    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        const auto text = root.toString (format).toStdString();
        const auto result = parse (text);
        ASSERT_NE (result.root, nullptr) << safexml::describe (result.error) << " at " << result.offset;
        EXPECT_TRUE (result.root->isEquivalentTo (&root, false));
        EXPECT_EQ (result.root->getStringAttribute ("presetName"), everything);
    }
}

TEST_F (SafeXml, ReadsCommentsInstructionsCdataAndTextLikeJuce)
{
    const std::string documents[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- c --><a b='1' c = "
        "\"&lt;&gt;&amp;&quot;&apos;\"/>\n",
        "<a>\r\n  <b/>\r\n  text &#x41;&#66;\r\n  <![CDATA[<not a tag>]]>\r\n</a >",
        "<a><!-- <b> -->x<!-- --> y</a><!-- after --><?after?>",
        "<?xml version=\"1.0\"?><!-- <A><A> --><PARAMS "
        "presetName=\"a/>b<!x>\"><X><![CDATA[<<<]]></X></PARAMS>",
    };
    for (const auto& text : documents)
    {
        SCOPED_TRACE (text);
        const auto ours = parse (text);
        const auto juces = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
        ASSERT_NE (ours.root, nullptr) << safexml::describe (ours.error) << " at " << ours.offset;
        ASSERT_NE (juces, nullptr);
        EXPECT_TRUE (ours.root->isEquivalentTo (juces.get(), false)) << ours.root->toString() << "\n"
                                                                     << juces->toString();
    }

    // The 47-byte state that makes JUCE's parser loop: an instruction followed by text.
    const auto result = parse ("<PARAMS presetName=\"x\"><?x?>a</PARAMS>");
    ASSERT_NE (result.root, nullptr);
    EXPECT_EQ (result.root->getAllSubText(), "a");

    // Instructions inside elements are skipped too.
    const auto withInstruction = parse ("<a>x<?pi stuff?>y<b/></a>");
    ASSERT_NE (withInstruction.root, nullptr);
    EXPECT_EQ (withInstruction.root->getAllSubText(), "xy");
    EXPECT_EQ (withInstruction.root->getNumChildElements(), 2);

    // A byte-order mark is skipped.
    EXPECT_NE (parse ("\xef\xbb\xbf<a/>").root, nullptr);

    // The nesting limit is inclusive.
    EXPECT_NE (parse (nested (64)).root, nullptr);
}

TEST_F (SafeXml, FilesAreReadOnlyWhenPlainAndSmall)
{
    const auto good = folder.getChildFile ("good.xml");
    ASSERT_TRUE (good.replaceWithText ("<a/>"));
    EXPECT_NE (safexml::parseFile (good).root, nullptr);

    safexml::Limits small;
    small.maxBytes = 3;
    EXPECT_EQ (safexml::parseFile (good, small).error, Error::tooLarge);

    // A FIFO with no writer would block an ordinary open for ever; /dev/zero never ends.
    EXPECT_EQ (safexml::parseFile (fifo).error, Error::notAPlainFile);
    EXPECT_EQ (safexml::parseFile (juce::File ("/dev/zero")).error, Error::notAPlainFile);
    EXPECT_EQ (safexml::parseFile (folder).error, Error::notAPlainFile);
    EXPECT_EQ (safexml::parseFile (folder.getChildFile ("missing")).error, Error::unreadableFile);

    const auto link = folder.getChildFile ("link.xml");
    ASSERT_TRUE (good.createSymbolicLink (link, true));
    EXPECT_NE (safexml::parseFile (link).root, nullptr) << "a link to a plain file is read";
}

//==============================================================================
namespace
{
struct SafeXmlState : HostileFiles
{
};

juce::MemoryBlock wrapBytes (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace

TEST_F (SafeXmlState, HostileStatesAreRefusedAndChangeNothing)
{
    VelmoraProcessor p;
    statetest::makeRich (p, {}, 5);
    const auto before = statetest::save (p);

    for (const auto& c : hostileDocuments ("PARAMS", fifo, secret))
    {
        SCOPED_TRACE (c.what);
        const auto block = wrapBytes (c.text);
        EXPECT_FALSE (pluginstate::restore (p, block.getData(), (int) block.getSize()));
        EXPECT_EQ (statetest::save (p), before);
    }

    // An instruction followed by text is well-formed: restored, promptly.
    const auto block = wrapBytes ("<PARAMS presetName=\"x\"><?x?>a</PARAMS>");
    EXPECT_TRUE (pluginstate::restore (p, block.getData(), (int) block.getSize()));
    EXPECT_EQ (p.presetName, "x");
}

//==============================================================================
namespace
{
struct SafeXmlFiles : CleanUserFolder<HostileFiles>
{
};
} // namespace

TEST_F (SafeXmlFiles, HostilePresetFilesNeitherHangNorLeakIntoNewInstances)
{
    auto cases = hostileDocuments ("VelmoraPreset", fifo, secret);
    cases.push_back (
        { "instruction then text, 46 bytes", "<VelmoraPreset><?x?>a</VelmoraPreset>", Error::none });
    for (size_t i = 0; i < cases.size(); ++i)
        write (userfolder::presets().getChildFile ("Pad").getChildFile ("hostile" + std::to_string (i) +
                                                                        ".vmpreset"),
               cases[i].text);
    write (userfolder::presets().getChildFile ("Pad/good.vmpreset"),
           "<VelmoraPreset name=\"Good\" category=\"Bass\"><PARAM id=\"cutoff\" "
           "value=\"300\"/></VelmoraPreset>");

    VelmoraProcessor p; // reads the folder while it is built
    std::vector<juce::String> names;
    for (const auto& preset : p.userPresets)
    {
        names.push_back (preset.name);
        EXPECT_FALSE (preset.name.contains ("SECRET") || preset.category.contains ("SECRET"));
    }
    // Only the good preset and the well-formed one (named after its file) are listed.
    ASSERT_EQ (names.size(), 2u);
    EXPECT_EQ (names[0], "Good");
    EXPECT_EQ (names[1], "hostile" + juce::String (cases.size() - 1));
}

TEST_F (SafeXmlFiles, HostileKitFilesChangeNothing)
{
    DrumHost host;
    DrumMachine drums (host.parameters);
    drums.loadKit (1);
    std::vector<DrumMachine::SamplePtr> before;
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
        before.push_back (drums.getPadSample (pad));
    const auto revision = drums.revision.load();

    auto cases = hostileDocuments ("VelmoraKit", fifo, secret);
    // Hand-edited or generated kits that declare far more than 16 pads are refused before any
    // pad is touched, instead of synthesizing and loading thousands of sounds.
    cases.push_back ({ "20 000 pads",
                       "<VelmoraKit name=\"Big\">" +
                           repeated ("<PAD index=\"3\" builtinKit=\"0\" builtinSound=\"1\"/>", 20000) +
                           "</VelmoraKit>",
                       Error::tooManyNodes });

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        const auto name = "Kit " + juce::String ((int) i);
        write (userfolder::kits().getChildFile (name).getChildFile ("kit.xml"), cases[i].text);
        EXPECT_FALSE (drums.loadUserKit (name));
        for (int pad = 0; pad < DrumMachine::numPads; ++pad)
            EXPECT_EQ (drums.getPadSample (pad), before[(size_t) pad]);
        EXPECT_EQ (drums.revision.load(), revision);
        EXPECT_EQ (drums.currentKitIndex, 1);
    }
}

TEST_F (SafeXmlFiles, AKitDeclaringAPadManyTimesLoadsItsLastSoundOnce)
{
    DrumHost host;
    DrumMachine drums (host.parameters);
    drums.loadKit (0);

    write (userfolder::kits().getChildFile ("Many/kit.xml"),
           "<VelmoraKit name=\"Many\">" +
               repeated ("<PAD index=\"2\" builtinKit=\"0\" builtinSound=\"9\"/>", 100) +
               "<PAD index=\"2\" builtinKit=\"1\" builtinSound=\"4\" Level=\"0.25\"/></VelmoraKit>");
    ASSERT_TRUE (drums.loadUserKit ("Many"));
    EXPECT_EQ (drums.getPadSample (2)->builtinKit, 1);
    EXPECT_EQ (drums.getPadSample (2)->builtinSound, 4);
    EXPECT_FLOAT_EQ (host.parameters.getParameter ("pad3Level")->getValue(), 0.25f);
}
