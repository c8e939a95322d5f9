/*
 * Runs the settings singleton against real files under a throwaway XDG_CONFIG_HOME and checks both
 * the values it returns and the bytes it leaves on disk. Many tests take the same path: put a file
 * in place, get a fresh instance, read a value, set one and look at the folder again. The
 * singleton is process-wide state, so it has to be deleted whenever the file or the environment
 * changes under it. Tests that need a full or read-only disk mount a small one, point
 * XDG_CONFIG_HOME at it for one pass of a loop, and skip where mounting is not permitted.
 */
#include "ScopedEnvironment.h"
#include "ScopedSmallDisk.h"

#include <BoundedXmlReader.h>
#include <VelariSettingsManager.h>
#include <VexaPaths.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>

namespace
{
// The test files below spell this name out as last_store_version_checked, so a change to the
// constant's text makes the reading tests fail.
constexpr const char* key = VelariSettingsManager::lastStoreVersionCheckedKey;

// Every test gets its own configuration folder and a fresh singleton.
class SettingsFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The singleton outlives a test: one left by an earlier test in the same process would be
        // returned by the next getInstance(), with that test's values.
        VelariSettingsManager::deleteInstance();
        // createTempFile only picks an unused name; nothing exists there until createDirectory()
        // makes it a folder.
        root = juce::File::createTempFile ("vexa-settings");
        root.createDirectory();
        config.emplace ("XDG_CONFIG_HOME", root.getFullPathName().toStdString());
    }

    void TearDown() override
    {
        // Torn down in the reverse order of SetUp: the instance goes while the variable still
        // points into root, and root goes last.
        VelariSettingsManager::deleteInstance();
        config.reset();
        root.deleteRecursively();
    }

    // Works the path out afresh on each call, so while a test points XDG_CONFIG_HOME at another
    // disk this names the file on that disk.
    juce::File settingsFile() const { return VexaPaths::getUserSettingsFolder().getChildFile ("Settings.xml"); }

    // A failed ASSERT in here leaves only this helper; the calling test goes on with the failure
    // recorded.
    void writeSettings (const juce::String& text) const
    {
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        // The false arguments select UTF-8 without a byte-order mark and nullptr leaves line
        // breaks as they are, so tests can compare the file with the very text they passed in.
        ASSERT_TRUE (settingsFile().replaceWithText (text, false, false, nullptr));
    }

    // Reads the file from disk as a new run would.
    VelariSettingsManager& reopen() const
    {
        // This leaves references from an earlier getInstance() dangling; use the returned one from
        // here on.
        VelariSettingsManager::deleteInstance();
        return *VelariSettingsManager::getInstance();
    }

    juce::File root;
    // Optional because the value depends on root, which is known only in SetUp, and because
    // TearDown has to end it before root is deleted.
    std::optional<ScopedEnvironment> config;
};
}

TEST_F (SettingsFileTest, FirstStartCreatesTheFolderAndAnEmptyRootElement)
{
    // SetUp makes only root, so the settings folder below it has to come from getInstance()
    // itself.
    ASSERT_FALSE (VexaPaths::getUserSettingsFolder().exists());

    auto& settings = *VelariSettingsManager::getInstance();

    EXPECT_EQ (settings.getSettingsFile(), settingsFile());
    ASSERT_TRUE (settingsFile().existsAsFile());
    EXPECT_FALSE (settings.didLoadFail());
    EXPECT_EQ (settings.getIntValue (key), 0);
    // getIntValue() gives 0 for an absent value as well; hasValue() is what tells "never stored"
    // from a stored 0.
    EXPECT_FALSE (settings.hasValue (key));

    const auto text = settingsFile().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Torvane-Vexa");
    EXPECT_EQ (xml->getNumAttributes(), 0);
    EXPECT_EQ (xml->getNumChildElements(), 0);
}

TEST_F (SettingsFileTest, ReadsTheLeadingIntegerOfAnAttribute)
{
    // Leading blanks and one sign are taken, then digits up to the first other character: "  42x"
    // gives 42, but "- 4" gives 0 because a blank follows the sign. Numbers outside the int range
    // end at INT_MAX or INT_MIN and do not wrap.
    const std::pair<const char*, int> cases[] = {
        { "5", 5 },
        { "12abc", 12 },
        { "abc", 0 },
        { "a12", 0 },
        { "", 0 },
        { " -7", -7 },
        { "  42x", 42 },
        { "+3", 3 },
        { "-", 0 },
        { "- 4", 0 },
        { "007", 7 },
        { "1.9", 1 },
        { "99999999999", INT_MAX },
        { "-99999999999", INT_MIN },
    };

    for (const auto& [text, expected] : cases)
    {
        writeSettings ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Torvane-Vexa last_store_version_checked=\"" + juce::String (text) + "\"/>\n");
        auto& settings = reopen();
        EXPECT_EQ (settings.getIntValue (key), expected) << '"' << text << '"';
        // Presence does not depend on the text being a number: "abc" reads as 0 and is still
        // there.
        EXPECT_TRUE (settings.hasValue (key)) << '"' << text << '"';
    }
}

TEST_F (SettingsFileTest, KeysMatchExactly)
{
    // Differs from the key in its capitals only; a lookup that ignored case would find the 4.
    writeSettings ("<Torvane-Vexa Last_Store_Version_Checked=\"4\"/>");
    auto& settings = reopen();

    EXPECT_FALSE (settings.hasValue (key));
    EXPECT_EQ (settings.getIntValue (key), 0);
}

TEST_F (SettingsFileTest, ValuesAreWrittenThroughAndSurviveARestart)
{
    VelariSettingsManager::getInstance()->setIntValue (key, 5);
    // The second set writes the file again and must carry the first value along; there is no
    // explicit save between setting and reading the file.
    VelariSettingsManager::getInstance()->setIntValue ("other_value", -3);

    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute (key), "5");
    EXPECT_EQ (xml->getStringAttribute ("other_value"), "-3");
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("\r\n"));

    // A new instance has no values in memory, so what it returns can only come from the file.
    auto& settings = reopen();
    EXPECT_EQ (settings.getIntValue (key), 5);
    EXPECT_EQ (settings.getIntValue ("other_value"), -3);
    EXPECT_TRUE (settings.hasValue (key));
}

// Files a full disk, a crash or a hostile hand could leave. Each one is kept under another name
// (unless empty), reading finishes, the values still readable are used, and the file is writable again.
TEST_F (SettingsFileTest, ADamagedFileIsKeptAsideAndRecreatedWithWhatCanStillBeRead)
{
    struct Case
    {
        const char* what;
        // A std::string keeps its own length and takes arbitrary bytes, such as the broken UTF-8
        // sequence below.
        std::string contents;
        // 0 where the attribute cannot be recovered.
        int expectedValue;
        bool keptAside;
    };

    // What survives depends on where the damage is. In "unclosed child" the root's start tag is
    // complete, so its 4 is used; in the truncated case the closing quote is missing, and the
    // expected value is 0 and not the 4 already visible. The 5 MiB file is refused for its size,
    // so its 8 is not used either.
    const Case cases[] = {
        { "truncated in the attribute", "<?xml version=\"1.0\"?>\n<Torvane-Vexa last_store_version_checked=\"4", 0, true },
        { "unclosed child", "<Torvane-Vexa last_store_version_checked=\"4\"><open></Torvane-Vexa>", 4, true },
        { "plain text", "last_store_version_checked=4", 0, true },
        { "empty, as a full disk leaves it", "", 0, false },
        { "instruction before text (endless loop in the framework's reader)",
          "<?xml version=\"1.0\"?><Torvane-Vexa last_store_version_checked=\"5\"><?x?> ><",
          5,
          true },
        { "100000 nested elements", "<Torvane-Vexa last_store_version_checked=\"6\">" + juce::String::repeatedString ("<a>", 100000).toStdString(), 6, true },
        { "invalid UTF-8", "<Torvane-Vexa last_store_version_checked=\"7\"><b c=\"\xc3\x28\"/></Torvane-Vexa>", 7, true },
        { "self-referring entity", "<!DOCTYPE a [<!ENTITY a \"&a;\">]><Torvane-Vexa last_store_version_checked=\"&a;\"/>", 0, true },
        { "larger than any settings file", std::string (5 * 1024 * 1024, ' ') + "<Torvane-Vexa last_store_version_checked=\"8\"/>", 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VelariSettingsManager::deleteInstance();
        // Copies kept aside by the case before would be counted again below, so each case starts
        // with an empty folder.
        VexaPaths::getUserSettingsFolder().deleteRecursively();
        ASSERT_TRUE (VexaPaths::getUserSettingsFolder().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithData (c.contents.data(), c.contents.size()));

        auto& settings = *VelariSettingsManager::getInstance();
        // Recovery counts as a successful load, even where no value could be read.
        EXPECT_FALSE (settings.didLoadFail());
        EXPECT_EQ (settings.getIntValue (key), c.expectedValue);

        const auto copies = VexaPaths::getUserSettingsFolder().findChildFiles (juce::File::findFiles, false, "Settings.xml.damaged-*");
        // ASSERT and not EXPECT, since copies[0] is read next.
        ASSERT_EQ (copies.size(), c.keptAside ? 1 : 0);

        if (c.keptAside)
        {
            juce::MemoryBlock kept;
            ASSERT_TRUE (copies[0].loadFileAsData (kept));
            // Compared as bytes: the copy must be the damaged file itself, not a repaired or
            // re-encoded version of it.
            EXPECT_TRUE (kept.matches (c.contents.data(), c.contents.size()));
        }

        settings.setIntValue (key, 9);
        EXPECT_EQ (reopen().getIntValue (key), 9);
    }
}

// A file with very many attributes or elements is read (up to the reader's counts) or kept aside
// as damaged (beyond them) at once; the bound only catches a start that takes many seconds.
TEST_F (SettingsFileTest, AFileWithVeryManyAttributesOrElementsIsReadOrKeptAsideQuickly)
{
    // Numbers the names so that no attribute occurs twice: a count of 2 gives k0 and k1.
    const auto attributes = [] (int count)
    {
        std::string text;

        for (int i = 0; i < count; ++i)
            text += " k" + std::to_string (i) + "=\"1\"";

        return text;
    };

    struct Case
    {
        const char* what;
        std::string contents;
        int expectedValue;
        bool keptAside;
    };

    // The root already has one attribute, so maxAttributesPerElement - 1 more reach the limit
    // exactly and the file counts as intact. With 100000 the version is lost too, whereas 200000
    // children come after the root's attributes and leave its 5 usable.
    const Case cases[] = {
        { "attributes up to the limit", "<Torvane-Vexa last_store_version_checked=\"4\"" + attributes (BoundedXmlReader::maxAttributesPerElement - 1) + "/>", 4, false },
        { "100000 attributes", "<Torvane-Vexa last_store_version_checked=\"4\"" + attributes (100000) + "/>", 0, true },
        { "200000 child tags", "<Torvane-Vexa last_store_version_checked=\"5\">" + juce::String::repeatedString ("<a/>", 200000).toStdString() + "</Torvane-Vexa>", 5, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VelariSettingsManager::deleteInstance();
        VexaPaths::getUserSettingsFolder().deleteRecursively();
        ASSERT_TRUE (VexaPaths::getUserSettingsFolder().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithData (c.contents.data(), c.contents.size()));

        // The clock starts after the large file is written, so it covers the load and one write
        // but not the preparation.
        const auto started = std::chrono::steady_clock::now();
        auto& settings = *VelariSettingsManager::getInstance();
        EXPECT_EQ (settings.getIntValue (key), c.expectedValue);
        settings.setIntValue (key, 9);
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (5));

        const auto copies = VexaPaths::getUserSettingsFolder().findChildFiles (juce::File::findFiles, false, "Settings.xml.damaged-*");
        EXPECT_EQ (copies.size(), c.keptAside ? 1 : 0);
        EXPECT_EQ (reopen().getIntValue (key), 9);
        // Loading the rewritten file must not add a copy: what setIntValue() wrote has to read as
        // undamaged.
        EXPECT_EQ (VexaPaths::getUserSettingsFolder().findChildFiles (juce::File::findFiles, false, "Settings.xml.damaged-*").size(), copies.size());
    }
}

TEST_F (SettingsFileTest, AReadOnlyFileIsNeverReplaced)
{
    // One intact file and one damaged: write protection also has to hold back the repair of the
    // damaged one.
    const juce::String files[] = { "<Torvane-Vexa last_store_version_checked=\"3\"/>", "garbage" };

    for (const auto& text : files)
    {
        SCOPED_TRACE (text);
        // Undoes the protection set by the previous pass so that writeSettings() can replace the
        // file.
        settingsFile().setReadOnly (false);
        writeSettings (text);
        ASSERT_TRUE (settingsFile().setReadOnly (true));

        auto& settings = reopen();
        EXPECT_EQ (settings.getIntValue (key), text.startsWith ("<") ? 3 : 0);
        settings.setIntValue (key, 9);

        EXPECT_EQ (settingsFile().loadFileAsString(), text);
        // One file in all means neither a damaged copy nor a temporary file was left beside it.
        EXPECT_EQ (VexaPaths::getUserSettingsFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
    }

    settingsFile().setReadOnly (false);
}

TEST_F (SettingsFileTest, AForeignRootNameIsAcceptedAndKeptOnRewrite)
{
    writeSettings ("<SomeOtherProduct last_store_version_checked=\"3\"/>");

    auto& settings = reopen();
    EXPECT_FALSE (settings.didLoadFail());
    EXPECT_EQ (settings.getIntValue (key), 3);

    // The rewrite has to start from the loaded root: 3 becomes 8 while the element stays
    // SomeOtherProduct.
    settings.setIntValue (key, 8);

    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "SomeOtherProduct");
    EXPECT_EQ (xml->getIntAttribute (key), 8);
}

namespace
{
// Larger than the room left on the nearly full disk, smaller than the framework's write buffer:
// the framework's writer would rename a cut-off file over the old one.
const juce::String largeMakerFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Torvane-Vexa last_store_version_checked=\"3\" notes=\""
                                    + juce::String::repeatedString ("n", 12000) + "\"/>\r\n";
}

// A full disk, a nearly full one and a read-only one: the write fails, the old file stays byte
// for byte, nothing is left beside it, and the failure is kept for the program to report.
TEST_F (SettingsFileTest, AFailedWriteLeavesTheOldFileAndIsKept)
{
    // -1 selects the read-only disk, the other numbers are the bytes left free. With 8192 free, a
    // file of over 12000 bytes can be started but not finished.
    for (const int bytesLeft : { 0, 8192, -1 })
    {
        SCOPED_TRACE (bytesLeft);
        VelariSettingsManager::deleteInstance();
        ScopedSmallDisk disk;

        if (! disk.isMounted())
            GTEST_SKIP() << "needs the right to mount a file system (root)";

        const ScopedEnvironment onDisk ("XDG_CONFIG_HOME", disk.getFolder().getFullPathName().toStdString());
        writeSettings (largeMakerFile);
        // The room is taken away only now, because writeSettings() needs it for the old file.
        ASSERT_TRUE (bytesLeft >= 0 ? disk.fill (bytesLeft) : disk.makeReadOnly());

        auto& settings = *VelariSettingsManager::getInstance();
        // Loading an intact file records no failure, so the one found below belongs to
        // setIntValue().
        EXPECT_TRUE (settings.getLastWriteResult().wasOk());
        settings.setIntValue (key, 9);

        EXPECT_TRUE (settings.getLastWriteResult().failed());
        // The new value holds for the running program although it did not reach the disk.
        EXPECT_EQ (settings.getIntValue (key), 9);
        EXPECT_EQ (settingsFile().loadFileAsString(), largeMakerFile);
        EXPECT_EQ (disk.listNames (VexaPaths::getUserSettingsFolder()), juce::StringArray ("Settings.xml"));

        // Has to come before the end of the pass, where onDisk and then disk are destroyed, so
        // that no instance outlives the folder it was loaded from.
        VelariSettingsManager::deleteInstance();
    }
}

// The values still readable in a damaged file are in the file's place before its bytes are
// moved aside; on a full disk the damaged bytes stay in place (kept aside as well).
TEST_F (SettingsFileTest, TheReadableValuesOfADamagedFileReplaceItAtOnce)
{
    const std::string damaged = "<Torvane-Vexa last_store_version_checked=\"4\"><open></Torvane-Vexa>";

    for (const bool fullDisk : { false, true })
    {
        SCOPED_TRACE (fullDisk ? "full disk" : "room left");
        VelariSettingsManager::deleteInstance();
        ScopedSmallDisk disk;

        if (! disk.isMounted())
            GTEST_SKIP() << "needs the right to mount a file system (root)";

        const ScopedEnvironment onDisk ("XDG_CONFIG_HOME", disk.getFolder().getFullPathName().toStdString());
        writeSettings (damaged);

        if (fullDisk)
        {
            ASSERT_TRUE (disk.fill());
        }

        auto& settings = *VelariSettingsManager::getInstance();
        EXPECT_EQ (settings.getIntValue (key), 4);
        // No value has been set yet: loading a damaged file writes by itself, and this is the
        // result of that write.
        EXPECT_EQ (settings.getLastWriteResult().failed(), fullDisk);

        const auto copies = VexaPaths::getUserSettingsFolder().findChildFiles (juce::File::findFiles, false, "Settings.xml.damaged-*");
        ASSERT_EQ (copies.size(), 1);
        EXPECT_EQ (copies[0].loadFileAsString().toStdString(), damaged);

        if (fullDisk)
        {
            // The damaged bytes are now under both names, as the recovered values found no room to
            // replace them.
            EXPECT_EQ (settingsFile().loadFileAsString().toStdString(), damaged);
        }
        else
        {
            const auto xml = juce::parseXML (settingsFile());
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (xml->getStringAttribute (key), "4");
        }

        VelariSettingsManager::deleteInstance();
    }
}

TEST_F (SettingsFileTest, TemporaryFilesOfAnInterruptedWriteAreRemovedAtTheStart)
{
    writeSettings ("<Torvane-Vexa last_store_version_checked=\"3\"/>");
    // Holds the cut-off text of a write that stopped midway; the 3 must come from the complete
    // file beside it.
    const auto leftover = VexaPaths::getUserSettingsFolder().getChildFile (".Settings.xml.saving-12ab34cd");
    ASSERT_TRUE (leftover.replaceWithText ("<Torvane-Vexa last_sto"));

    EXPECT_EQ (reopen().getIntValue (key), 3);
    EXPECT_FALSE (leftover.exists());
}
