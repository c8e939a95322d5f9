#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{
// Keeps the processors' settings reads and news check away from the user's files and the network.
class ProcessorTestEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("vexa-processor-tests");
        folder.createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("VEXA_NEWS_URL", "http://127.0.0.1:9/tw.json", 1); // refused at once
    }

    void TearDown() override { folder.deleteRecursively(); }

private:
    juce::File folder;
};

const auto* const environment = testing::AddGlobalTestEnvironment (new ProcessorTestEnvironment());
} // namespace
