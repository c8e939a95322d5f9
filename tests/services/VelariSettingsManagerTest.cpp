#include "ScopedEnvironment.h"

#include <VelariSettingsManager.h>
#include <VexaPaths.h>

#include <gtest/gtest.h>

#include <climits>

namespace
{
constexpr const char* key = VelariSettingsManager::lastStoreVersionCheckedKey;

// Every test gets its own configuration folder and a fresh singleton.
class SettingsFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        VelariSettingsManager::deleteInstance();
        root = juce::File::createTempFile ("vexa-settings");
        root.createDirectory();
        config.emplace ("XDG_CONFIG_HOME", root.getFullPathName().toStdString());
    }

    void TearDown() override
    {
        VelariSettingsManager::deleteInstance();
        config.reset();
        root.deleteRecursively();
    }

    juce::File settingsFile() const { return VexaPaths::getUserSettingsFolder().getChildFile ("Settings.xml"); }

    void writeSettings (const juce::String& text) const
    {
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithText (text, false, false, nullptr));
    }

    // Reads the file from disk as a new run would.
    VelariSettingsManager& reopen() const
    {
        VelariSettingsManager::deleteInstance();
        return *VelariSettingsManager::getInstance();
    }

    juce::File root;
    std::optional<ScopedEnvironment> config;
};
}

TEST_F (SettingsFileTest, FirstStartCreatesTheFolderAndAnEmptyRootElement)
{
    ASSERT_FALSE (VexaPaths::getUserSettingsFolder().exists());

    auto& settings = *VelariSettingsManager::getInstance();

    EXPECT_EQ (settings.getSettingsFile(), settingsFile());
    ASSERT_TRUE (settingsFile().existsAsFile());
    EXPECT_FALSE (settings.didLoadFail());
    EXPECT_EQ (settings.getIntValue (key), 0);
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
        EXPECT_TRUE (settings.hasValue (key)) << '"' << text << '"';
    }
}

TEST_F (SettingsFileTest, KeysMatchExactly)
{
    writeSettings ("<Torvane-Vexa Last_Store_Version_Checked=\"4\"/>");
    auto& settings = reopen();

    EXPECT_FALSE (settings.hasValue (key));
    EXPECT_EQ (settings.getIntValue (key), 0);
}

TEST_F (SettingsFileTest, ValuesAreWrittenThroughAndSurviveARestart)
{
    VelariSettingsManager::getInstance()->setIntValue (key, 5);
    VelariSettingsManager::getInstance()->setIntValue ("other_value", -3);

    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute (key), "5");
    EXPECT_EQ (xml->getStringAttribute ("other_value"), "-3");
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("\r\n"));

    auto& settings = reopen();
    EXPECT_EQ (settings.getIntValue (key), 5);
    EXPECT_EQ (settings.getIntValue ("other_value"), -3);
    EXPECT_TRUE (settings.hasValue (key));
}

TEST_F (SettingsFileTest, ADamagedFileReadsZeroIgnoresWritesAndStaysAsItWas)
{
    const juce::String damagedFiles[] = {
        "<?xml version=\"1.0\"?>\n<Torvane-Vexa last_store_version_checked=\"4",
        "<Torvane-Vexa last_store_version_checked=\"4\"><open></Torvane-Vexa>",
        "last_store_version_checked=4",
        "",
    };

    for (const auto& damaged : damagedFiles)
    {
        writeSettings (damaged);

        auto& settings = reopen();
        EXPECT_TRUE (settings.didLoadFail()) << damaged;
        EXPECT_EQ (settings.getIntValue (key), 0) << damaged;
        EXPECT_FALSE (settings.hasValue (key)) << damaged;

        settings.setIntValue (key, 9);
        EXPECT_EQ (settings.getIntValue (key), 0) << damaged;
        EXPECT_EQ (settingsFile().loadFileAsString(), damaged);
    }
}

TEST_F (SettingsFileTest, AForeignRootNameIsAcceptedAndKeptOnRewrite)
{
    writeSettings ("<SomeOtherProduct last_store_version_checked=\"3\"/>");

    auto& settings = reopen();
    EXPECT_FALSE (settings.didLoadFail());
    EXPECT_EQ (settings.getIntValue (key), 3);

    settings.setIntValue (key, 8);

    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "SomeOtherProduct");
    EXPECT_EQ (xml->getIntAttribute (key), 8);
}
