#include "BoundedXmlReader.h"
#include "ScopedSmallDisk.h"
#include "StandaloneSettingsFiles.h"
#include "VelariStandaloneFilterApp.h"
#include "../services/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include <cerrno>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
/** Points the XDG folders at a fresh temporary tree for one test. */
struct ScopedConfigFolders
{
    // Must be constructed before the StandaloneSettingsFiles of a test. Locals are destroyed in
    // reverse order, so the settings object is then gone before the variables are unset and the
    // tree is deleted.
    ScopedConfigFolders()
    {
        // createTempFile only picks an unused name and creates nothing, so that name can become a
        // folder here. The config and common folders below it are left missing on purpose: one
        // test checks that opening the settings does not create them.
        root.createDirectory();
        setenv ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_DIRS", root.getChildFile ("common").getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedConfigFolders()
    {
        unsetenv ("XDG_CONFIG_HOME");
        unsetenv ("XDG_CONFIG_DIRS");
        root.deleteRecursively();
    }

    juce::File userFile() const { return root.getChildFile ("config/Tarnwick Digital/Torvane - Vexa/Torvane - Vexa.settings"); }
    juce::File commonFile() const { return root.getChildFile ("common/Tarnwick Digital/Torvane - Vexa/Torvane - Vexa.settings"); }

    juce::File root = juce::File::createTempFile ("vexa-settings");
};

/** Takes the file-access overrides out of this thread's effective capabilities while it lives,
    so that a file of mode 000 is unreadable to root too; they come back at its end. A process
    may always lower its own effective set and raise it again within its permitted set. */
class ScopedWithoutFileAccessOverride
{
public:
    ScopedWithoutFileAccessOverride()
    {
        if (syscall (SYS_capget, &header, saved) != 0)
            return;

        __user_cap_data_struct lowered[2] = { saved[0], saved[1] };
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active = syscall (SYS_capset, &header, lowered) == 0;
    }

    ~ScopedWithoutFileAccessOverride()
    {
        if (active)
            syscall (SYS_capset, &header, saved);
    }

    ScopedWithoutFileAccessOverride (const ScopedWithoutFileAccessOverride&) = delete;
    ScopedWithoutFileAccessOverride& operator= (const ScopedWithoutFileAccessOverride&) = delete;

private:
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
    bool active = false;
};

bool isUnreadable (const juce::File& file)
{
    const int fd = open (file.getFullPathName().toRawUTF8(), O_RDONLY);

    if (fd >= 0)
    {
        close (fd);
        return false;
    }

    return errno == EACCES;
}

juce::PropertiesFile::Options appOptions()
{
    return juce::VelariStandaloneFilterApp::makeSettingsOptions ("Torvane - Vexa");
}
}

TEST (StandaloneSettingsFiles, UserFileLivesInTheXdgFolderAndIsCreatedOnlyWhenWritten)
{
    ScopedConfigFolders folders;
    StandaloneSettingsFiles files;
    files.setStorageParameters (appOptions());

    EXPECT_EQ (StandaloneSettingsFiles::getUserFile (appOptions()), folders.userFile());

    auto* user = files.getUserSettings();
    ASSERT_NE (user, nullptr);
    // Fetching the settings must leave no trace on disk, not even the parent folder. The folder
    // and file appear with the save below.
    EXPECT_FALSE (folders.userFile().getParentDirectory().exists());

    user->setValue ("shouldMuteInput", false);
    EXPECT_TRUE (files.saveIfNeeded());

    auto xml = juce::parseXML (folders.userFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    auto* value = xml->getChildByAttribute ("name", "shouldMuteInput");
    ASSERT_NE (value, nullptr);
    // A boolean is stored as the text of a juce::var, so false becomes "0" and not "false".
    EXPECT_EQ (value->getStringAttribute ("val"), "0");
}

TEST (StandaloneSettingsFiles, MissingKeysFallBackToTheCommonFileWhichIsNeverWritten)
{
    ScopedConfigFolders folders;
    const juce::String commonText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"windowX\" val=\"40\"/><VALUE name=\"windowY\" val=\"50\"/></PROPERTIES>\n";
    folders.commonFile().create();
    folders.commonFile().replaceWithText (commonText);
    // replaceWithText writes CRLF line ends by default, so the bytes on disk can differ from
    // commonText. The later comparison therefore uses what was really stored.
    const auto commonBefore = folders.commonFile().loadFileAsString();

    {
        StandaloneSettingsFiles files;
        files.setStorageParameters (appOptions());
        auto* user = files.getUserSettings();

        // The fallback of -100 appears in neither file, so 40 can only come from the common file.
        // For windowY the user's 7 then hides the common 50.
        EXPECT_EQ (user->getIntValue ("windowX", -100), 40);
        user->setValue ("windowY", 7);
        EXPECT_EQ (user->getIntValue ("windowY", -100), 7);
        files.saveIfNeeded();
    }

    EXPECT_EQ (folders.commonFile().loadFileAsString(), commonBefore);
    EXPECT_TRUE (folders.userFile().existsAsFile());
}

namespace
{
juce::Array<juce::File> damagedCopies (const ScopedConfigFolders& folders)
{
    return folders.userFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "Torvane - Vexa.settings.damaged-*");
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function; the
// calling test carries on.
void writeUserFile (const ScopedConfigFolders& folders, const std::string& contents)
{
    ASSERT_TRUE (folders.userFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (folders.userFile().replaceWithData (contents.data(), contents.size()));
}
} // namespace

// Damaged and hostile user files: opening finishes, the bytes are kept aside once before anything
// is written, the values still readable are used, and the next save writes a sound file with them.
TEST (StandaloneSettingsFiles, DamagedFileIsKeptAsideAndItsReadableValuesAreUsed)
{
    const auto valueXml = std::string ("<VALUE name=\"windowX\" val=\"12\"/><VALUE name=\"filterState\" val=\"3.AAAA\"/>");

    struct Case
    {
        const char* what;
        std::string contents;
        bool keptAside;
        juce::StringArray readable; // keys whose value is still read
    };

    // The outcome depends on where the damage sits. In "truncated" the text stops inside windowY's
    // value, so the two complete values before it survive and windowY does not. A wrong root
    // element, a document type or an excessive size gives up all values, even though valueXml is
    // intact in them. The empty file counts as having nothing to keep, so no copy is made.
    const Case cases[] = {
        { "binary garbage", "\x01\x02 this is not a settings file \xff", true, {} },
        { "truncated", "<PROPERTIES>" + valueXml + "<VALUE name=\"windowY\" val=\"3", true, { "windowX", "filterState" } },
        { "foreign document", "<OTHER>" + valueXml + "</OTHER>", true, {} },
        { "empty", "", false, {} },
        { "instruction before text (endless loop in the framework's reader)", "<?xml version=\"1.0\"?><PROPERTIES>" + valueXml + "<?x?> ><", true, { "windowX", "filterState" } },
        { "100000 nested elements", "<PROPERTIES>" + valueXml + juce::String::repeatedString ("<a>", 100000).toStdString(), true, { "windowX", "filterState" } },
        { "invalid UTF-8", "<PROPERTIES>" + valueXml + "<VALUE name=\"x\" val=\"\xed\xa0\x80\"/></PROPERTIES>", true, { "windowX", "filterState" } },
        { "self-referring entity", "<!DOCTYPE a [<!ENTITY a \"&a;\">]><PROPERTIES>" + valueXml + "</PROPERTIES>", true, {} },
        { "the framework's compressed form", "CPRP\x1f\x8b\x08", true, {} },
        { "larger than any settings file", "<PROPERTIES>" + valueXml + std::string (5 * 1024 * 1024, ' ') + "</PROPERTIES>", true, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopedConfigFolders folders;
        writeUserFile (folders, c.contents);

        {
            StandaloneSettingsFiles files;
            files.setStorageParameters (appOptions());
            auto* user = files.getUserSettings();

            // windowY is in no readable list, so this also proves that a value cut off halfway is
            // not taken over.
            for (const auto* key : { "windowX", "filterState", "windowY" })
                EXPECT_EQ (user->containsKey (key), c.readable.contains (key)) << key;

            if (c.readable.contains ("windowX"))
            {
                EXPECT_EQ (user->getIntValue ("windowX"), 12);
            }

            const auto copies = damagedCopies (folders);
            // Counted before the save, which shows that the copy is made on opening. ASSERT is
            // needed here because copies[0] is read next.
            ASSERT_EQ (copies.size(), c.keptAside ? 1 : 0);

            if (c.keptAside)
            {
                juce::MemoryBlock kept;
                ASSERT_TRUE (copies[0].loadFileAsData (kept));
                EXPECT_TRUE (kept.matches (c.contents.data(), c.contents.size()));
            }

            user->setValue ("shouldMuteInput", false);
            EXPECT_TRUE (files.saveIfNeeded());
        }

        auto xml = juce::parseXML (folders.userFile());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "PROPERTIES");
        // The readable values plus shouldMuteInput: "truncated" gives 2 + 1 = 3 elements, "empty"
        // gives 0 + 1 = 1.
        EXPECT_EQ (xml->getNumChildElements(), c.readable.size() + 1);
        EXPECT_EQ (damagedCopies (folders).size(), c.keptAside ? 1 : 0); // moved once only
    }
}

// A value whose text the framework's XML reader would loop on is dropped, so that the save (which
// hands every value to that reader) finishes; the other values stay.
TEST (StandaloneSettingsFiles, AValueTheSaveCannotTakeIsDropped)
{
    ScopedConfigFolders folders;
    // Escaped with entities, the value leaves the file itself well formed. That is why only this
    // one value is lost and no damaged copy is expected at the end.
    writeUserFile (folders, "<PROPERTIES><VALUE name=\"windowX\" val=\"5\"/>"
                            "<VALUE name=\"evil\" val=\"&lt;A&gt;&lt;?x?&gt; &gt;&lt;\"/></PROPERTIES>");

    StandaloneSettingsFiles files;
    files.setStorageParameters (appOptions());
    auto* user = files.getUserSettings();

    EXPECT_EQ (user->getIntValue ("windowX"), 5);
    EXPECT_FALSE (user->containsKey ("evil"));
    EXPECT_TRUE (files.saveIfNeeded());
    EXPECT_TRUE (damagedCopies (folders).isEmpty());
}

// Files with very many keys, as the user's file and as the shared one: each is opened, and saved
// at the quit, at once (the start took 37 s and the quit up to 33 s with 100 000 keys); one beyond
// the reader's counts is damaged: the user's is kept aside once with its first values used, the
// shared one is not used. The bound only catches such a freeze; it is no speed goal.
TEST (StandaloneSettingsFiles, FilesWithVeryManyKeysOpenAndSaveQuickly)
{
    const auto settingsWith = [] (int keys)
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"windowX\" val=\"12\"/>\n";

        for (int i = 0; i < keys; ++i)
            text += "  <VALUE name=\"key" + std::to_string (i) + "\" val=\"" + std::to_string (i) + "\"/>\n";

        return text + "</PROPERTIES>\n";
    };

    struct Case
    {
        const char* what;
        int keys;
        bool shared;
        bool damaged;
    };

    const Case cases[] = {
        { "user file up to the counts", BoundedXmlReader::maxAttributes / 2 - 10, false, false },
        { "user file with 100000 keys", 100000, false, true },
        { "shared file up to the counts", BoundedXmlReader::maxAttributes / 2 - 10, true, false },
        { "shared file with 100000 keys", 100000, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopedConfigFolders folders;
        const auto file = c.shared ? folders.commonFile() : folders.userFile();
        const auto text = settingsWith (c.keys);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));

        const auto started = std::chrono::steady_clock::now();

        {
            StandaloneSettingsFiles files;
            files.setStorageParameters (appOptions());
            auto* user = files.getUserSettings();
            EXPECT_EQ (user->getIntValue ("windowX", -100), c.shared && c.damaged ? -100 : 12);
            user->setValue ("windowY", 7);
            EXPECT_TRUE (files.saveIfNeeded());
        }

        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (5));

        juce::MemoryBlock written;
        ASSERT_TRUE (folders.userFile().loadFileAsData (written));
        const auto saved = BoundedXmlReader::parse (static_cast<const char*> (written.getData()), written.getSize());
        ASSERT_NE (saved, nullptr) << "the saved file reads back";
        // The user's file holds windowY, and windowX with every other key of a sound user file;
        // of a damaged one only the program's own keys.
        EXPECT_EQ (saved->getNumChildElements(), c.shared ? 1 : (c.damaged ? 2 : c.keys + 2));
        EXPECT_EQ (damagedCopies (folders).size(), ! c.shared && c.damaged ? 1 : 0);

        {
            StandaloneSettingsFiles files; // the next start keeps what was saved
            files.setStorageParameters (appOptions());
            EXPECT_EQ (files.getUserSettings()->getIntValue ("windowY"), 7);
        }

        EXPECT_EQ (damagedCopies (folders).size(), ! c.shared && c.damaged ? 1 : 0);

        if (c.shared)
        {
            juce::MemoryBlock shared;
            ASSERT_TRUE (file.loadFileAsData (shared));
            EXPECT_TRUE (shared.matches (text.data(), text.size())) << "the shared file is never written";
        }
    }
}

TEST (StandaloneSettingsFiles, ASettingsPathThatIsNoRegularFileDoesNotBlockTheStart)
{
    ScopedConfigFolders folders;
    ASSERT_TRUE (folders.userFile().getParentDirectory().createDirectory());
    // Opening a pipe for reading waits until someone opens it for writing, and nobody does here. A
    // plain open would hang the test instead of failing it.
    ASSERT_EQ (mkfifo (folders.userFile().getFullPathName().toRawUTF8(), 0600), 0);

    StandaloneSettingsFiles files;
    files.setStorageParameters (appOptions());
    files.getUserSettings()->setValue ("windowX", 1);
    EXPECT_TRUE (files.saveIfNeeded());
    EXPECT_TRUE (folders.userFile().existsAsFile());
    // The pipe itself is what was moved aside; a regular file now stands in its place.
    EXPECT_EQ (damagedCopies (folders).size(), 1);
}

TEST (StandaloneSettingsFiles, AReadOnlyFileIsReadButNeverReplaced)
{
    // The first text is intact, the second breaks off after a complete value. A damaged file would
    // normally be moved aside, but a read-only one must stay where it is, so both end with the
    // same bytes and no copy.
    const std::string contents[] = { "<PROPERTIES><VALUE name=\"windowX\" val=\"12\"/></PROPERTIES>",
                                     "<PROPERTIES><VALUE name=\"windowX\" val=\"12\"/><VALUE" };

    for (const auto& text : contents)
    {
        SCOPED_TRACE (text);
        ScopedConfigFolders folders;
        writeUserFile (folders, text);
        ASSERT_TRUE (folders.userFile().setReadOnly (true));

        {
            StandaloneSettingsFiles files;
            files.setStorageParameters (appOptions());
            auto* user = files.getUserSettings();
            EXPECT_EQ (user->getIntValue ("windowX"), 12);
            user->setValue ("windowX", 40);
            // The result is left unchecked; what counts is that the bytes on disk stay the same,
            // although windowX was changed to 40 in memory.
            files.saveIfNeeded();
        }

        EXPECT_EQ (folders.userFile().loadFileAsString().toStdString(), text);
        EXPECT_TRUE (damagedCopies (folders).isEmpty());
        folders.userFile().setReadOnly (false);
    }
}

TEST (StandaloneSettingsFiles, AnUnreadableFileIsKeptAside)
{
    ScopedConfigFolders folders;
    writeUserFile (folders, "<PROPERTIES><VALUE name=\"windowX\" val=\"12\"/></PROPERTIES>");
    ASSERT_EQ (chmod (folders.userFile().getFullPathName().toRawUTF8(), 0), 0);

    // Root reads a file of mode 000 through its file-access overrides, so they go for the test.
    ScopedWithoutFileAccessOverride withoutOverride;

    if (! isUnreadable (folders.userFile()))
        GTEST_SKIP() << "this process can read a file of mode 000 and cannot give up that right";

    {
        StandaloneSettingsFiles files;
        files.setStorageParameters (appOptions());
        files.getUserSettings()->setValue ("windowY", 3);
    }

    const auto copies = damagedCopies (folders);
    ASSERT_EQ (copies.size(), 1);
    chmod (copies[0].getFullPathName().toRawUTF8(), 0600);
    EXPECT_EQ (copies[0].loadFileAsString(), "<PROPERTIES><VALUE name=\"windowX\" val=\"12\"/></PROPERTIES>");
    EXPECT_TRUE (folders.userFile().existsAsFile());
}

// The file is written here rather than by the framework, so it must stay what the framework
// writes and reads: the same bytes for the same values.
TEST (StandaloneSettingsFiles, WritesTheFrameworksFormatByteForByte)
{
    ScopedConfigFolders folders;
    const std::pair<const char*, juce::String> values[] = {
        { "windowX", "120" },
        { "audioSetup", "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" audioInputDeviceName=\"system\" audioDeviceRate=\"48000.0\"/>" },
        { "filterState", "1200." + juce::String::repeatedString ("AbCd+.9z", 300) },
        { "lastStateFile", juce::CharPointer_UTF8 ("/home/s\xc3\xb8ren/\"amps\" & <cabs>/tone's.state") },
        { "empty", "" },
        { "lines", "one\ntwo\r\nthree\ttab" },
    };

    {
        StandaloneSettingsFiles files;
        files.setStorageParameters (appOptions());

        for (const auto& [key, value] : values)
            files.getUserSettings()->setValue (key, value);

        ASSERT_TRUE (files.saveIfNeeded());
    }

    const auto reference = folders.root.getChildFile ("framework.settings");
    {
        juce::PropertiesFile framework (reference, appOptions());

        for (const auto& [key, value] : values)
            framework.setValue (key, value);

        ASSERT_TRUE (framework.save());
    }

    juce::MemoryBlock ours, theirs;
    ASSERT_TRUE (folders.userFile().loadFileAsData (ours));
    ASSERT_TRUE (reference.loadFileAsData (theirs));
    EXPECT_EQ (ours.toString(), theirs.toString());
    EXPECT_TRUE (ours == theirs);

    // And the framework reads every value back.
    juce::PropertiesFile reread (folders.userFile(), appOptions());

    for (const auto& [key, value] : values)
        EXPECT_EQ (reread.getValue (key), value) << key;
}

namespace
{
/** The settings folder on a small disk of its own (see ScopedSmallDisk). */
struct SettingsOnSmallDisk
{
    SettingsOnSmallDisk()
        : config ("XDG_CONFIG_HOME", disk.getFolder().getFullPathName().toStdString())
        , common ("XDG_CONFIG_DIRS", disk.getFolder().getChildFile ("common").getFullPathName().toStdString())
    {
    }

    juce::File folder() const { return disk.getFolder().getChildFile ("Tarnwick Digital/Torvane - Vexa"); }
    juce::File userFile() const { return folder().getChildFile ("Torvane - Vexa.settings"); }

    void write (const std::string& contents) const
    {
        ASSERT_TRUE (folder().createDirectory());
        ASSERT_TRUE (userFile().replaceWithData (contents.data(), contents.size()));
    }

    juce::MemoryBlock bytes() const
    {
        juce::MemoryBlock b;
        userFile().loadFileAsData (b);
        return b;
    }

    ScopedSmallDisk disk;
    ScopedEnvironment config, common;
};

// Larger than the room left on the nearly full disk, smaller than the framework's write buffer:
// the framework would rename a cut-off file over the old one without noticing.
const std::string soundSettings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n"
                                  "  <VALUE name=\"windowX\" val=\"12\"/>\r\n  <VALUE name=\"filterState\" val=\"9000."
                                  + std::string (12000, 'A') + "\"/>\r\n</PROPERTIES>\r\n";
} // namespace

// A full disk, a nearly full one and a read-only one: the save fails, says so each time with the
// file, leaves the old file byte for byte and no temporary file; the values stay in memory and a
// later save writes them once there is room.
TEST (StandaloneSettingsFiles, AFailedSaveLeavesTheOldFileAndIsReported)
{
    struct Case
    {
        const char* what;
        int bytesLeft; // -1: read-only
        const char* reason;
    };

    const Case cases[] = {
        { "full disk", 0, "No space left on device" },
        { "8 KiB left", 8192, "No space left on device" },
        { "read-only disk", -1, "Read-only file system" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SettingsOnSmallDisk settings;

        if (! settings.disk.isMounted())
            GTEST_SKIP() << "needs the right to mount a file system (root)";

        settings.write (soundSettings);
        const auto before = settings.bytes();
        const auto names = settings.disk.listNames (settings.folder());

        if (c.bytesLeft >= 0)
        {
            ASSERT_TRUE (settings.disk.fill (c.bytesLeft));
        }
        else
        {
            ASSERT_TRUE (settings.disk.makeReadOnly());
        }

        juce::StringArray reports; // outlives the files, whose destruction saves once more
        StandaloneSettingsFiles files;
        files.setStorageParameters (appOptions());
        files.onSaveFailed = [&] (const juce::File& file, const juce::String& reason)
        { reports.add (file.getFullPathName() + " | " + reason); };

        files.getUserSettings()->setValue ("windowX", 40);

        for (int attempt = 1; attempt <= 2; ++attempt)
        {
            EXPECT_FALSE (files.saveIfNeeded());
            ASSERT_EQ (reports.size(), attempt);
            EXPECT_TRUE (reports[attempt - 1].startsWith (settings.userFile().getFullPathName() + " | ")) << reports[attempt - 1];
            EXPECT_TRUE (reports[attempt - 1].contains (c.reason)) << reports[attempt - 1];
            EXPECT_TRUE (settings.bytes() == before);
            EXPECT_EQ (settings.disk.listNames (settings.folder()), names);
        }

        EXPECT_EQ (files.getUserSettings()->getIntValue ("windowX"), 40);

        if (c.bytesLeft >= 0)
        {
            ASSERT_TRUE (settings.disk.getFolder().getChildFile (".filler").deleteFile());
            EXPECT_TRUE (files.saveIfNeeded());
            EXPECT_EQ (juce::PropertiesFile (settings.userFile(), appOptions()).getIntValue ("windowX"), 40);
            EXPECT_EQ (reports.size(), 2);
        }
    }
}

// The values still readable in a damaged file are on the disk under its name before anything
// else happens: a crash right after the start finds them there, not the defaults.
TEST (StandaloneSettingsFiles, TheReadableValuesOfADamagedFileAreWrittenBeforeItIsMovedAside)
{
    const std::string damaged = "<PROPERTIES><VALUE name=\"windowX\" val=\"12\"/><VALUE name=\"filterState\" val=\"3.AAAA\"/><VALUE name=\"windowY\" val=\"3";

    ScopedConfigFolders folders;
    writeUserFile (folders, damaged);

    StandaloneSettingsFiles files;
    files.setStorageParameters (appOptions());
    ASSERT_NE (files.getUserSettings(), nullptr);

    // No save yet: this is what a crash now would leave.
    juce::PropertiesFile onDisk (folders.userFile(), appOptions());
    EXPECT_EQ (onDisk.getValue ("windowX"), "12");
    EXPECT_EQ (onDisk.getValue ("filterState"), "3.AAAA");
    EXPECT_FALSE (onDisk.containsKey ("windowY"));

    const auto copies = damagedCopies (folders);
    ASSERT_EQ (copies.size(), 1);
    EXPECT_EQ (copies[0].loadFileAsString().toStdString(), damaged);
}

// On a full disk the salvaged values cannot be written yet: the damaged bytes stay under the
// file's name (a crash then loses nothing that was readable) and are kept aside as well, and the
// first save that finds room writes the values.
TEST (StandaloneSettingsFiles, OnAFullDiskADamagedFileStaysUntilItsValuesCanBeWritten)
{
    const std::string damaged = "<PROPERTIES><VALUE name=\"windowX\" val=\"12\"/><VALUE name=\"windowY\" val=\"3";
    SettingsOnSmallDisk settings;

    if (! settings.disk.isMounted())
        GTEST_SKIP() << "needs the right to mount a file system (root)";

    settings.write (damaged);
    ASSERT_TRUE (settings.disk.fill());

    StandaloneSettingsFiles files;
    files.setStorageParameters (appOptions());
    EXPECT_EQ (files.getUserSettings()->getIntValue ("windowX"), 12);
    EXPECT_EQ (settings.bytes().toString().toStdString(), damaged);

    const auto copies = settings.folder().findChildFiles (juce::File::findFiles, false, "Torvane - Vexa.settings.damaged-*");
    ASSERT_EQ (copies.size(), 1);
    EXPECT_EQ (copies[0].loadFileAsString().toStdString(), damaged);

    EXPECT_FALSE (files.saveIfNeeded());
    ASSERT_TRUE (settings.disk.getFolder().getChildFile (".filler").deleteFile());
    EXPECT_TRUE (files.saveIfNeeded());
    EXPECT_EQ (juce::PropertiesFile (settings.userFile(), appOptions()).getIntValue ("windowX"), 12);
}

TEST (StandaloneSettingsFiles, TemporaryFilesOfAnInterruptedSaveAreRemovedAtTheStart)
{
    ScopedConfigFolders folders;
    writeUserFile (folders, "<PROPERTIES><VALUE name=\"windowX\" val=\"12\"/></PROPERTIES>");
    const auto folder = folders.userFile().getParentDirectory();
    const auto leftover = folder.getChildFile (".Torvane - Vexa.settings.saving-0a1b2c3d");
    const auto unrelated = folder.getChildFile (".Torvane - Vexa.settings.notes");
    ASSERT_TRUE (leftover.replaceWithText ("<PROPERTIES><VALUE name=\"win"));
    ASSERT_TRUE (unrelated.replaceWithText ("mine"));

    StandaloneSettingsFiles files;
    files.setStorageParameters (appOptions());
    EXPECT_EQ (files.getUserSettings()->getIntValue ("windowX"), 12);
    EXPECT_FALSE (leftover.exists());
    EXPECT_TRUE (unrelated.exists());
}
