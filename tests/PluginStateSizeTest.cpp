// Saved states that always load again: whatever an instance holds, however the XML writer spells
// it, its state fits what the reader accepts; and a part a restore cannot use costs only that part.
#include "PluginStateTestSupport.h"

#include "core/UserNames.h"
#include "plugin/PluginState.h"
#include "synth/Tuning.h"

#include <gtest/gtest.h>

#include <string>

using namespace statetest;

namespace
{
// Saved instance states are checked at their size limits and for parts that a restore cannot use.
// padded and latin1File build tuning texts filled with characters that the XML writer spells long.
// makeRicher fills a processor, save writes its state and pluginstate::restore loads it into a
// fresh VelmoraProcessor. expectRestored is the shared yardstick: parameters, drum cells and pad
// files, MIDI learn, MPE, the second A/B slot and both tuning texts must match the original. Other
// tests edit the saved XML and check that only the spoiled part is lost, or that unused extras are
// not written again. twelveSteps holds twelve pitch lines ending in 2/1, and each scale puts a
// title and a count line before it.
const juce::String twelveSteps =
    "100.0\n200.0\n300.0\n400.0\n500.0\n600.0\n700.0\n800.0\n900.0\n1000.0\n1100.0\n2/1\n";
// Keyboard-map text used as the map half of every setTuning call in this file; each call is
// checked by its empty error string.
const juce::String fifthsMap = "12\n0\n127\n60\n69\n432.0\n12\n0\n7\n2\n9\n4\n11\n6\n1\n8\n3\n10\n5\n";

/** `body` followed by comment lines of `fill` up to exactly `length` characters. */
juce::String padded (const juce::String& body, juce::juce_wchar fill, int length)
{
    // A MemoryOutputStream lets the fill be appended as UTF-8, so characters above U+FFFF can be
    // written the same way as ASCII.
    juce::MemoryOutputStream out;
    out << body;
    // `length` counts characters, not bytes. Each full line is "!" plus 98 fill characters plus
    // "\n", which is 100 characters. Example: body 30 and length 250 leave 220, which gives two
    // full lines and then a last line of "!" plus 19 fill characters, 250 characters in all.
    int remaining = length - body.length();
    for (; remaining >= 100; remaining -= 100)
    {
        out << "!";
        for (int i = 0; i < 98; ++i)
            out.appendUTF8Char (fill);
        out << "\n";
    }
    // The last line gets no newline, so the total lands exactly on `length`. If the body is
    // already longer than `length`, remaining is negative and nothing is added.
    if (remaining > 0)
    {
        out << "!";
        for (int i = 1; i < remaining; ++i)
            out.appendUTF8Char (fill);
    }
    return out.toUTF8();
}

/** The bytes of a Latin-1 file: `body`, then comment lines of accented letters up to `size`. */
juce::MemoryBlock latin1File (const std::string& body, size_t size)
{
    // One byte is added per step, so the result ends exactly at `size`, unless the body is already
    // longer.
    std::string bytes = body;
    for (int i = 0; bytes.size() < size; ++i)
        bytes += i % 100 == 0 ? '!' : i % 100 == 99 ? '\n' : (char) (0xc0 + i % 64);
    return { bytes.data(), bytes.size() };
}

// Turns file bytes into text the way a tuning file would be read. A decode failure fails the test
// with its error, and the empty fallback still lets the case be built.
juce::String decoded (const juce::MemoryBlock& file)
{
    const auto text = tuning::decodeText (file);
    EXPECT_TRUE (text.value.has_value()) << text.error;
    return text.value.value_or (juce::String());
}

/** makeRich, plus a learned controller, MPE and both A/B slots. */
void makeRicher (VelmoraProcessor& p, const juce::File& wav, int seed)
{
    // ASSERT_* in a void helper only returns from the helper; the calling test goes on after a
    // failure here.
    makeRich (p, wav, seed);
    // Controller 74 on "cutoff" is the mapping that expectRestored looks for by number.
    ASSERT_TRUE (p.midiLearn.assign ("cutoff", 74));
    p.mpeEnabled = true;
    p.selectSlot (1);
    // Checks that after selecting slot 1 both slots hold data, so expectRestored's isSlotUsed (1)
    // compares a used slot.
    ASSERT_TRUE (p.isSlotUsed (0) && p.isSlotUsed (1));
}

// Reports whether pluginstate::restore accepted the block; the size is narrowed to int.
bool restore (VelmoraProcessor& p, const juce::MemoryBlock& state)
{
    return pluginstate::restore (p, state.getData(), (int) state.getSize());
}

// A saved block is four magic bytes, a four-byte length and a trailing zero byte around the XML,
// so 9 bytes are not text. Example: a 1 000 009-byte block holds 1 000 000 bytes of text.
size_t textBytes (const juce::MemoryBlock& state)
{
    return state.getSize() - 9;
}

/** What the user would miss if a restore dropped it. */
void expectRestored (VelmoraProcessor& restored, VelmoraProcessor& original)
{
    // Values are compared in plain units through convertFrom0to1, so a failure shows the
    // parameter's own range; the ID is streamed to name it.
    for (auto* p : original.getParameters())
    {
        auto* a = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (a, nullptr);
        auto* b = restored.parameters.getParameter (a->getParameterID());
        ASSERT_NE (b, nullptr);
        EXPECT_FLOAT_EQ (a->convertFrom0to1 (a->getValue()), b->convertFrom0to1 (b->getValue()))
            << a->getParameterID();
    }
    // ASSERT stops at the first differing cell rather than reporting all 2048 of them.
    for (size_t i = 0; i < original.drums.pattern.size(); ++i)
        ASSERT_EQ (restored.drums.pattern[i].load(), original.drums.pattern[i].load()) << "cell " << i;
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
        EXPECT_EQ (restored.drums.getPadSample (pad)->file, original.drums.getPadSample (pad)->file) << pad;
    // Only the count of mappings is compared, plus the one known number for cutoff.
    EXPECT_EQ (restored.midiLearn.getMappings().size(), original.midiLearn.getMappings().size());
    EXPECT_EQ (restored.midiLearn.controllerFor (*restored.parameters.getParameter ("cutoff")), 74);
    EXPECT_EQ (restored.mpeEnabled.load(), original.mpeEnabled.load());
    EXPECT_EQ (restored.isSlotUsed (1), original.isSlotUsed (1));
    EXPECT_EQ (restored.getTuningTexts().scale, original.getTuningTexts().scale);
    EXPECT_EQ (restored.getTuningTexts().keyboardMap, original.getTuningTexts().keyboardMap);
}

// Most tests save from source and restore into target; tests that need a third instance create it
// locally.
struct PluginStateSize : StateFixture
{
    VelmoraProcessor source, target;
};
} // namespace

TEST_F (PluginStateSize, TuningsWhoseTextTheWriterSpellsLongerLoadAgain)
{
    // The writer spells '"' as "&quot;" and every accented letter as "&#233;": six bytes each.
    struct Case
    {
        const char* what;
        juce::String scale, map;
    };
    // 190 000 quote characters are about 1.1 MB once each becomes "&quot;". Each 250 000-byte
    // Latin-1 file decodes to mostly accented letters, about 1.5 MB once each becomes a six-byte
    // reference.
    const Case cases[] = {
        { "190 KB scale whose comment is quotes", padded ("Quoted\n12\n" + twelveSteps, '"', 190000), {} },
        { "250 KB Latin-1 scale with a 250 KB Latin-1 keyboard map",
          decoded (latin1File (("Gamme\n12\n" + twelveSteps).toStdString(), 250000)),
          decoded (latin1File (fifthsMap.toStdString(), 250000)) },
    };

    const auto wav = writeWav (folder.getChildFile ("tone.wav"), 500.0);
    // A fresh pair of instances per case, so nothing from one case leaks into the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VelmoraProcessor original, restored;
        makeRicher (original, wav, 3);
        // setTuning returns an error text; an empty one means both texts were taken.
        ASSERT_EQ (original.setTuning (c.scale, c.map), "");
        const auto state = save (original);
        // (size_t) 1 << 20 is 1 048 576 bytes.
        EXPECT_GT (textBytes (state), (size_t) 1 << 20) << "the case is meant to outgrow the old limit";

        ASSERT_TRUE (restore (restored, state));
        expectRestored (restored, original);
    }
}

TEST_F (PluginStateSize, TheLargestStateAnInstanceCanHoldLoadsAgain)
{
    // Every part at its longest, in the characters the writer spells longest: tuning texts and
    // names of U+10FFFF ("&#1114111;", ten bytes each), and sample paths of quotes: folders of
    // them, the last one cut so that the file's path takes the 4095 bytes a path can have.
    const auto fileName = juce::String::repeatedString ("\"", 240) + ".wav";
    auto deep = folder;
    for (;;)
    {
        // Room left for one more folder name: 4095 minus the current path, one separator, the
        // 244-byte file name and its separator. Example: a path of 3600 bytes leaves 249, so a
        // 240-quote folder is added. The path is then 3841 and leaves 8, so an 8-quote folder is
        // added. The room is then -1, and the file path is exactly 4095 bytes.
        const auto room = 4095 - (int) deep.getFullPathName().getNumBytesAsUTF8() - 1 - fileName.length() - 1;
        // The loop only ends here. If it starts with a room of exactly 0, the file path comes to
        // 4094 bytes, which is why the check below accepts 4094.
        if (room <= 0)
            break;
        deep = deep.getChildFile (juce::String::repeatedString ("\"", std::min (240, room)));
    }
    // createDirectory makes every missing folder along the path, not just the last one.
    ASSERT_TRUE (deep.createDirectory().wasOk());
    const auto wav = writeWav (deep.getChildFile (fileName), 500.0);
    ASSERT_GE (wav.getFullPathName().getNumBytesAsUTF8(), 4094u);

    makeRicher (source, wav, 8);
    // Each pad then writes the same 4095-byte path of quotes, so every sample attribute is at its
    // longest.
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
        ASSERT_TRUE (source.drums.loadSample (pad, wav));

    // controller grows without bound and is reduced modulo 128 where it is used, skipping numbers
    // that isLearnable rejects.
    int controller = 0;
    for (auto* p : source.getParameters())
    {
        while (! MidiLearn::isLearnable (++controller % 128))
            ;
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (parameter, nullptr);
        // cutoff keeps controller 74 from makeRicher, which expectRestored checks by number.
        if (parameter->getParameterID() != "cutoff")
        {
            ASSERT_TRUE (source.midiLearn.assign (parameter->getParameterID(), controller % 128));
        }
    }

    // 300 copies of U+10FFFF, each written as a ten-byte character reference.
    const auto longest = juce::String::repeatedString (juce::String::charToString (0x10ffff), 300);
    source.setPresetNameAndCategory (longest, longest);
    source.drums.setCurrentKitName (longest);
    source.copySlot (1, 0); // both A/B slots carry them too

    // Exactly tuning::maxTextLength characters, the longest text that setTuning is expected to
    // take.
    const auto scale = padded ("Longest\n12\n" + twelveSteps, 0x10ffff, tuning::maxTextLength);
    const auto map = padded (fifthsMap, 0x10ffff, tuning::maxTextLength);
    ASSERT_EQ (source.setTuning (scale, map), "");

    const auto state = save (source);
    // Even with every part at its longest, the text stays within the bound that the reader
    // enforces.
    EXPECT_LE (textBytes (state), pluginstate::maxStateBytes);
    ASSERT_TRUE (restore (target, state));
    expectRestored (target, source);
    EXPECT_EQ (target.presetName, longest.substring (0, usernames::maxLength)) << "names are cut";
    // The kit name and both slot names were set from the same string, so each must come back cut
    // exactly like the preset name.
    EXPECT_EQ (target.drums.currentKitName, target.presetName);
    for (const auto& slot : target.slots)
        EXPECT_EQ (slot->name, target.presetName);

    // A block beyond the bound is no state of ours, whatever it holds.
    const auto huge =
        wrapText ("<PARAMS presetName=\"" +
                  juce::String::repeatedString ("x", (int) pluginstate::maxStateBytes) + "\"/>");
    VelmoraProcessor third;
    // The refused block must leave the name at initName, which shows that none of it was applied.
    EXPECT_FALSE (restore (third, huge));
    EXPECT_EQ (third.presetName, VelmoraProcessor::initName);
}

TEST_F (PluginStateSize, ALongNameRestoredFromAStateSavesIntoOneThatLoads)
{
    // 300 000 CJK characters are 900 KB raw, but 2.4 MB once written as "&#27721;".
    const auto wav = writeWav (folder.getChildFile ("tone.wav"), 500.0);
    makeRicher (source, wav, 4);
    // The name is spliced into the single-line text as raw characters rather than set as an
    // attribute, so each stays three UTF-8 bytes instead of the writer's eight-byte reference.
    auto xml = unwrap (save (source));
    xml->setAttribute ("presetName", "NAME");
    const auto name = juce::String::repeatedString (juce::String::charToString (0x6f22), 300000);
    const auto raw = wrapText (xml->toString (juce::XmlElement::TextFormat().singleLine())
                                   .replace ("presetName=\"NAME\"", "presetName=\"" + name + "\""));

    ASSERT_TRUE (restore (target, raw));
    // The restore cuts the name to usernames::maxLength characters, so saving target below gives a
    // far smaller text.
    EXPECT_EQ (target.presetName, name.substring (0, usernames::maxLength));

    VelmoraProcessor third;
    ASSERT_TRUE (restore (third, save (target)));
    // Apart from the name, the twice-restored instance must still match the original.
    expectRestored (third, source);
    EXPECT_EQ (third.presetName, name.substring (0, usernames::maxLength));
}

TEST_F (PluginStateSize, WhatARestoreDoesNotUseIsNotSavedAgain)
{
    // Unused attributes and elements, and text trailing a number, would otherwise ride along in
    // every later state, spelled longer each time they held quotes.
    makeRicher (source, {}, 6);
    const auto base = save (source);
    const auto quotes = juce::String::repeatedString ("\"", 1000);
    const auto state =
        edited (base,
                [&] (juce::XmlElement& root)
                {
                    root.setAttribute ("note", quotes);
                    root.createNewChildElement ("EXTRA")->setAttribute ("note", quotes);
                    // Each edit below adds something the reader does not use: attributes, child
                    // elements, text after the number, an unknown ID and a duplicate parameter.
                    auto* cutoff = root.getChildByAttribute ("id", "cutoff");
                    cutoff->setAttribute ("note", quotes);
                    cutoff->createNewChildElement ("INNER");
                    cutoff->setAttribute ("value", cutoff->getStringAttribute ("value") + quotes);
                    root.createNewChildElement ("PARAM")->setAttribute ("id", "noSuchParameter");
                    // The copy goes in front and gets value 1.0 on the next line, while the
                    // original cutoff later in the list keeps the base's number, so restoring the
                    // base value proves that the later entry won.
                    root.insertChildElement (new juce::XmlElement (*cutoff), 0); // the last counts
                    root.getChildElement (0)->setAttribute ("value", 1.0);
                });

    ASSERT_TRUE (restore (target, state));
    // One child per parameter in the live tree: no EXTRA, no unknown PARAM and no second cutoff
    // survive.
    EXPECT_EQ (target.parameters.state.getNumChildren(), target.getParameters().size());
    VelmoraProcessor clean;
    ASSERT_TRUE (restore (clean, base));
    // Byte-for-byte equality with a restore of the unedited base shows that none of the additions,
    // nor the quotes after cutoff's number, are written again.
    EXPECT_EQ (save (target), save (clean));
}

TEST_F (PluginStateSize, CharactersTheReaderRefusesAreReplacedNotWritten)
{
    // A string built from malformed data (a file name that is not UTF-8) can hold a lone
    // surrogate; written as "&#55296;", it used to make the whole state unreadable.
    const juce::juce_wchar units[] = { 'A', 0xd800, 'B', 0 };
    // The array is zero-terminated UTF-32 with a lone high surrogate in the middle.
    const auto odd = juce::String (juce::CharPointer_UTF32 (units));
    // Three characters means the string kept the surrogate instead of dropping it.
    ASSERT_EQ (odd.length(), 3);

    const auto wav = writeWav (folder.getChildFile ("tone.wav"), 500.0);
    const auto oddWav = folder.getChildFile (odd + ".wav");
    // A second copy of the same sound under the odd name, so only the path differs between pad 4
    // and pad 2.
    ASSERT_TRUE (wav.copyFileTo (oddWav));
    makeRicher (source, wav, 5);
    ASSERT_TRUE (source.drums.loadSample (2, oddWav));
    source.setPresetNameAndCategory (odd, "Bass");
    source.drums.setCurrentKitName (odd);

    ASSERT_TRUE (restore (target, save (source)));
    // The reader gets U+FFFD in place of the surrogate, so the names come back readable instead of
    // the whole state being refused.
    const auto replaced = juce::String ("A") + juce::String::charToString (0xfffd) + "B";
    EXPECT_EQ (target.presetName, replaced);
    EXPECT_EQ (target.drums.currentKitName, replaced);
    EXPECT_EQ (target.drums.getPadSample (2)->file, "") << "the path names no file: the kit's sound";
    // The test expects pad 4 to hold the ordinary file from makeRicher, and its path still
    // restores next to the unusable one.
    EXPECT_EQ (target.drums.getPadSample (4)->file, wav.getFullPathName());
    EXPECT_EQ (target.getTuningTexts().scale, source.getTuningTexts().scale);
}

TEST_F (PluginStateSize, OneUnusablePartCostsOnlyThatPart)
{
    const auto wav = writeWav (folder.getChildFile ("tone.wav"), 500.0);
    makeRicher (source, wav, 9);
    // A known-good tuning, so the TUNING case can tell a fallback from the saved texts.
    ASSERT_EQ (source.setTuning ("Twelve\n12\n" + twelveSteps, fifthsMap), "");
    const auto base = save (source);

    struct Case
    {
        const char* element;
        std::function<void (juce::XmlElement&)> spoil;
        std::function<void (VelmoraProcessor&)> lost; // what is gone, checked and then put back
    };
    // One character past what setTuning is expected to take, so the TUNING element becomes
    // unusable on its own.
    const auto tooLong = padded ("Long\n12\n" + twelveSteps, 'x', tuning::maxTextLength + 1);
    const Case cases[] = {
        { "TUNING", [&] (auto& t) { t.setAttribute ("scale", tooLong); },
          [&] (auto& p)
          {
              // The spoiled TUNING element falls back to the standard tuning; the saved texts are
              // then set again by hand.
              EXPECT_EQ (p.getTuningName(), "Standard tuning");
              ASSERT_EQ (p.setTuning (source.getTuningTexts().scale, source.getTuningTexts().keyboardMap),
                         "");
          } },
        { "DRUMS",
          [] (auto& d)
          {
              // A size prefix with characters outside the base-64 set, plus a sample path that
              // names no file.
              d.setAttribute ("pattern", "4096.????");
              d.setAttribute ("sample4", "/no/such/file.wav");
          },
          [&] (auto& p)
          {
              EXPECT_EQ (p.drums.getPadSample (4)->file, "");
              // Pad 4 is refilled and the cells are copied back, so expectRestored can compare the
              // rest of DRUMS.
              EXPECT_TRUE (p.drums.loadSample (4, wav));
              for (size_t i = 0; i < p.drums.pattern.size(); ++i)
                  p.drums.pattern[i].store (source.drums.pattern[i].load());
          } },
        { "AB", [] (auto& ab) { ab.getChildElement (0)->setAttribute ("index", 7); },
          [] (auto& p)
          {
              // An out-of-range index loses slot 1's data; selecting slot 1 fills it again for the
              // comparison.
              EXPECT_FALSE (p.isSlotUsed (1));
              p.selectSlot (1);
          } },
        { "MIDI_LEARN", [] (auto& m) { m.getChildElement (0)->setAttribute ("number", "x"); },
          [] (auto& p)
          {
              // One bad controller number drops every mapping, not only that entry.
              EXPECT_TRUE (p.midiLearn.getMappings().empty());
              p.midiLearn.assign ("cutoff", 74);
          } },
        { "MPE", [] (auto& m) { m.setAttribute ("on", "\"on\""); },
          [] (auto& p)
          {
              // A quoted "on" is not read as on, so MPE stays off.
              EXPECT_FALSE (p.mpeEnabled.load());
              p.mpeEnabled = true;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.element);
        VelmoraProcessor restored;
        // Each case spoils only its element in a copy of the same base, so nothing carries over
        // between cases.
        const auto state = edited (base, [&] (auto& root) { c.spoil (*root.getChildByName (c.element)); });
        ASSERT_TRUE (restore (restored, state));
        // lost first checks what was dropped and then puts it back, so that expectRestored proves
        // everything else was restored.
        c.lost (restored);
        expectRestored (restored, source);
    }
}
