#include "StandaloneSettingsFiles.h"
#include "VelariStandaloneFilterApp.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

TEST (StandaloneSettingsFiles, DamagedFileReadsAsEmptyAndStaysUntilSomethingValidIsWritten)
{
    ScopedConfigFolders folders;
    const char* damagedContents[] = {
        "\x01\x02 this is not a settings file \xff",
        "<PROPERTIES><VALUE name=\"windowX\" val=\"1",
        "<OTHER><VALUE name=\"windowX\" val=\"12\"/></OTHER>",
    };

    for (auto* contents : damagedContents)
    {
        folders.userFile().create();
        folders.userFile().replaceWithText (contents);
        const auto before = folders.userFile().loadFileAsString();

        {
            StandaloneSettingsFiles files;
            files.setStorageParameters (appOptions());
            auto* user = files.getUserSettings();

            EXPECT_EQ (user->getIntValue ("windowX", -100), -100);
            EXPECT_TRUE (user->getBoolValue ("shouldMuteInput", true));
            EXPECT_TRUE (files.saveIfNeeded()); // nothing changed: nothing written
        }

        EXPECT_EQ (folders.userFile().loadFileAsString(), before);

        {
            StandaloneSettingsFiles files;
            files.setStorageParameters (appOptions());
            files.getUserSettings()->setValue ("windowX", 3);
        }

        auto xml = juce::parseXML (folders.userFile());
        ASSERT_NE (xml, nullptr) << contents;
        EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    }
}
