#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

/** A tiny file system of its own (tmpfs) over a fresh folder, to make a disk full or read-only
    for real (which permission bits cannot do for root).

    The mount lives in a private mount namespace of the calling thread (and of the programs it
    starts afterwards), so nothing else on the machine sees it. Needs the right to mount
    (root); isMounted() is false otherwise and the test should skip.
*/
class ScopedSmallDisk
{
public:
    /** Mounts over the given folder (created when missing), or over a fresh temporary one. */
    explicit ScopedSmallDisk (int kilobytes = 64, const juce::File& mountPoint = {})
        : folder (mountPoint != juce::File() ? mountPoint : juce::File::createTempFile ("vexa-small-disk"))
        , ownsFolder (mountPoint == juce::File())
    {
        if (! enterPrivateMountNamespace() || ! folder.createDirectory())
            return;

        const auto options = "size=" + std::to_string (kilobytes) + "k,mode=0755";
        mounted = ::mount ("vexa-small-disk", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options.c_str()) == 0;
    }

    ~ScopedSmallDisk()
    {
        if (mounted)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);

        if (ownsFolder)
            folder.deleteRecursively();
    }

    bool isMounted() const { return mounted; }
    const juce::File& getFolder() const { return folder; }

    /** Writes a filler file until not one more byte fits, then frees the given number of bytes
        (whole pages) again.
    */
    bool fill (int bytesLeft = 0) const
    {
        const auto fd = ::open (folder.getChildFile (".filler").getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND, 0644);

        if (fd < 0)
            return false;

        const std::vector<char> block (4096, 'x');
        bool full = false;

        for (int i = 0; i < 1 << 20 && ! full; ++i)
            full = ::write (fd, block.data(), block.size()) < 0 && errno == ENOSPC;

        for (int i = 0; i < 4096 && full; ++i)
            if (::write (fd, block.data(), 1) < 0)
                break;

        if (full && bytesLeft > 0)
        {
            const auto size = ::lseek (fd, 0, SEEK_END);
            full = size >= bytesLeft && ::ftruncate (fd, size - bytesLeft) == 0;
        }

        ::close (fd);
        return full;
    }

    /** Remounts the disk read-only: every write, even root's, fails. */
    bool makeReadOnly() const
    {
        return ::mount (nullptr, folder.getFullPathName().toRawUTF8(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    /** The names in the disk's root folder except the filler, sorted. */
    juce::StringArray listNames (const juce::File& in) const
    {
        juce::StringArray names;

        for (const auto& f : in.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
            if (f.getFileName() != ".filler")
                names.add (f.getFileName());

        names.sort (false);
        return names;
    }

private:
    static bool enterPrivateMountNamespace()
    {
        static thread_local bool entered = false;

        if (! entered)
            entered = ::unshare (CLONE_NEWNS) == 0 && ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;

        return entered;
    }

    juce::File folder;
    bool ownsFolder = true, mounted = false;
};
