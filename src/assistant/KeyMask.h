#pragma once

#include <juce_core/juce_core.h>

/** Hides the API key in text that came from a server before anyone sees it.

    An echo does not have to be exact to give the key away: a server (or something between it and
    us) may slip invisible characters into it, change its case, widen its letters or cut it short.
    So matching ignores what does not show (format characters such as U+200B, U+FEFF or a soft
    hyphen, controls and line breaks), ignores case and reads full-width forms as their ASCII
    letters, and any run of `minimumRun` or more consecutive characters of the key is hidden,
    together with the invisible characters inside it. */
namespace keymask
{
/** Shorter runs are left as they are: too short to tell a piece of the key from ordinary text. */
constexpr int minimumRun = 12;

/** Keys shorter than this are not masked at all: they would hide ordinary words. */
constexpr int minimumKeyLength = 4;

/** What an echo is replaced with. */
constexpr const char* placeholder = "[your API key]";

/** `text` with every echo of `key` replaced by the placeholder. A key shorter than minimumRun is
    hidden only where it appears whole. */
juce::String hide (const juce::String& text, const juce::String& key);
} // namespace keymask
