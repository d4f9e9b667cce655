/*
 * Tests the tuning code: parsing of Scala scale texts and keyboard map texts, the error messages
 * for malformed input, building a key table from the two texts, decoding file bytes into text, and
 * how the processor plays a loaded tuning. Two helpers do most of the work. equalScale builds an
 * N-step equal scale as text. SineRig renders one plain-sine note and measures its pitch from zero
 * crossings. The tests compare the measured pitch in cents against a frequency computed
 * independently from the same scale. Every test that renders calls setTuning on the processor
 * before sending any notes, and the file tests write real bytes into the temporary folder of
 * TempFolderTest.
 */
#include "synth/Tuning.h"
#include "support/AllocationCounter.h"
#include "support/AudioAnalysis.h"
#include "support/ProcessorHarness.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// Shared by every harness and by the frequency measurement; the sample counts in play assume it,
// so 48000 samples is one second.
constexpr double rate = 48000.0;

// Builds a scale text with `steps` degrees: a comment line, a description, the count, steps-1
// degrees in cents (1200*i/steps, 10 decimals), then the period as the ratio 2/1. For steps=12,
// degree 7 is written as 700.0000000000, and the ratio makes the last degree exactly 1200 cents
// instead of a rounded decimal.
juce::String equalScale (int steps)
{
    juce::String text = "! " + juce::String (steps) + "-EDO\n" + juce::String (steps) + " equal steps\n" +
                        juce::String (steps) + "\n";
    // The loop stops before i == steps, so steps-1 cents lines plus the closing 2/1 line match the
    // announced count.
    for (int i = 1; i < steps; ++i)
        text << juce::String (1200.0 * i / steps, 10) << "\n";
    return text + "2/1\n";
}

// Built once during static initialisation and shared by several tests, one of which compares it
// with KeyTable::standard.
const juce::String twelveEqual = equalScale (12);
// Seven degrees given as ratios and closed by the 2/1 period; its description line "Just major" is
// what getTuningName reports later.
const juce::String justMajor = "! just.scl\n!\nJust major\n 7\n!\n9/8\n5/4\n4/3\n3/2\n5/3\n15/8\n2/1\n";

// Keys 60..71 carry the white keys only; the black keys are unmapped. A4 (key 69) is 432 Hz.
const juce::String whiteKeysAt432 =
    "! white.kbm\n12\n0\n127\n60\n69\n432.0\n7\n0\nx\n1\nx\n2\n3\nx\n4\nx\n5\nx\n6\n";

// The interval from referenceHz to hz, which is 0 when they match: for example, 880 against 440
// gives 1200. The tests therefore compare against 0 with a tolerance of 0.01, which is a hundredth
// of a cent.
double cents (double hz, double referenceHz)
{
    return 1200.0 * std::log2 (hz / referenceHz);
}

/** One voice of a plain sine, no effects: what comes out is the key's pitch. */
struct SineRig
{
    // Puts the harness into its plain-sine mode, so a key's output is a single sine whose zero
    // crossings give its pitch.
    SineRig() { h.usePlainSine(); }

    /** The key's measured frequency, or 0 when it stays silent. */
    double play (int key)
    {
        // Measured once the onset has settled: the DC blocker's response to it decays slowly
        // enough to move the zero crossings of low notes.
        const bool low = key < 60;
        // Low keys render one second and are measured over its second half; all other keys render
        // 28800 samples and are measured from 7200 to the end (start settled, 21600 samples).
        const int length = low ? 48000 : 28800, settled = low ? 24000 : 7200;
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
        // The note-off falls on the last rendered sample, so the note is held through the whole
        // measured window.
        midi.addEvent (juce::MidiMessage::noteOff (1, key), length - 1);
        const auto out = h.render (length, midi);
        // Renders 2400 more samples with no events and discards them, so the next play call begins
        // after this note's tail instead of inside it.
        h.render (2400);
        // A peak below 1e-4 on channel 0 counts as an unmapped key, and play returns exactly 0.0,
        // which the callers test for with EXPECT_EQ.
        if (analysis::peak (out, 0) < 1e-4f)
            return 0.0;
        return analysis::zeroCrossingFrequency (out, 0, settled, length - settled, rate);
    }

    // Public, so tests reach the processor, the parameter setters and the play head through rig.h.
    ProcessorHarness h{ rate, 512, 2 };
};
} // namespace

// Each text is parsed and every degree is compared to 1e-9. The cases cover a blank description, a
// count followed by text, a negative degree, a bare integer read as a ratio (2 → 1200, 3/1 → about
// 1901.955), a trailing-dot decimal, and CRLF line ends.
TEST (Tuning, ScalesParseLikeTheScalaFormatSays)
{
    struct Case
    {
        const char* text;
        std::vector<double> cents;
    };
    const Case cases[] = {
        // Comments anywhere, an empty description, text after a value, signs, whole-number ratios.
        { "!c\n\n 3 notes\n!\n 100.0 first\n-50.5\n2\n", { 100.0, -50.5, 1200.0 } },
        { "desc\n2\n701.955\n1200.\n", { 701.955, 1200.0 } },
        { "desc\n1\n3/1\n", { 1200.0 * std::log2 (3.0) } },
        { "desc\r\n2\r\n3/2\r\n2/1\r\n", { 1200.0 * std::log2 (1.5), 1200.0 } },
    };
    for (const auto& c : cases)
    {
        const auto parsed = tuning::parseScale (c.text);
        // parseScale returns an optional value plus an error string; on failure, the case text and
        // the reason are printed.
        ASSERT_TRUE (parsed.value.has_value()) << c.text << ": " << parsed.error;
        // Asserting the size first keeps the indexing in the loop below within range.
        ASSERT_EQ (parsed.value->cents.size(), c.cents.size()) << c.text;
        for (size_t i = 0; i < c.cents.size(); ++i)
            EXPECT_NEAR (parsed.value->cents[i], c.cents[i], 1e-9) << c.text;
    }
}

// Every malformed text must give no value and an error containing the expected phrase; matching a
// substring leaves the rest of each message free to change.
TEST (Tuning, BadFilesAreRefusedWithTheReason)
{
    struct Case
    {
        juce::String text;
        const char* reason;
    };
    const std::vector<Case> scales = {
        { "only a description\n", "no line giving the number of notes" },
        { "d\nseven\n", "should give the number of notes" },
        { "d\n0\n", "0 notes" },
        { "d\n999999999\n", "999999999 notes" },
        { "d\n3\n100.0\n2/1\n", "announces 3 notes but gives 2" },
        { "d\n1\n3/0\n", "is zero" },
        { "d\n1\n0/5\n", "is zero" },
        { "d\n1\n-3/2\n", "is negative" },
        { "d\n1\nabc\n", "is not a ratio" },
        { "d\n1\n1.2.3\n", "is not a number of cents" },
        { "d\n1\n9999999.0\n", "out of range" },
        { "d\n2\n100.0\n-100.0\n", "must lie above" },
        { juce::String ("d\n1\n2/1\x01\x02\n"), "not text" },
        { "d\n1\n2/1\n" + juce::String::repeatedString ("!", 300000), "too large" },
    };
    for (const auto& c : scales)
    {
        const auto parsed = tuning::parseScale (c.text);
        // Only the first 40 characters are printed, because one case is 300000 characters long.
        EXPECT_FALSE (parsed.value.has_value()) << c.text.substring (0, 40);
        EXPECT_TRUE (parsed.error.contains (c.reason)) << parsed.error;
    }

    // Map cases: text that ends before the reference key or the period degree, a first key after
    // the last, a last key of 200, a zero or non-numeric reference frequency, a negative map size,
    // and a mapping entry that is neither a number nor x.
    const std::vector<Case> maps = {
        { "12\n0\n127\n60\n", "ends before its reference key" },
        { "12\n0\n127\n60\n69\n440.0\n", "ends before its period degree" },
        { "0\n100\n20\n60\n69\n440.0\n0\n", "first key comes after its last" },
        { "0\n0\n200\n60\n69\n440.0\n0\n", "last key" },
        { "0\n0\n127\n60\n69\n0\n0\n", "reference frequency" },
        { "0\n0\n127\n60\n69\nloud\n0\n", "reference frequency" },
        { "-1\n0\n127\n60\n69\n440\n0\n", "map size" },
        { "2\n0\n127\n60\n69\n440\n0\n0\ny\n", "scale degree or x" },
    };
    for (const auto& c : maps)
    {
        const auto parsed = tuning::parseKeyboardMap (c.text);
        EXPECT_FALSE (parsed.value.has_value()) << c.text;
        EXPECT_TRUE (parsed.error.contains (c.reason)) << parsed.error;
    }

    // A reference key that the mapping leaves without a degree gives no pitch to tune from.
    const auto table = tuning::tableFromTexts (justMajor, "2\n0\n127\n60\n61\n440\n7\n0\nx\n");
    // The map sends key 60 to degree 0 and key 61 (one key above the middle) to x, while naming 61
    // as the reference, so tableFromTexts has to refuse.
    EXPECT_FALSE (table.value.has_value());
    EXPECT_TRUE (table.error.contains ("reference key 61")) << table.error;
}

// Two checks: the 12-step equal file, with an empty map, must equal the standard table under
// operator==, and a six-note phrase rendered with and without setTuning must match sample for
// sample on both channels.
TEST (Tuning, TwelveEqualStepsFromAFileAreStandardTuningExactly)
{
    const auto table = tuning::tableFromTexts (twelveEqual, {});
    ASSERT_TRUE (table.value.has_value()) << table.error;
    EXPECT_TRUE (*table.value == tuning::KeyTable::standard());

    // Played, the file renders what no tuning renders, to the last bit.
    const auto phrase = [] (bool fromFile)
    {
        ProcessorHarness h (rate, 512, 2);
        if (fromFile)
        {
            // setTuning returns an error string, which is empty on success.
            EXPECT_TRUE (h.processor.setTuning (twelveEqual, {}).isEmpty());
        }
        juce::MidiBuffer midi;
        // Keys 40, 49, ... 85 start 3000 samples apart and are never released, so all six voices
        // overlap by the end of the 24000 samples.
        for (int i = 0; i < 6; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 9 * i, (juce::uint8) 100), i * 3000);
        return h.render (24000, midi);
    };
    const auto plain = phrase (false);
    const auto tuned = phrase (true);
    // ASSERT_EQ stops at the first sample that differs, so a single mismatch does not flood the
    // output.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < plain.getNumSamples(); ++i)
            ASSERT_EQ (plain.getSample (c, i), tuned.getSample (c, i)) << "sample " << i;
}

// For each scale and map, every piano key from 21 to 108 is played alone through SineRig and
// compared with the frequency that key's expectation function gives.
TEST (Tuning, EveryKeySoundsAtItsTunedFrequency)
{
    // 440*2^-0.75 is about 261.63 Hz. The expectations for the scales without a map place degree 0
    // of the scale on key 60 at this pitch.
    const double middleC = 440.0 * std::pow (2.0, -0.75);
    const double just[] = { 1.0, 9.0 / 8, 5.0 / 4, 4.0 / 3, 3.0 / 2, 5.0 / 3, 15.0 / 8 };
    // Rounds toward negative infinity, so keys below 60 get a negative octave and a non-negative
    // degree. For example, floorDiv(-1, 7) = -((1+6)/7) = -1, so key 59 is degree 6 of the octave
    // below: middleC*15/8/2.
    const auto floorDiv = [] (int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };

    struct Case
    {
        const char* name;
        juce::String scale, map;
        // Returning 0 marks a key that must stay silent.
        std::function<double (int)> expectedHz; // 0 for a silent key
    };
    const Case cases[] = {
        { "12-EDO", twelveEqual, {}, [] (int k) { return 440.0 * std::pow (2.0, (k - 69) / 12.0); } },
        { "just major",
          justMajor,
          {},
          [&] (int k)
          {
              // Without a map, each key steps one degree from key 60, with seven keys to the
              // octave. Key 69 is octave 1, degree 2: middleC*5/4*2.
              const int octave = floorDiv (k - 60, 7);
              return middleC * just[k - 60 - 7 * octave] * std::pow (2.0, octave);
          } },
        { "31-EDO", equalScale (31), {}, [&] (int k) { return middleC * std::pow (2.0, (k - 60) / 31.0); } },
        { "just on white keys, A = 432 Hz", justMajor, whiteKeysAt432,
          [&] (int k)
          {
              // One entry per semitone above key 60, following the mapping lines of
              // whiteKeysAt432; -1 stands for an x entry.
              static const int degree[] = { 0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6 };
              const int octave = floorDiv (k - 60, 12);
              const int d = degree[k - 60 - 12 * octave];
              // Key 69 is degree 5 (5/3) and sounds 432 Hz, so degree 0 is 432/(5/3) = 259.2 Hz
              // and key 64 is 259.2*5/4 = 324 Hz.
              return d < 0 ? 0.0 : 432.0 / just[5] * just[d] * std::pow (2.0, octave);
          } },
    };

    for (const auto& c : cases)
    {
        SineRig rig;
        ASSERT_TRUE (rig.h.processor.setTuning (c.scale, c.map).isEmpty()) << c.name;
        for (int key = 21; key <= 108; ++key)
        {
            const double expected = c.expectedHz (key);
            // Silent keys are always checked. For example, key 21 in just major is octave -6,
            // degree 3, about 261.63*4/3/64 ≈ 5.45 Hz, so it is skipped.
            if (expected != 0.0 && (expected < 20.0 || expected > 12000.0))
                continue; // beyond hearing (a 7-note scale spreads the keys over 18 octaves)
            const double measured = rig.play (key);
            if (expected == 0.0)
                EXPECT_EQ (measured, 0.0) << c.name << " key " << key << " should be silent";
            else
                EXPECT_NEAR (cents (measured, expected), 0.0, 0.01) << c.name << " key " << key;
        }
    }
}

// Checks that pitches the processor derives from keys, rather than from a single note-on, also
// follow the 31-step table.
TEST (Tuning, GlidesAndArpeggioOctavesLandOnTunedPitches)
{
    const double middleC = 440.0 * std::pow (2.0, -0.75);
    const auto edo31 = [&] (int key) { return middleC * std::pow (2.0, (key - 60) / 31.0); };

    {
        // Legato in mono mode: the glide from key 60 ends exactly on key 67's 31-EDO pitch.
        SineRig rig;
        ASSERT_TRUE (rig.h.processor.setTuning (equalScale (31), {}).isEmpty());
        rig.h.set ("mono", 1);
        rig.h.set ("glide", 0.05f);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        // The second key arrives at 4800 samples while the first is still held, which makes the
        // change legato; the pitch is then measured over the second half second, long after the
        // glide has ended.
        midi.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100), 4800);
        const auto out = rig.h.render (48000, midi);
        EXPECT_NEAR (cents (analysis::zeroCrossingFrequency (out, 0, 24000, 24000, rate), edo31 (67)), 0.0,
                     0.01);
    }
    {
        // Two arpeggio octaves of one held key: the second is a period (31 keys) up, not 12.
        SineRig rig;
        ASSERT_TRUE (rig.h.processor.setTuning (equalScale (31), {}).isEmpty());
        rig.h.set ("arpMode", 1); // Up
        rig.h.set ("arpRate", 0); // quarter notes: 24000 samples at 120 BPM
        rig.h.set ("arpOctaves", 2);
        rig.h.set ("arpGate", 0.9f);
        // The arpeggiator runs with the harness play head reporting playback.
        rig.h.playHead.playing = true;
        const auto out = rig.h.render (48000, ProcessorHarness::note (60, 48000));
        // The windows 2400..18400 and 26400..42400 lie inside the first and second quarter notes.
        // Key 91 is 60+31, one whole period of the 31-step scale.
        EXPECT_NEAR (cents (analysis::zeroCrossingFrequency (out, 0, 2400, 16000, rate), edo31 (60)), 0.0,
                     0.01);
        EXPECT_NEAR (cents (analysis::zeroCrossingFrequency (out, 0, 26400, 16000, rate), edo31 (91)), 0.0,
                     0.01);
    }
}

// The Latin-1 bytes must decode with under 10 allocations and one character per byte, and the
// decoded text must then parse as a 12-degree scale.
TEST (Tuning, LatinOneFilesDecodeInOnePass)
{
    // 250 KB of an old file: a Latin-1 description, then comment lines of every byte from 0xA0.
    std::string bytes = "! gamme.scl\nGamme temp\xe9r\xe9"
                        "e \xe0 \xbd ton\n12\n";
    // Degrees 100.0 to 1100.0, then 2/1, make 12 degrees to match the count line.
    for (int i = 1; i < 12; ++i)
        bytes += std::to_string (100 * i) + ".0\n";
    bytes += "2/1\n";
    // bodySize is where the padding starts, so the sampled positions below can be taken relative
    // to it.
    const auto bodySize = bytes.size();
    // The padding is built from 100-byte lines: '!' at i%100==0, a newline at 99, and bytes 0xa0 +
    // i%96 in between, which covers 0xa0..0xff. Because every line starts with '!', the parser
    // skips them all as comments.
    for (int i = 0; bytes.size() < 250000; ++i)
        bytes += i % 100 == 0 ? '!' : i % 100 == 99 ? '\n' : (char) (0xa0 + i % 96);
    const juce::MemoryBlock file (bytes.data(), bytes.size());

    tuning::Parsed<juce::String> text;
    {
        // Counts allocations while it is in scope, so only decodeText is measured; the bound of 10
        // fails any decoder that grows its string character by character.
        const AllocationCounter counter;
        text = tuning::decodeText (file);
        EXPECT_LT (counter.count(), 10u) << "built whole, not a character at a time";
    }
    ASSERT_TRUE (text.value.has_value()) << text.error;
    const auto& decoded = *text.value;
    // Equal lengths show that no byte was merged with another, as would happen if the high bytes
    // were read as UTF-8.
    ASSERT_EQ (decoded.length(), (int) bytes.size()) << "one character per byte";
    const auto p = decoded.getCharPointer();
    // The sampled positions are a byte in the description, the first and last high bytes of the
    // first padding line (bodySize+1 and +98), one between them, and the file's last byte; each
    // must decode to the code point with the byte's own value.
    for (const size_t i : { (size_t) 22, bodySize + 1, bodySize + 50, bodySize + 98, bytes.size() - 1 })
        EXPECT_EQ ((juce::uint32) p[(int) i], (juce::uint32) (unsigned char) bytes[i]) << "byte " << i;

    const auto scale = tuning::parseScale (decoded);
    ASSERT_TRUE (scale.value.has_value()) << scale.error;
    // The expected description is the same text written in UTF-8, so this checks that decoding and
    // parsing keep its accented characters.
    EXPECT_EQ (scale.value->description, juce::String (juce::CharPointer_UTF8 ("Gamme temp\xc3\xa9r\xc3\xa9"
                                                                               "e \xc3\xa0 \xc2\xbd ton")));
    EXPECT_EQ (scale.value->cents.size(), 12u);
}

struct TuningFiles : TempFolderTest
{
    // Writes the exact bytes, with no text conversion, and returns the file so readTuningFile
    // reads back what was written.
    juce::File write (const char* name, const std::string& bytes)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        return file;
    }

    /** The texts of a scale file and a map file, as the editor reads them. */
    std::pair<juce::String, juce::String> read (const std::string& scale, const std::string& map)
    {
        const auto scaleText = tuning::readTuningFile (write ("scale.scl", scale));
        const auto mapText = tuning::readTuningFile (write ("map.kbm", map));
        // On failure, both errors are reported and value_or gives empty text, so the caller's
        // comparisons fail instead of crashing.
        EXPECT_TRUE (scaleText.value && mapText.value) << scaleText.error << mapText.error;
        return { scaleText.value.value_or (""), mapText.value.value_or ("") };
    }
};

TEST_F (TuningFiles, AByteOrderMarkInFrontIsNotPartOfTheText)
{
    // Editors on some systems start UTF-8 files with one: here before a comment, and before a
    // number. Marked or not, the files give the same texts, the same table and the same pitches.
    const std::string bom = "\xef\xbb\xbf";
    const auto scale = justMajor.toStdString();
    const std::string map = "12\n0\n127\n60\n69\n432.0\n7\n0\nx\n1\nx\n2\n3\nx\n4\nx\n5\nx\n6\n";
    // The scale starts with a comment line and the map starts with a number, so prefixing the mark
    // covers both cases.
    ASSERT_EQ (scale.front(), '!');

    const auto plain = read (scale, map);
    const auto table = tuning::tableFromTexts (plain.first, plain.second);
    ASSERT_TRUE (table.value.has_value()) << table.error;

    // Each combination of marked files must give the same texts and an equal table to the unmarked
    // pair.
    const std::pair<std::string, std::string> marked[] = { { bom + scale, map },
                                                           { scale, bom + map },
                                                           { bom + scale, bom + map } };
    for (const auto& [s, m] : marked)
    {
        const auto texts = read (s, m);
        EXPECT_EQ (texts, plain);
        const auto markedTable = tuning::tableFromTexts (texts.first, texts.second);
        ASSERT_TRUE (markedTable.value.has_value()) << markedTable.error;
        EXPECT_TRUE (*markedTable.value == *table.value);
    }

    // Played: middle C's just major third with A at 432 Hz, and a black key the map leaves out.
    const auto texts = read (bom + scale, bom + map);
    SineRig rig;
    // setTuning returns an empty string on success, and the tuning name comes from the scale's
    // description line.
    ASSERT_EQ (rig.h.processor.setTuning (texts.first, texts.second), "");
    EXPECT_EQ (rig.h.processor.getTuningName(), "Just major");
    // The map sends key 64 to degree 2 (5/4) with A = 432 Hz on degree 5, so the expected pitch is
    // 259.2*5/4 = 324 Hz; key 61 is mapped to x.
    EXPECT_NEAR (cents (rig.play (64), 432.0 / (5.0 / 3) * 5.0 / 4), 0.0, 0.01);
    EXPECT_EQ (rig.play (61), 0.0);
}
