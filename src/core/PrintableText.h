#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** Text from outside (a server's reply, a file) made safe to print to a terminal or draw. */
namespace printabletext
{
/** Decodes UTF-8 strictly: every byte that does not start or belong to a well-formed sequence
    (stray continuation bytes, truncated or overlong sequences, surrogates, values above U+10FFFF)
    becomes U+FFFD, never another character. Zero bytes become U+FFFD too. */
juce::String fromUtf8 (const char* bytes, size_t numBytes);

/** True when every byte belongs to a well-formed sequence as fromUtf8 reads them, with no zero
    byte. The framework's own check lets overlong forms through, which its string functions then
    miscount. */
bool isStrictUtf8 (const char* bytes, size_t numBytes);

/** Replaces what could move a terminal's cursor, rewrite earlier lines or reorder text: control
    characters (C0 but line feed, DEL, C1), and the bidirectional embeddings, overrides and
    isolates (U+202A..U+202E, U+2066..U+2069), and lone surrogates. A tab becomes a space, CR LF a
    line feed, anything else U+FFFD. Line feeds stay. */
juce::String clean (const juce::String& text);
} // namespace printabletext
