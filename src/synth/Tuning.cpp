/*
 * Turns tuning text into a KeyTable that gives each key a pitch (log2 of Hz) and a mapped flag.
 * readTuningFile accepts only a plain file within the size limit and hands its bytes to
 * decodeText, which reads them as UTF-8 or else as Latin-1. tableFromTexts then runs parseScale
 * and parseKeyboardMap, or uses the standard map when the mapping text is empty, and passes both
 * to buildTable. Each step returns a Parsed value that holds either a result or an error message,
 * and the first error ends the chain.
 */
#include "synth/Tuning.h"

#include "core/PrintableText.h"

#include <cmath>
#include <cstring>
#include <string>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace tuning
{
namespace
{
// Keys whose tuned frequency falls outside this range stay silent rather than ask the oscillators
// for something they cannot play.
constexpr double lowestHz = 1.0, highestHz = 100000.0;
// Bounds the size of any pitch line, whether written as decimal cents or as a ratio; 100000 cents
// is about 83 octaves.
constexpr double maxAbsCents = 100000.0;

/** A problem with the text as a whole, or an empty string. */
juce::String textProblem (const juce::String& text)
{
    // The length check runs first, so an oversize text is rejected without walking all of its
    // characters.
    if (text.length() > maxTextLength)
        return "the file is too large";
    // Walks code points; tab, line feed and carriage return are the only control characters let
    // through.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        // U+FFFD marks bytes that were not text; a surrogate or a value beyond Unicode is no
        // character at all (only a string built from malformed data holds one).
        if ((c < 32 && c != '\t' && c != '\n' && c != '\r') || c == 0xfffd || (c >= 0xd800 && c <= 0xdfff) ||
            (juce::uint32) c > 0x10ffff)
            return "the file is not text";
    }
    // An empty result means no problem; callers test it with isNotEmpty.
    return {};
}

/** The lines that are not comments (those starting with '!'), with their line numbers. */
struct Lines
{
    explicit Lines (const juce::String& text)
    {
        auto all = juce::StringArray::fromLines (text);
        // Without this a trailing blank line would be read as an entry; in a keyboard map its
        // empty first word fails as a degree. Blank lines in the middle stay and count.
        while (! all.isEmpty() && all[all.size() - 1].trim().isEmpty())
            all.remove (all.size() - 1); // a final line break, or blank lines at the end
        for (int i = 0; i < all.size(); ++i)
            if (! all[i].startsWithChar ('!'))
            {
                lines.add (all[i]);
                numbers.push_back (i + 1);
            }
    }

    int size() const { return lines.size(); }
    juce::String at (int i) const { return lines[i]; }
    // i indexes the kept lines, not the file's lines.
    juce::String where (int i) const { return "line " + juce::String (numbers[(size_t) i]); }

    juce::StringArray lines;
    std::vector<int> numbers;
};

/** The first word of a line: values may be followed by any text. Walked with a pointer: indexing
    a UTF-8 string counts from its start, which made long lines quadratic. */
juce::String firstWord (const juce::String& line)
{
    // Skips leading whitespace and stops at the next whitespace; a blank line gives an empty word.
    const auto start = line.getCharPointer().findEndOfWhitespace();
    auto end = start;
    while (! end.isEmpty() && ! end.isWhitespace())
        ++end;
    return juce::String (start, end);
}

bool isDigits (const juce::String& s, int maxLength)
{
    // maxLength bounds the value: 9 digits stay below the int limit (999999999 < 2^31) and 18
    // digits fit a 64-bit integer.
    return s.isNotEmpty() && s.length() <= maxLength && s.containsOnly ("0123456789");
}

std::optional<int> parseInteger (const juce::String& word)
{
    // Only a leading '-' is taken as a sign, so "+5" fails (the '+' is not a digit), and so does a
    // lone "-" (no digits).
    const bool negative = word.startsWithChar ('-');
    const auto digits = negative ? word.substring (1) : word;
    if (! isDigits (digits, 9))
        return {};
    return negative ? -digits.getIntValue() : digits.getIntValue();
}

/** A pitch line: cents when it holds a period, otherwise a ratio "p/q" or a whole number "p". */
std::optional<double> parsePitch (const juce::String& word, juce::String& error)
{
    // A period makes the word cents. The check allows at most one leading sign character, one
    // period and 40 characters, and needs at least one digit: "5." passes, while "." and "+-5."
    // fail.
    if (word.containsChar ('.'))
    {
        const auto unsignedPart = word.trimCharactersAtStart ("+-");
        const bool wellFormed = word.length() - unsignedPart.length() <= 1 && unsignedPart.length() <= 40 &&
                                unsignedPart.containsOnly ("0123456789.") &&
                                unsignedPart.indexOfChar ('.') == unsignedPart.lastIndexOfChar ('.') &&
                                unsignedPart.containsAnyOf ("0123456789");
        if (! wellFormed)
        {
            error = "\"" + word + "\" is not a number of cents";
            return {};
        }
        // The finiteness and range checks still apply after the format check.
        const double cents = word.getDoubleValue();
        if (! std::isfinite (cents) || std::abs (cents) > maxAbsCents)
        {
            error = "\"" + word + "\" cents is out of range";
            return {};
        }
        return cents;
    }

    // Without a period the word must be a ratio, and a ratio cannot carry a sign.
    if (word.startsWithChar ('-'))
    {
        error = "the ratio \"" + word + "\" is negative";
        return {};
    }

    // With no slash the denominator is 1, so "3" is 1200·log2(3) ≈ 1901.96 cents and "3/2" is ≈
    // 701.96 cents.
    const auto numerator = word.upToFirstOccurrenceOf ("/", false, false);
    const auto denominator = word.containsChar ('/') ? word.fromFirstOccurrenceOf ("/", false, false) : "1";
    if (! isDigits (numerator, 18) || ! isDigits (denominator, 18))
    {
        error = "\"" + word + "\" is not a ratio or a number of cents";
        return {};
    }
    const auto p = (double) numerator.getLargeIntValue();
    const auto q = (double) denominator.getLargeIntValue();
    // Catches a zero numerator or denominator such as "0/5" or "3/0"; digits alone rule out
    // negatives.
    if (p <= 0.0 || q <= 0.0)
    {
        error = "the ratio \"" + word + "\" is zero";
        return {};
    }
    const double cents = 1200.0 * std::log2 (p / q);
    if (std::abs (cents) > maxAbsCents)
    {
        error = "the ratio \"" + word + "\" is out of range";
        return {};
    }
    return cents;
}

template <typename T> Parsed<T> failure (const juce::String& reason)
{
    return { std::nullopt, reason };
}
} // namespace

// Equal temperament with key 69 at 440 Hz: key 69 gives log2(440) ≈ 8.78 and key 81 gives
// log2(880).
double standardPitch (int key) noexcept
{
    return std::log2 (440.0 * std::pow (2.0, (key - 69) / 12.0));
}

KeyTable KeyTable::standard() noexcept
{
    // Every one of the numKeys keys is mapped to its equal-tempered pitch.
    KeyTable t;
    for (int k = 0; k < numKeys; ++k)
    {
        t.pitch[(size_t) k] = standardPitch (k);
        t.mapped[(size_t) k] = true;
    }
    return t;
}

bool KeyTable::operator== (const KeyTable& other) const noexcept
{
    // Pitches are compared exactly, so tables built along different arithmetic paths can differ.
    return pitch == other.pitch && mapped == other.mapped && keysPerPeriod == other.keysPerPeriod;
}

double Scale::degreeCents (int degree) const noexcept
{
    const auto n = (int) cents.size();
    if (n == 0)
        return 0.0;
    // Floor division, so negative degrees wrap downward. cents holds degrees 1..n, the last being
    // the period, and degree 0 is 0 cents. With n = 12, degree -1 gives periods -1 and step 11,
    // which is cents[10] minus one period; degree 13 gives one period plus cents[0].
    const int periods = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
    const int step = degree - periods * n;
    return periods * cents.back() + (step == 0 ? 0.0 : cents[(size_t) step - 1]);
}

KeyboardMap KeyboardMap::standard()
{
    KeyboardMap map;
    // Key 60 sits at 440·2^-0.75 ≈ 261.63 Hz; the other fields keep their defaults.
    map.referenceKey = 60;
    map.referenceHz = 440.0 * std::pow (2.0, -0.75);
    return map;
}

Parsed<Scale> parseScale (const juce::String& text)
{
    if (const auto problem = textProblem (text); problem.isNotEmpty())
        return failure<Scale> ("Not a scale: " + problem + ".");

    const Lines lines (text);
    if (lines.size() < 2)
        return failure<Scale> ("Not a scale: it has no line giving the number of notes.");

    Scale scale;
    // The first kept line is the description, which may be empty.
    scale.description = lines.at (0).trim();

    const auto countWord = firstWord (lines.at (1));
    const auto count = parseInteger (countWord);
    if (! count)
        return failure<Scale> ("Not a scale: " + lines.where (1) +
                               " should give the number of notes, not \"" + countWord + "\".");
    if (*count < 1 || *count > maxSteps)
        return failure<Scale> ("Not a usable scale: it has " + juce::String (*count) + " notes (1 to " +
                               juce::String (maxSteps) + " are possible).");
    // There must be at least count pitch lines; any lines after them are ignored.
    if (lines.size() < 2 + *count)
        return failure<Scale> ("Not a scale: it announces " + juce::String (*count) + " notes but gives " +
                               juce::String (lines.size() - 2) + ".");

    for (int i = 0; i < *count; ++i)
    {
        juce::String error;
        const auto cents = parsePitch (firstWord (lines.at (2 + i)), error);
        if (! cents)
            return failure<Scale> ("Not a scale: " + lines.where (2 + i) + ": " + error + ".");
        scale.cents.push_back (*cents);
    }

    // Written as a negation so that any value not above zero fails.
    if (! (scale.cents.back() > 0.0))
        return failure<Scale> ("Not a usable scale: its last note, the period, must lie above the first.");
    return { std::move (scale), {} };
}

Parsed<KeyboardMap> parseKeyboardMap (const juce::String& text)
{
    if (const auto problem = textProblem (text); problem.isNotEmpty())
        return failure<KeyboardMap> ("Not a keyboard mapping: " + problem + ".");

    // Doubles as the message for a short file: lines.size() indexes the first missing field, so a
    // file with three kept lines "ends before its middle key".
    static const char* const fields[] = { "map size",     "first key",     "last key",
                                          "middle key",   "reference key", "reference frequency",
                                          "period degree" };
    const Lines lines (text);
    if (lines.size() < 7)
        return failure<KeyboardMap> ("Not a keyboard mapping: it ends before its " +
                                     juce::String (fields[lines.size()]) + ".");

    std::array<int, 7> header{};
    for (int i = 0; i < 7; ++i)
    {
        // The reference frequency is not an integer and is parsed on its own below.
        if (i == 5)
            continue;
        const auto word = firstWord (lines.at (i));
        const auto value = parseInteger (word);
        // Map size and period degree may go up to maxSteps, and key numbers go from 0 to 127.
        const int limit = i == 0 || i == 6 ? maxSteps : 127;
        if (! value || *value < 0 || *value > limit)
            return failure<KeyboardMap> ("Not a keyboard mapping: " + lines.where (i) + " should give the " +
                                         fields[i] + " (0 to " + juce::String (limit) + "), not \"" + word +
                                         "\".");
        header[(size_t) i] = *value;
    }

    const auto hzWord = firstWord (lines.at (5));
    const bool hzWellFormed = hzWord.isNotEmpty() && hzWord.length() <= 40 &&
                              hzWord.containsOnly ("0123456789.eE+-") && hzWord.containsAnyOf ("0123456789");
    // A malformed word becomes 0, which the range check then rejects with the same message.
    const double hz = hzWellFormed ? hzWord.getDoubleValue() : 0.0;
    if (! std::isfinite (hz) || hz < lowestHz || hz > highestHz)
        return failure<KeyboardMap> ("Not a keyboard mapping: " + lines.where (5) +
                                     " should give the reference frequency in Hz, not \"" + hzWord + "\".");

    KeyboardMap map;
    map.mapSize = header[0];
    map.firstKey = header[1];
    map.lastKey = header[2];
    map.middleKey = header[3];
    map.referenceKey = header[4];
    map.referenceHz = hz;
    map.periodDegree = header[6];
    // Only the first and last keys are checked against each other; the middle and reference keys
    // may lie outside that range.
    if (map.firstKey > map.lastKey)
        return failure<KeyboardMap> ("Not a keyboard mapping: its first key comes after its last.");

    // Entries the file leaves out are unmapped keys.
    for (int i = 0; i < map.mapSize; ++i)
    {
        const int line = 7 + i;
        // An entry past the end of the file counts as "x", the same as an explicit x or X.
        const auto word = line < lines.size() ? firstWord (lines.at (line)) : juce::String ("x");
        if (word.equalsIgnoreCase ("x"))
        {
            map.degrees.push_back (-1);
            continue;
        }
        const auto degree = parseInteger (word);
        if (! degree || *degree < 0 || *degree > maxSteps)
            return failure<KeyboardMap> ("Not a keyboard mapping: " + lines.where (line) +
                                         " should give a scale degree or x, not \"" + word + "\".");
        map.degrees.push_back (*degree);
    }
    return { std::move (map), {} };
}

Parsed<KeyTable> buildTable (const Scale& scale, const KeyboardMap& map)
{
    const int scaleSize = (int) scale.cents.size();
    // A period degree of 0 means the scale's own last entry. Otherwise it is read through
    // degreeCents, so a degree beyond the scale size adds whole periods.
    const double periodCents =
        map.periodDegree > 0 ? scale.degreeCents (map.periodDegree) : scale.cents.back();

    // Cents of a key above the mapping's middle key, or nothing for an unmapped key.
    const auto keyCents = [&] (int key) -> std::optional<double>
    {
        const int offset = key - map.middleKey;
        // With no map entries, each key is one scale degree from the middle key.
        if (map.mapSize == 0)
            return scale.degreeCents (offset);

        // Floor division again: with mapSize 12, the key just below the middle key gives periods
        // -1 and entry 11.
        const int periods = offset >= 0 ? offset / map.mapSize : -((-offset + map.mapSize - 1) / map.mapSize);
        const int entry = offset - periods * map.mapSize;
        const int degree = map.degrees[(size_t) entry];
        if (degree < 0)
            return {};
        return periods * periodCents + scale.degreeCents (degree);
    };

    // The reference key gets referenceHz, so all other keys are placed relative to its cents.
    const auto reference = keyCents (map.referenceKey);
    if (! reference)
        return failure<KeyTable> ("The keyboard mapping gives its reference key " +
                                  juce::String (map.referenceKey) + " no scale degree.");

    // Counted from A4 at 440 Hz, so that whole-cent steps land exactly on standard pitches.
    const double referenceFromA4 = 1200.0 * std::log2 (map.referenceHz / 440.0);

    KeyTable table;
    table.keysPerPeriod = map.mapSize > 0 ? map.mapSize : scaleSize;
    for (int key = 0; key < numKeys; ++key)
    {
        const auto k = (size_t) key;
        // Keys outside firstKey..lastKey are skipped like unmapped ones.
        const auto cents = key >= map.firstKey && key <= map.lastKey ? keyCents (key) : std::nullopt;
        if (! cents)
            continue;

        // For the standard map and a 12-step scale of 100-cent steps, key 69 is 900 cents above
        // middle key 60, the reference is 0 and referenceFromA4 is -900, so the exponent is 0 and
        // the key lands on 440 Hz.
        const double pitch =
            std::log2 (440.0 * std::pow (2.0, (*cents - *reference + referenceFromA4) / 1200.0));
        // Keys whose frequency falls outside 1 Hz to 100 kHz remain unmapped, and the table is
        // still returned.
        if (std::isfinite (pitch) && pitch >= std::log2 (lowestHz) && pitch <= std::log2 (highestHz))
        {
            table.pitch[k] = pitch;
            table.mapped[k] = true;
        }
    }
    return { table, {} };
}

Parsed<KeyTable> tableFromTexts (const juce::String& scaleText, const juce::String& keyboardMapText)
{
    const auto scale = parseScale (scaleText);
    if (! scale.value)
        return failure<KeyTable> (scale.error);

    // An empty mapping text means the standard map.
    auto map = Parsed<KeyboardMap>{ KeyboardMap::standard(), {} };
    if (keyboardMapText.isNotEmpty())
        map = parseKeyboardMap (keyboardMapText);
    if (! map.value)
        return failure<KeyTable> (map.error);

    return buildTable (*scale.value, *map.value);
}

Parsed<juce::String> readTuningFile (const juce::File& file)
{
    // Only a plain file: a device or a pipe could block the reader or never end.
    if (! file.existsAsFile())
        return failure<juce::String> ("There is no file " + file.getFullPathName() + ".");
#if ! JUCE_WINDOWS
    struct stat info
    {
    };
    // Besides existsAsFile, stat with S_ISREG rules out devices and pipes on systems other than
    // Windows.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return failure<juce::String> (file.getFileName() + " is not a plain file.");
#endif
    if (file.getSize() > maxFileBytes)
        return failure<juce::String> (file.getFileName() + " is too large for a tuning file.");

    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return failure<juce::String> (file.getFileName() + " could not be read.");

    auto text = decodeText (data);
    if (! text.value)
        text.error = file.getFileName() + " is " + text.error + ".";
    return text;
}

Parsed<juce::String> decodeText (const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const char*> (data.getData());
    auto size = data.getSize();
    // The parsers then report empty text as missing its lines.
    if (size == 0)
        return { juce::String(), {} }; // an empty file reads as empty text (no data pointer to scan)
    // Any NUL byte marks the data as binary.
    if (std::memchr (bytes, 0, size) != nullptr)
        return failure<juce::String> ("not a text file");

    // Editors on some systems start UTF-8 files with a byte-order mark; left in, it would hide a
    // leading comment's '!' or the first number.
    if (size >= 3 && std::memcmp (bytes, "\xef\xbb\xbf", 3) == 0)
    {
        // Drops the byte-order mark before decoding.
        bytes += 3;
        size -= 3;
    }
    // Data that fails the strict UTF-8 check falls through to the Latin-1 reading below.
    if (printabletext::isStrictUtf8 (bytes, size))
        return { juce::String::fromUTF8 (bytes, (int) size), {} };

    // Older Scala files are often Latin-1: each byte is its own character, U+0000 to U+00FF, which
    // UTF-8 writes as one byte below 0x80 and two from there.
    std::string utf8;
    // No byte becomes more than two UTF-8 bytes.
    utf8.reserve (size * 2);
    for (size_t i = 0; i < size; ++i)
    {
        const auto c = (unsigned char) bytes[i];
        if (c < 0x80)
            utf8 += (char) c;
        else
        {
            // Example: 0xE9 becomes 0xC3 (0xC0 | 3) followed by 0xA9 (0x80 | 0x29).
            utf8 += (char) (0xc0 | (c >> 6));
            utf8 += (char) (0x80 | (c & 0x3f));
        }
    }
    return { juce::String::fromUTF8 (utf8.data(), (int) utf8.size()), {} };
}
} // namespace tuning
