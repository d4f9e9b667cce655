// Checks on what the user drops or types on the drum page, so a refusal can say why.
#include "ui/DrumPage.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// Returns an empty string when the file can go on a pad, or else the reason it can't. The checks
// run in a fixed order and the first failure wins: the file must exist, then be a regular file,
// then have an audio extension, then be readable.
juce::String sampleFileProblem (const juce::File& file)
{
    if (file == juce::File())
        return "not a file.";

    struct stat info;
    // stat follows links, so errno tells a link loop, an over-long name, a permission problem and
    // a missing target apart.
    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
    {
        switch (errno)
        {
        case ELOOP:
            return "the link leads round in a loop.";
        case ENAMETOOLONG:
            return "the file name is too long.";
        case EACCES:
            return "no permission to read it.";
        case ENOENT:
            return "the file no longer exists.";
        default:
            return "the file can't be read.";
        }
    }

    if (S_ISDIR (info.st_mode))
        return "folders can't go on a pad - drop the audio files in it.";
    if (! S_ISREG (info.st_mode))
        return "not a plain file (a pipe or a device).";
    if (! file.hasFileExtension ("wav;aif;aiff;flac;mp3;ogg;m4a;caf"))
        return "not an audio file (WAV, AIFF, FLAC, MP3, OGG, M4A, CAF).";
    // The type checks pass first, so a readable-looking audio file that can't be opened still gets
    // the permission message.
    if (access (file.getFullPathName().toRawUTF8(), R_OK) != 0)
        return "no permission to read it.";
    return {};
}

// Returns an empty string when the trimmed name is usable, or else a sentence to show. For
// example, "  .. " trims to ".." and is refused as only dots, before the character and length
// checks run.
juce::String kitNameProblem (const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return "Type a name for the kit.";
    if (trimmed.containsOnly (". "))
        return "A kit name needs letters or numbers, not only dots.";
    if (trimmed.containsAnyOf ("/\\:*?\"<>|"))
        return "Kit names can't hold / \\ : * ? \" < > or |.";
    // Each character is tested, so a tab or a DEL anywhere in the name is refused.
    for (auto c : trimmed)
        if (c < 32 || c == 127)
            return "Kit names can't hold control characters.";
    if (trimmed.length() > 64)
        return "Kit names can be at most 64 characters long.";
    return {};
}
