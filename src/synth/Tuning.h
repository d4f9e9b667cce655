#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <vector>

/** Microtuning from Scala files: a scale (.scl) of cents and ratio steps, and optionally a keyboard
    mapping (.kbm) that places it on the MIDI keys. The result is a table of every key's pitch that
    the voices read; building it allocates, so it is done outside the audio thread. */
namespace tuning
{
constexpr int numKeys = 128;

/** Pitch of a MIDI key in standard tuning (A4 = key 69 = 440 Hz), as log2 of its frequency. */
double standardPitch (int key) noexcept;

/** Every key's pitch as log2 Hz, and whether it sounds at all. Plain data: copied whole. */
struct KeyTable
{
    std::array<double, numKeys> pitch{};
    std::array<bool, numKeys> mapped{};
    int keysPerPeriod = 12; // keys that make one period of the scale (an octave, usually)

    static KeyTable standard() noexcept;
    bool operator== (const KeyTable& other) const noexcept;
};

/** A parsed .scl: the steps above the unison in cents; the last one is the period. */
struct Scale
{
    juce::String description;
    std::vector<double> cents;

    /** Cents of a scale degree of any sign, counting whole periods. */
    double degreeCents (int degree) const noexcept;
};

/** A parsed .kbm. mapSize 0 maps keys linearly onto the degrees. */
struct KeyboardMap
{
    int mapSize = 0;
    int firstKey = 0, lastKey = 127;
    int middleKey = 60;
    int referenceKey = 69;
    double referenceHz = 440.0;
    int periodDegree = 0;     // 0: the scale's own period
    std::vector<int> degrees; // one per map entry; -1 marks an unmapped key

    /** The mapping used without a .kbm: key 60 is the scale's first degree, at the pitch it has
        in standard tuning (so a 12-step equal scale is standard tuning). */
    static KeyboardMap standard();
};

/** Files larger than this are refused before being read. */
constexpr juce::int64 maxFileBytes = 256 * 1024;
/** Texts of more characters than this are refused wherever they come from (a file, a saved
    state): no file within `maxFileBytes` decodes to more. Saved states are sized from it. */
constexpr int maxTextLength = (int) maxFileBytes;
/** Scales and maps with more steps than this are refused. */
constexpr int maxSteps = 4096;

/** Parse results carry either the value or a reason in words. */
template <typename T> struct Parsed
{
    std::optional<T> value;
    juce::String error;
};

Parsed<Scale> parseScale (const juce::String& text);
Parsed<KeyboardMap> parseKeyboardMap (const juce::String& text);

/** The key table for a scale on a mapping. Fails when the reference key has no degree. */
Parsed<KeyTable> buildTable (const Scale& scale, const KeyboardMap& map);

/** Both files' texts at once; an empty keyboard map text means the standard mapping. */
Parsed<KeyTable> tableFromTexts (const juce::String& scaleText, const juce::String& keyboardMapText);

/** A tuning file's bytes as text (UTF-8, or Latin-1 as older files are), refusing binary data. A
    UTF-8 byte-order mark in front is not part of the text. */
Parsed<juce::String> decodeText (const juce::MemoryBlock& data);

/** Reads a tuning file's text, refusing what is too large or not text. */
Parsed<juce::String> readTuningFile (const juce::File& file);
} // namespace tuning
