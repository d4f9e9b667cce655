#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Tags that describe what a sound does, measured from a rendered phrase rather than typed by
    hand. The phrase is one note (A3, 220 Hz, velocity 100) held for `holdSeconds` and released
    for `releaseSeconds`, rendered at `sampleRate` in stereo by the engine itself. */
namespace soundtags
{
constexpr double sampleRate = 48000.0;
constexpr int note = 57;
constexpr float velocity = 100.0f / 127.0f;
constexpr double holdSeconds = 1.5, releaseSeconds = 0.5;
constexpr int phraseSamples = (int) ((holdSeconds + releaseSeconds) * sampleRate);

/** Bump when the engine or the measurements change what a preset's tags would be: cached tags
    of an older version are measured again. */
constexpr int version = 1;

/** What is measured of the phrase; levels are of the mid signal (L + R) / 2 in 10 ms frames. */
struct Measures
{
    float peakDb = -200.0f;       // the loudest frame while the note is held
    float attackSeconds = 0.0f;   // from the note-on to the first frame within 3 dB of the loudest
    float dropAfterPeakDb = 0.0f; // how far the level falls in the 0.3 s after the loudest frame
    float holdDropDb = 0.0f;      // how far below the loudest the last held frame is
    float centroidHz = 0.0f; // magnitude-weighted spectral centroid while held, frames weighted by energy
    float flux = 0.0f;       // mean spectral change between frames while held (0 = still)
    float width = 0.0f;      // side RMS over mid RMS while held
    float subShare = 0.0f;   // share of the held energy below 165 Hz
    float flatness = 0.0f;   // spectral flatness while held (1 = white noise)
    float spread = 0.0f;     // share of the strongest partials' energy off their centre (beating)

    bool isSilent() const noexcept { return peakDb < -80.0f; }
};

/** Measures a phrase rendered as described above (at least `phraseSamples` long, 1 or 2 channels). */
Measures measure (const juce::AudioBuffer<float>& phrase);

/** One row of the tag table: the tag, what it measures and its threshold, in words, and the test. */
struct Rule
{
    const char* tag;
    const char* description;
    bool (*applies) (const Measures&);
};

/** The table of every tag, in the order tags are listed. */
const std::vector<Rule>& rules();

/** The tags whose rules the measures meet, in table order (none for a silent phrase). */
juce::StringArray tagsFor (const Measures&);
} // namespace soundtags
