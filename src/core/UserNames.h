#pragma once

#include <juce_core/juce_core.h>

/** Names the user gives presets and kits, and the file names they are saved under.

    A name is shown in the editor, stored in states and sent to the assistant, so it must be plain
    text: names with control characters or invisible direction marks (which make a name display as
    something else) are refused, on saving and on reading files back alike.

    A file name is the name itself with only the characters that file systems treat specially
    escaped as "%XX": the separators and characters some systems forbid (/ \ : * ? " < > |), the
    escape character %, a leading dot (hidden files, "." and "..") or tilde (read as a home folder),
    and a trailing dot or space (dropped by some systems). Different names therefore always give
    different files, and a name can never leave its folder. */
namespace usernames
{
constexpr int maxLength = 128; ///< characters, after trimming

/** True when `name`, trimmed, may name a preset or kit: not empty, at most `maxLength`
    characters, without control characters or direction marks, with something besides dots and
    the escaped characters, and short enough as a file name. */
bool isAcceptable (const juce::String& name);

/** The file (or folder) name of a name, without extension. */
juce::String toFileName (const juce::String& name);

/** The name a file name stands for: the inverse of toFileName. */
juce::String fromFileName (const juce::String& fileName);
} // namespace usernames
