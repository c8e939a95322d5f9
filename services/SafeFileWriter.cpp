/*
 * Puts new bytes under a temporary name beside the target and swaps them in with a rename. One
 * object carries one replacement: write records the temporary file as soon as it exists and sets
 * written only after a successful close; commit needs written and sets committed after the rename.
 * The destructor reads the same state, so the error returns in between delete nothing themselves.
 * The static functions run that sequence on a local object, or find by name what a killed process
 * left.
 */
#include "SafeFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr const char* marker = ".saving-";
// Eight hex digits hold any 32-bit value; shorter ones are zero-padded (0x1f becomes 0000001f), so
// all names share the length isLeftoverName checks.
constexpr int randomDigits = 8;

juce::String prefixFor (const juce::File& target)
{
    return "." + target.getFileName() + marker;
}

juce::Result failure (const juce::String& what, int error)
{
    return juce::Result::fail (what + ": " + juce::String (std::strerror (error)));
}

// For a target "Settings.xml", ".Settings.xml.saving-0000001f" passes and
// ".Settings.xml.saving-old" does not.
bool isLeftoverName (const juce::String& name, const juce::String& prefix)
{
    if (! name.startsWith (prefix) || name.length() != prefix.length() + randomDigits)
        return false;

    return name.substring (prefix.length()).containsOnly ("0123456789abcdef");
}

// Makes the rename itself survive a power cut; the content is already on the disk.
void syncFolder (const juce::File& folder)
{
    const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}
} // namespace

SafeFileWriter::SafeFileWriter (const juce::File& targetFile)
    : target (targetFile)
{
}

SafeFileWriter::~SafeFileWriter()
{
    if (temporary != juce::File() && ! committed)
        ::unlink (temporary.getFullPathName().toRawUTF8());
}

juce::Result SafeFileWriter::write (const void* data, size_t numBytes)
{
    jassert (! written && temporary == juce::File());

    if (target == juce::File())
        return juce::Result::fail ("no file to write");

    // The target's own folder, because a rename cannot cross file systems.
    const auto folder = target.getParentDirectory();
    int fd = -1;
    juce::Random random;

    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
    {
        const auto candidate = folder.getChildFile (prefixFor (target) + juce::String::toHexString (random.nextInt()).paddedLeft ('0', randomDigits));
        // O_EXCL refuses a name that already exists instead of opening that file; only this
        // refusal is retried, with a new random name.
        fd = ::open (candidate.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

        if (fd >= 0)
            temporary = candidate;
        else if (errno != EEXIST)
            return failure (folder.getFullPathName(), errno);
    }

    if (fd < 0)
        return failure (folder.getFullPathName(), EEXIST);

    const auto* bytes = static_cast<const char*> (data);
    size_t done = 0;

    while (done < numBytes)
    {
        // The system may take fewer bytes than offered: if 4096 of 10000 are taken, the next turn
        // offers the remaining 5904. With no bytes at all the loop is skipped and the result is an
        // empty file.
        const auto n = ::write (fd, bytes + done, numBytes - done);

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
        {
            // A write of 0 bytes makes no progress; it is reported like the disk being full.
            const auto error = n < 0 ? errno : ENOSPC;
            ::close (fd);
            return failure (target.getFullPathName(), error);
        }

        done += (size_t) n;
    }

    // Some file systems report a full disk only here or when closing.
    if (::fsync (fd) != 0)
    {
        // Saved first, since close may change errno.
        const auto error = errno;
        ::close (fd);
        return failure (target.getFullPathName(), error);
    }

    if (::close (fd) != 0)
        return failure (target.getFullPathName(), errno);

    written = true;
    return juce::Result::ok();
}

juce::Result SafeFileWriter::commit()
{
    if (! written || committed)
        return juce::Result::fail ("nothing written to " + target.getFullPathName());

    if (std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return failure (target.getFullPathName(), errno);

    // Set before the folder is synced: the temporary name is already gone, and the sync's outcome
    // does not alter the result.
    committed = true;
    syncFolder (target.getParentDirectory());
    return juce::Result::ok();
}

juce::Result SafeFileWriter::replace (const juce::File& target, const void* data, size_t numBytes)
{
    SafeFileWriter writer (target);
    const auto result = writer.write (data, numBytes);
    return result.wasOk() ? writer.commit() : result;
}

juce::Result SafeFileWriter::replace (const juce::File& target, const juce::MemoryBlock& data)
{
    return replace (target, data.getData(), data.getSize());
}

// Must not run while a writer for the same target is active, as its temporary file matches too.
int SafeFileWriter::removeLeftovers (const juce::File& target)
{
    if (target == juce::File())
        return 0;

    const auto prefix = prefixFor (target);
    int removed = 0;

    // The wildcard accepts any ending, so each name is checked again before it is deleted.
    for (const auto& file : target.getParentDirectory().findChildFiles (juce::File::findFiles, false, leftoverPattern (target), juce::File::FollowSymlinks::no))
        if (isLeftoverName (file.getFileName(), prefix) && ::unlink (file.getFullPathName().toRawUTF8()) == 0)
            ++removed;

    return removed;
}

juce::String SafeFileWriter::leftoverPattern (const juce::File& target)
{
    return prefixFor (target) + "*";
}
