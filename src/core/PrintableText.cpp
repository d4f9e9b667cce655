#include "core/PrintableText.h"

namespace printabletext
{
namespace
{
constexpr juce::juce_wchar replacement = 0xfffd;

/** Controls but line feed, DEL, C1, the bidirectional embeddings, overrides and isolates, and
    surrogates (JSON's \u escapes can name one alone, which no UTF-8 text may hold). */
bool isUnsafe (juce::juce_wchar c) noexcept
{
    return (c < 0x20 && c != '\n') || (c >= 0x7f && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069) || (c >= 0xd800 && c <= 0xdfff);
}

bool isContinuation (unsigned char c) noexcept
{
    return (c & 0xc0) == 0x80;
}

/** Length of the well-formed sequence at p[i] (RFC 3629: no overlong forms, no surrogates, at
    most U+10FFFF, no zero byte), or 0 when the byte does not start one. */
size_t sequenceLength (const unsigned char* p, size_t i, size_t numBytes) noexcept
{
    const auto lead = p[i];
    size_t length = 0;
    juce::juce_wchar c = 0, minimum = 0;

    if (lead >= 0x01 && lead < 0x80)
        length = 1, c = lead;
    else if (lead >= 0xc2 && lead <= 0xdf)
        length = 2, c = lead & 0x1f, minimum = 0x80;
    else if (lead >= 0xe0 && lead <= 0xef)
        length = 3, c = lead & 0x0f, minimum = 0x800;
    else if (lead >= 0xf0 && lead <= 0xf4)
        length = 4, c = lead & 0x07, minimum = 0x10000;

    bool ok = length > 0 && i + length <= numBytes;
    for (size_t k = 1; ok && k < length; ++k)
    {
        ok = isContinuation (p[i + k]);
        c = (c << 6) | (p[i + k] & 0x3f);
    }
    ok = ok && c >= minimum && c <= 0x10ffff && ! (c >= 0xd800 && c <= 0xdfff);
    return ok ? length : 0;
}
} // namespace

juce::String fromUtf8 (const char* bytes, size_t numBytes)
{
    const auto* p = reinterpret_cast<const unsigned char*> (bytes);
    juce::MemoryOutputStream out (numBytes + 16);

    size_t i = 0;
    while (i < numBytes)
    {
        if (const auto length = sequenceLength (p, i, numBytes); length > 0)
        {
            out.write (p + i, length);
            i += length;
        }
        else
        {
            // One replacement per bad byte; the next byte may start a good sequence.
            out.write ("\xef\xbf\xbd", 3);
            ++i;
        }
    }
    return juce::String::fromUTF8 (static_cast<const char*> (out.getData()), (int) out.getDataSize());
}

bool isStrictUtf8 (const char* bytes, size_t numBytes)
{
    const auto* p = reinterpret_cast<const unsigned char*> (bytes);
    for (size_t i = 0; i < numBytes;)
    {
        const auto length = sequenceLength (p, i, numBytes);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

juce::String clean (const juce::String& text)
{
    bool changed = false;
    for (auto p = text.getCharPointer(); ! changed && ! p.isEmpty();)
        changed = isUnsafe (p.getAndAdvance());
    if (! changed)
        return text;

    juce::MemoryOutputStream out ((size_t) text.getNumBytesAsUTF8() + 16);
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        if (c == '\r' && *p == '\n')
            continue; // a Windows line end is a line end
        if (c == '\t')
            c = ' ';
        else if (isUnsafe (c))
            c = replacement;
        out.appendUTF8Char (c);
    }
    return out.toUTF8();
}
} // namespace printabletext
