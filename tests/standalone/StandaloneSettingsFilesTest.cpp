#include "BoundedXmlReader.h"
#include "StandaloneSettingsFiles.h"
#include "VelariStandaloneFilterApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Points the XDG folders at a fresh temporary tree for one test. */
struct ScopedConfigFolders
{
    ScopedConfigFolders()
    {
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
    EXPECT_FALSE (folders.userFile().getParentDirectory().exists());

    user->setValue ("shouldMuteInput", false);
    EXPECT_TRUE (files.saveIfNeeded());

    auto xml = juce::parseXML (folders.userFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    auto* value = xml->getChildByAttribute ("name", "shouldMuteInput");
    ASSERT_NE (value, nullptr);
    EXPECT_EQ (value->getStringAttribute ("val"), "0");
}

TEST (StandaloneSettingsFiles, MissingKeysFallBackToTheCommonFileWhichIsNeverWritten)
{
    ScopedConfigFolders folders;
    const juce::String commonText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"windowX\" val=\"40\"/><VALUE name=\"windowY\" val=\"50\"/></PROPERTIES>\n";
    folders.commonFile().create();
    folders.commonFile().replaceWithText (commonText);
    const auto commonBefore = folders.commonFile().loadFileAsString();

    {
        StandaloneSettingsFiles files;
        files.setStorageParameters (appOptions());
        auto* user = files.getUserSettings();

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

            for (const auto* key : { "windowX", "filterState", "windowY" })
                EXPECT_EQ (user->containsKey (key), c.readable.contains (key)) << key;

            if (c.readable.contains ("windowX"))
            {
                EXPECT_EQ (user->getIntValue ("windowX"), 12);
            }

            const auto copies = damagedCopies (folders);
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
        EXPECT_EQ (xml->getNumChildElements(), c.readable.size() + 1);
        EXPECT_EQ (damagedCopies (folders).size(), c.keptAside ? 1 : 0); // moved once only
    }
}

// A value whose text the framework's XML reader would loop on is dropped, so that the save (which
// hands every value to that reader) finishes; the other values stay.
TEST (StandaloneSettingsFiles, AValueTheSaveCannotTakeIsDropped)
{
    ScopedConfigFolders folders;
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
    ASSERT_EQ (mkfifo (folders.userFile().getFullPathName().toRawUTF8(), 0600), 0);

    StandaloneSettingsFiles files;
    files.setStorageParameters (appOptions());
    files.getUserSettings()->setValue ("windowX", 1);
    EXPECT_TRUE (files.saveIfNeeded());
    EXPECT_TRUE (folders.userFile().existsAsFile());
    EXPECT_EQ (damagedCopies (folders).size(), 1);
}

TEST (StandaloneSettingsFiles, AReadOnlyFileIsReadButNeverReplaced)
{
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
            files.saveIfNeeded();
        }

        EXPECT_EQ (folders.userFile().loadFileAsString().toStdString(), text);
        EXPECT_TRUE (damagedCopies (folders).isEmpty());
        folders.userFile().setReadOnly (false);
    }
}

TEST (StandaloneSettingsFiles, AnUnreadableFileIsKeptAside)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 000";

    ScopedConfigFolders folders;
    writeUserFile (folders, "<PROPERTIES><VALUE name=\"windowX\" val=\"12\"/></PROPERTIES>");
    ASSERT_EQ (chmod (folders.userFile().getFullPathName().toRawUTF8(), 0), 0);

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
