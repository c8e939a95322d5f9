#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{
// Keeps the editors' settings and news check away from the user's files and the network; a
// test that needs a news server or a site address sets its own for its run.
class EditorTestEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("vexa-editor-tests");
        folder.createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("VEXA_NEWS_URL", "http://127.0.0.1:9/tw.json", 1); // refused at once
        setenv ("VEXA_WEBSITE_URL", "http://127.0.0.1:9/site", 1);
    }

    void TearDown() override { folder.deleteRecursively(); }

private:
    juce::File folder;
};

const auto* const environment = testing::AddGlobalTestEnvironment (new EditorTestEnvironment());
} // namespace
