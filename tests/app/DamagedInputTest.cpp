#include "AppSession.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{
struct DamagedCase
{
    const char* name;
    const char* rawFile; // written as the whole settings file when set
    std::string filterState; // else these two keys
    const char* audioSetup;
};

// The settings' text form of a state chunk around any XML text.
std::string stateText (const std::string& xml)
{
    std::vector<uint8_t> chunk { 0x56, 0x43, 0x32, 0x21 };

    for (int i = 0; i < 4; ++i)
        chunk.push_back ((uint8_t) ((xml.size() >> (8 * i)) & 0xff));

    chunk.insert (chunk.end(), xml.begin(), xml.end());
    chunk.push_back (0);
    return StateChunk::encodeText (chunk);
}

// Built on first use, after the framework and the other files' statics are up.
const std::vector<DamagedCase>& damagedCases()
{
    static const std::string deeplyNested = "<?xml version=\"1.0\"?><PROPERTIES>" + juce::String::repeatedString ("<a>", 100000).toStdString();

    static const std::vector<DamagedCase> cases = {
        { "GarbageFile", "\x01\x02garbage <PROPERTIES><VALUE name=\"windowX\" \xff\xfe", {}, nullptr },
        { "InstructionBeforeTextFile", "<?xml version=\"1.0\"?><PROPERTIES><?x?> ><", {}, nullptr },
        { "DeeplyNestedFile", deeplyNested.c_str(), {}, nullptr },
        { "NegativeByteCount", nullptr, "-1.abc", "" },
        { "HugeByteCount", nullptr, "2000000000.A", "" },
        { "InstructionBeforeTextState", nullptr, stateText ("<A><?x?> ><"), "" },
        { "NanAmpGainState", nullptr, stateText ("<PARAMETERS><PARAM id=\"Amp-Gain\" value=\"nan\"/></PARAMETERS>"), "" },
        { "InstructionBeforeTextAudioSetup", nullptr, "", "<DEVICESETUP><?x?> ><</DEVICESETUP>" },
        { "DeviceThatDoesNotExist", nullptr, "", "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"no-such-device\" audioInputDeviceName=\"no-such-device\"/>" },
        { "DeviceTypeThatDoesNotExist", nullptr, "", "<DEVICESETUP deviceType=\"Imaginary\" audioOutputDeviceName=\"hw:99\"/>" },
    };

    return cases;
}

void PrintTo (const DamagedCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedInput : public testing::TestWithParam<DamagedCase>
{
};
}

TEST_P (DamagedInput, StartsShowsItsWindowAndExitsCleanly)
{
    const auto& c = GetParam();
    AppSession session (std::string ("Damaged") + c.name);
    ASSERT_TRUE (session.startDisplay());

    if (c.rawFile != nullptr)
        session.writeRawSettings (c.rawFile);
    else
        session.writeSettings ({ { "filterState", c.filterState }, { "audioSetup", c.audioSetup } });

    ASSERT_TRUE (session.startApp());
    ASSERT_TRUE (session.waitForWindow ("Torvane - Vexa", 15000));
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_TRUE (session.getApp().isRunning());
    session.screenshot ("window");

    EXPECT_EQ (session.terminateApp(), 0);

    // What the program wrote back is a sound settings file with a sound default state.
    const auto settings = session.readSettings();
    ASSERT_EQ (settings.count ("filterState"), 1u);
    auto bytes = StateChunk::decodeText (settings.at ("filterState"));
    ASSERT_TRUE (bytes);
    auto state = StateChunk::readChunk (*bytes);
    ASSERT_TRUE (state);
    EXPECT_NEAR (state->params["Amp-Gain"], 0.0, 1e-9);
    EXPECT_EQ (state->rootAttributes["uiWidth"], "1000");

    // A file that could not be read is kept, byte for byte, beside the new one.
    const auto copies = session.getSettingsFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.damaged-*");
    ASSERT_EQ (copies.size(), c.rawFile != nullptr ? 1 : 0);

    if (c.rawFile != nullptr)
    {
        juce::MemoryBlock kept;
        ASSERT_TRUE (copies[0].loadFileAsData (kept));
        EXPECT_TRUE (kept.matches (c.rawFile, std::strlen (c.rawFile)));
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, DamagedInput, testing::ValuesIn (damagedCases()), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });
