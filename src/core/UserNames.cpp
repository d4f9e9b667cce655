#include "core/UserNames.h"

namespace usernames
{
namespace
{
const char* const alwaysEscaped = "%/\\:*?\"<>|";

bool isControlOrDirectionMark (juce::juce_wchar c) noexcept
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f)         // C0, DEL, C1
           || c == 0x061c || c == 0x200e || c == 0x200f // direction marks
           || (c >= 0x202a && c <= 0x202e)              // embeddings and overrides
           || (c >= 0x2066 && c <= 0x2069)              // isolates
           || c == 0x2028 || c == 0x2029;               // line and paragraph separators
}

/** Characters that show nothing: spaces of every width, joiners, the byte-order mark, the soft
    hyphen. A name made only of these could not be told from an empty one. */
bool isInvisible (juce::juce_wchar c) noexcept
{
    return juce::CharacterFunctions::isWhitespace (c) || c == 0x00a0 || c == 0x00ad || c == 0x1680 ||
           c == 0x180e || (c >= 0x2000 && c <= 0x200d) || c == 0x202f || c == 0x205f || c == 0x2060 ||
           c == 0x3000 || c == 0xfeff;
}

bool needsEscape (const juce::String& name, int index)
{
    const auto c = name[index];
    if (juce::String (alwaysEscaped).containsChar (c))
        return true;
    if (index == 0 && (c == '.' || c == '~'))
        return true;
    return index == name.length() - 1 && (c == '.' || c == ' ');
}

int hexValue (juce::juce_wchar c) noexcept
{
    return juce::CharacterFunctions::getHexDigitValue (c);
}
} // namespace

bool isAcceptable (const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty() || trimmed.length() > maxLength)
        return false;

    bool hasOrdinaryCharacter = false;
    for (auto p = trimmed.getCharPointer(); ! p.isEmpty(); ++p)
    {
        // A lone surrogate would become a file name that is not valid UTF-8.
        if (isControlOrDirectionMark (*p) || (*p >= 0xd800 && *p <= 0xdfff))
            return false;
        hasOrdinaryCharacter = hasOrdinaryCharacter || (*p != '.' && ! isInvisible (*p) &&
                                                        ! juce::String (alwaysEscaped).containsChar (*p));
    }

    // 255 bytes is the usual limit for one path component; leave room for an extension.
    return hasOrdinaryCharacter && toFileName (trimmed).getNumBytesAsUTF8() <= 240;
}

juce::String toFileName (const juce::String& name)
{
    juce::String result;
    result.preallocateBytes (name.getNumBytesAsUTF8());
    for (int i = 0; i < name.length(); ++i)
    {
        if (needsEscape (name, i))
            result << juce::String::formatted ("%%%02X", (int) name[i]);
        else
            result << juce::String::charToString (name[i]);
    }
    return result;
}

juce::String fromFileName (const juce::String& fileName)
{
    juce::String result;
    for (int i = 0; i < fileName.length(); ++i)
    {
        const auto c = fileName[i];
        if (c == '%' && i + 2 < fileName.length() && hexValue (fileName[i + 1]) >= 0 &&
            hexValue (fileName[i + 2]) >= 0)
        {
            const auto decoded =
                (juce::juce_wchar) (hexValue (fileName[i + 1]) * 16 + hexValue (fileName[i + 2]));
            if (decoded >= 0x20 && decoded < 0x7f)
            {
                result << juce::String::charToString (decoded);
                i += 2;
                continue;
            }
        }
        result << juce::String::charToString (c);
    }
    return result;
}
} // namespace usernames
