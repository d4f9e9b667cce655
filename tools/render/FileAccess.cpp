/*
 * Guards the render tool's file access. readInputFile reads only plain files up to a size limit.
 * checkOutputTarget refuses folders, devices, FIFOs and sockets and requires an existing parent
 * folder. isPlainFileOfAtMost checks without throwing. Failures throw RenderError with messages
 * such as "--midi: cannot read /x (not a plain file)".
 */
#include "FileAccess.h"

#include "RenderOptions.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
[[noreturn]] void fail (const juce::String& option, const juce::File& file, const juce::String& problem)
{
    throw RenderError ((option + ": " + file.getFullPathName() + " " + problem).toStdString());
}

[[noreturn]] void cannotRead (const juce::String& option, const juce::File& file, const juce::String& why)
{
    throw RenderError ((option + ": cannot read " + file.getFullPathName() + " (" + why + ")").toStdString());
}
} // namespace

juce::MemoryBlock readInputFile (const juce::File& file, const juce::String& option, size_t maxBytes)
{
    // Opened without blocking and checked on the open descriptor, so a FIFO swapped in after a
    // check is still refused rather than waited on.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        cannotRead (option, file, std::strerror (errno));

    // Closes the descriptor on every exit from the function, including each throw below.
    struct Closer
    {
        int fd;
        ~Closer() { ::close (fd); }
    } closer{ fd };

    struct stat info;
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        cannotRead (option, file, "not a plain file");
    // The limit is checked before the buffer is allocated.
    if ((juce::uint64) info.st_size > maxBytes)
        cannotRead (option, file, "larger than " + juce::String ((juce::int64) maxBytes) + " bytes");

    juce::MemoryBlock data ((size_t) info.st_size);
    size_t done = 0;
    // Loops over short reads and EINTR. A file that grew after fstat is read only up to its
    // earlier size.
    while (done < data.getSize())
    {
        const auto n = ::read (fd, static_cast<char*> (data.getData()) + done, data.getSize() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            cannotRead (option, file, std::strerror (errno));
        if (n == 0)
            break; // the file shrank while being read
        done += (size_t) n;
    }
    // Trims the buffer to the bytes actually read when the file shrank.
    data.setSize (done);
    return data;
}

void checkOutputTarget (const juce::File& target, const juce::String& option)
{
    const auto path = target.getFullPathName();
    struct stat info;
    if (::lstat (path.toRawUTF8(), &info) == 0)
    {
        // A link is fine as long as it leads to a plain file; a dangling one is a new path.
        struct stat followed;
        // A dangling link fails stat, leaves resolves false and passes as a new path.
        const bool resolves = ::stat (path.toRawUTF8(), &followed) == 0;
        if (resolves && S_ISDIR (followed.st_mode))
            fail (option, target, "is a folder");
        if (resolves && ! S_ISREG (followed.st_mode))
            fail (option, target, "is not a plain file (a device, FIFO or socket is never replaced)");
    }

    // This check applies to new and existing paths alike.
    if (! target.getParentDirectory().isDirectory())
        fail (option, target, "is in a folder that does not exist");
}

bool isPlainFileOfAtMost (const juce::File& file, juce::int64 maxBytes)
{
    struct stat info;
    // stat follows links, and a missing path gives false.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode) &&
           (juce::int64) info.st_size <= maxBytes;
}
