#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** A strict, bounded reader for XML that comes from outside: saved states, preset files and kit
    files. It reads the subset of XML that juce::XmlElement writes, in one pass and without
    recursion, and refuses everything else instead of guessing:

    - the text must be valid UTF-8 (an optional byte-order mark is skipped) without control
      characters other than tab, line feed and carriage return;
    - no DOCTYPE or other "<!" declarations, so no entities beyond the five predefined ones
      (&lt; &gt; &amp; &quot; &apos;) and numeric character references, which must name a
      character (not 0, not a surrogate, at most U+10FFFF) and end with ';';
    - comments and processing instructions (the XML declaration among them) are skipped; CDATA
      sections become text; each must be terminated;
    - attribute values must be quoted, attribute names unique within their element;
    - nesting, size and the number of nodes are bounded by `Limits`.

    Text between elements becomes text elements, as juce::XmlDocument makes them (text that is
    only white space is dropped). The work is linear in the size of the text. */
namespace safexml
{
struct Limits
{
    size_t maxBytes = 1 << 20; ///< the whole document, in bytes
    int maxDepth = 64;         ///< nested elements, the root being level 1
    int maxNodes = 16384;      ///< elements, attributes and text elements together
    int maxAttributesPerElement = 256;
};

enum class Error
{
    none,
    unreadableFile,
    notAPlainFile,
    tooLarge,
    notUtf8,
    controlCharacter,
    noRoot,
    contentOutsideRoot,
    declaration,
    unterminated,
    badName,
    badTag,
    badAttribute,
    duplicateAttribute,
    badReference,
    mismatchedEndTag,
    tooDeep,
    tooManyNodes,
};

/** True for a character that a numeric character reference may name: not 0, not a surrogate, at
    most U+10FFFF. juce::XmlElement writes every character outside printable ASCII as a reference,
    so text holding any other (a string built from malformed data can) would not read back. */
bool isReferableCharacter (juce::uint32 c) noexcept;

/** A short English description of an error, e.g. "DOCTYPE and other declarations are not allowed". */
const char* describe (Error error) noexcept;

struct Result
{
    std::unique_ptr<juce::XmlElement> root; ///< the document's root element; null on any error
    Error error = Error::none;
    size_t offset = 0; ///< the byte offset at which the error was found

    explicit operator bool() const noexcept { return root != nullptr; }
};

/** Reads a document from `numBytes` bytes of UTF-8 text. A zero byte is refused like any other
    control character. */
Result parse (const char* text, size_t numBytes, const Limits& limits = {});

/** Reads a document from a file. Only a regular file (or a link to one) is read, and no more than
    `limits.maxBytes` of it: a FIFO, a device or a growing file is refused without blocking. */
Result parseFile (const juce::File& file, const Limits& limits = {});
} // namespace safexml
