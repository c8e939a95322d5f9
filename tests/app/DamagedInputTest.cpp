#include "AppSession.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct DamagedCase
{
    const char* name;
    // Null selects the per-key route. The text counts as a C string, so its contents end at the
    // first zero byte.
    const char* rawFile; // written as the whole settings file when set
    std::string filterState; // else these two keys
    const char* audioSetup;
};

// The settings' text form of a state chunk around any XML text.
std::string stateText (const std::string& xml)
{
    std::vector<uint8_t> chunk { 0x56, 0x43, 0x32, 0x21 };

    // The length goes in as four bytes, lowest first: 300 characters become 2c 01 00 00. It leaves
    // out the closing zero added after the text.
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

    // Each froze the start for half a minute or more, and the quit after it.
    static const auto veryManyKeys = []
    {
        std::string text = "<?xml version=\"1.0\"?><PROPERTIES>";

        for (int i = 0; i < 100000; ++i)
            text += "<VALUE name=\"key" + std::to_string (i) + "\" val=\"" + std::to_string (i) + "\"/>";

        return text + "</PROPERTIES>";
    }();

    static const auto veryManyAttributes = []
    {
        std::string text = "<PARAMETERS uiWidth=\"900\"";

        for (int i = 0; i < 50000; ++i)
            text += " a" + std::to_string (i) + "=\"1\"";

        return text + "/>";
    }();

    static const std::vector<DamagedCase> cases = {
        { "GarbageFile", "\x01\x02garbage <PROPERTIES><VALUE name=\"windowX\" \xff\xfe", {}, nullptr },
        { "InstructionBeforeTextFile", "<?xml version=\"1.0\"?><PROPERTIES><?x?> ><", {}, nullptr },
        { "DeeplyNestedFile", deeplyNested.c_str(), {}, nullptr },
        { "VeryManyKeysFile", veryManyKeys.c_str(), {}, nullptr },
        { "VeryManyAttributesState", nullptr, stateText (veryManyAttributes), "" },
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
    const auto window = session.waitForWindow ("Torvane - Vexa", 15000);
    ASSERT_TRUE (window);

    // Running on: its message loop draws the strip (no device opens here, and the input is muted
    // on a first start).
    EXPECT_TRUE (session.waitForPicture ([&] (const juce::Image& screen)
                                         { return screen.getPixelAt (window->bounds.getX() + 2, window->bounds.getY() + 1).getARGB() == 0xfffafad2u; },
                                         10000));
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
