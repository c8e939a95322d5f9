/*
 * Checks that replacing a file is all or nothing: after a success, a failure or a kill, the target
 * holds one complete content. The tests write through replaceWith, read back through contentOf and
 * look at the folder's files, since the writer's temporary files lie beside the target under
 * hidden names. removeLeftovers clears those away after a writer has died. The failing disks come
 * from ScopedSmallDisk and need the right to mount.
 */
#include "SafeFileWriter.h"
#include "ScopedSmallDisk.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// A file that is missing or cannot be read gives the marker, which keeps it apart from an empty
// file.
std::string contentOf (const juce::File& file)
{
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return "<unreadable>";

    return data.toString().toStdString();
}

juce::Result replaceWith (const juce::File& target, const std::string& text)
{
    return SafeFileWriter::replace (target, text.data(), text.size());
}
} // namespace

TEST (SafeFileWriter, ReplacesTheWholeContentAndLeavesNothingElse)
{
    // The TemporaryFile only supplies an unused name, and a folder is made in its place. As that
    // folder is not empty at the end, it has to be removed recursively by hand.
    juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("state.bin");

    ASSERT_TRUE (replaceWith (target, "first").wasOk());
    EXPECT_EQ (contentOf (target), "first");

    // Longer, shorter and empty contents all replace the old one exactly.
    for (const auto& text : { std::string (100000, 'a'), std::string ("b"), std::string() })
    {
        ASSERT_TRUE (replaceWith (target, text).wasOk());
        EXPECT_EQ (contentOf (target), text);
        // Hidden files are counted too, so a temporary file left beside the target would make this
        // 2.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
    }

    // Readable by others as a file written by the framework is (umask allowing).
    struct stat info
    {
    };
    ASSERT_EQ (stat (target.getFullPathName().toRawUTF8(), &info), 0);
    // umask can only be read by setting it, so the old value is put back right away.
    const auto mask = umask (0);
    umask (mask);
    // A umask of 022 gives 0644 here, one of 077 gives 0600.
    EXPECT_EQ (info.st_mode & 0777, 0644u & ~mask);

    folder.deleteRecursively();
}

// A full disk, a read-only disk and a missing folder: the old file stays exactly as it was, no
// temporary file is left behind, and the failure says why.
TEST (SafeFileWriter, AFailedWriteLeavesTheOldFileUntouched)
{
    enum class Trouble
    {
        fullDisk,
        readOnlyDisk,
        missingFolder
    };

    // The texts are the system's messages for ENOSPC, EROFS and ENOENT, so the writer has to pass
    // the cause through.
    const std::pair<Trouble, const char*> cases[] = {
        { Trouble::fullDisk, "No space left on device" },
        { Trouble::readOnlyDisk, "Read-only file system" },
        { Trouble::missingFolder, "No such file or directory" },
    };

    for (const auto& [trouble, reason] : cases)
    {
        SCOPED_TRACE (reason);
        ScopedSmallDisk disk;

        // Skipping leaves the whole test, not just this round.
        if (! disk.isMounted())
            GTEST_SKIP() << "needs the right to mount a file system (root)";

        const auto target = trouble == Trouble::missingFolder ? disk.getFolder().getChildFile ("gone/state.bin")
                                                              : disk.getFolder().getChildFile ("state.bin");
        const std::string old = "the old content, which must survive";

        // The old file has to be written while the disk still accepts it; the trouble is made
        // afterwards.
        if (trouble != Trouble::missingFolder)
        {
            ASSERT_TRUE (replaceWith (target, old).wasOk());
        }

        if (trouble == Trouble::fullDisk)
        {
            ASSERT_TRUE (disk.fill());
        }

        if (trouble == Trouble::readOnlyDisk)
        {
            ASSERT_TRUE (disk.makeReadOnly());
        }

        // Listed after the trouble was made, so whatever fill may put on the disk is in both
        // lists.
        const auto before = disk.listNames (disk.getFolder());
        const auto result = replaceWith (target, std::string (20000, 'n'));

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (reason)) << result.getErrorMessage();
        EXPECT_EQ (disk.listNames (disk.getFolder()), before);

        // The writer must not create the missing folder on its own.
        if (trouble == Trouble::missingFolder)
            EXPECT_FALSE (target.exists());
        else
            EXPECT_EQ (contentOf (target), old);
    }
}

// A writer killed at any moment leaves the target holding one whole content, old or new, and at
// most a temporary file that the next start removes.
TEST (SafeFileWriter, AKilledWriterLeavesAWholeFileAndALeftoverTheNextStartRemoves)
{
    juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("Torvane - Vexa.settings");
    // Different letters and lengths make a cut or mixed file differ from both.
    const std::string contents[] = { std::string (300000, 'a'), std::string (200000, 'b') };
    // The target then exists even if the first child is killed before it has finished a write.
    ASSERT_TRUE (replaceWith (target, contents[0]).wasOk());

    for (int round = 0; round < 30; ++round)
    {
        const auto child = fork();
        ASSERT_GE (child, 0);

        if (child == 0)
        {
            // The child never leaves this loop, so it cannot run on into the rest of the tests;
            // only the signal ends it.
            for (int i = 0;; ++i)
                replaceWith (target, contents[i % 2]);
        }

        // The delay grows from 2 ms to 22.3 ms over the rounds, so the kills fall at different
        // moments of the writing.
        usleep ((useconds_t) (2000 + 700 * round));
        // SIGKILL cannot be caught, so the child gets no chance to tidy up.
        kill (child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone; before that it could still change the files
        // examined below.
        waitpid (child, &status, 0);

        const auto text = contentOf (target);
        EXPECT_TRUE (text == contents[0] || text == contents[1]) << "round " << round << ": " << text.size() << " bytes";

        SafeFileWriter::removeLeftovers (target);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "round " << round;
    }

    folder.deleteRecursively();
}

TEST (SafeFileWriter, RemovesOnlyItsOwnLeftovers)
{
    juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("Settings.xml");

    const char* const names[] = {
        ".Settings.xml.saving-0a1b2c3d", // ours: removed
        ".Settings.xml.saving-ffffffff", // ours: removed
        "Settings.xml", // the target itself
        ".Settings.xml.saving-notes", // not the pattern
        ".Settings.xml.saving-0a1b2c3d4", // one digit too many
        "Settings.xml.saving-0a1b2c3d", // not hidden
        ".Other.xml.saving-0a1b2c3d", // another file's
        "Settings.xml.damaged-2026-01-02-101010", // a kept damaged file
    };

    for (const auto* name : names)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("x"));

    EXPECT_EQ (SafeFileWriter::removeLeftovers (target), 2);

    for (const auto* name : names)
    {
        // The prefix has 21 characters and eight hex digits make it 29, so the name ending in
        // notes (26) and the one with nine digits (30) do not match.
        const bool ours = juce::String (name).startsWith (".Settings.xml.saving-") && juce::String (name).length() == 29;
        // Unequal means that a file is gone exactly when it was ours.
        EXPECT_NE (folder.getChildFile (name).exists(), ours) << name;
    }

    folder.deleteRecursively();
}
