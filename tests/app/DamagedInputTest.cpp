#include "AppSession.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct DamagedCase
{
    const char* name;
    const char* rawFile; // written as the whole settings file when set
    const char* filterState; // else these two keys
    const char* audioSetup;
};

const DamagedCase damagedCases[] = {
    { "GarbageFile", "\x01\x02garbage <PROPERTIES><VALUE name=\"windowX\" \xff\xfe", nullptr, nullptr },
    { "NegativeByteCount", nullptr, "-1.abc", "" },
    { "HugeByteCount", nullptr, "2000000000.A", "" },
    { "DeviceThatDoesNotExist", nullptr, "", "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"no-such-device\" audioInputDeviceName=\"no-such-device\"/>" },
    { "DeviceTypeThatDoesNotExist", nullptr, "", "<DEVICESETUP deviceType=\"Imaginary\" audioOutputDeviceName=\"hw:99\"/>" },
};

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
}

INSTANTIATE_TEST_SUITE_P (Cases, DamagedInput, testing::ValuesIn (damagedCases), [] (const auto& info)
                          { return std::string (info.param.name); });
