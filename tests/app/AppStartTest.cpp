#include "AppSession.h"
#include "JackProbe.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
const std::string mainTitle = "Torvane - Vexa";
}

TEST (AppStart, SecondStartHandsOverAndExitsWithoutAWindow)
{
    AppSession session ("SecondStartHandsOverAndExitsWithoutAWindow");
    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startApp());
    ASSERT_TRUE (session.waitForWindow (mainTitle, 15000));

    TestProcess second;
    ASSERT_TRUE (session.startApp (second, "second.log", false));
    int code = -1;
    ASSERT_TRUE (second.waitForExit (10000, code));
    EXPECT_EQ (code, 0);

    EXPECT_EQ (session.countWindows (mainTitle), 1);
    EXPECT_TRUE (session.getApp().isRunning());
    session.screenshot ("one-window");

    EXPECT_EQ (session.terminateApp(), 0);
}

TEST (AppStart, RunsSilentlyWhenNoAudioDeviceOpens)
{
    // No JACK server under the name the program is given, and no sound card in the test machine.
    AppSession session ("RunsSilentlyWhenNoAudioDeviceOpens");
    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startApp());

    ASSERT_TRUE (session.waitForWindow (mainTitle, 15000));
    std::this_thread::sleep_for (std::chrono::milliseconds (800));
    EXPECT_TRUE (session.getApp().isRunning());
    const auto window = session.waitForWindow (mainTitle, 1000);
    ASSERT_TRUE (window);

    // First start: the notification strip lies at the top of the window.
    const auto image = session.screenshot ("no-device");
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getPixelAt (window->bounds.getX() + 2, window->bounds.getY() + 1).getARGB(), 0xfffafad2u);

    EXPECT_EQ (session.terminateApp(), 0);

    const auto settings = session.readSettings();
    EXPECT_EQ (settings.count ("filterState"), 1u);
    EXPECT_EQ (settings.count ("audioSetup"), 1u);
    EXPECT_EQ (settings.at ("shouldMuteInput"), "1");
}

namespace
{
struct QuitSignal
{
    const char* name;
    int number;
};

void PrintTo (const QuitSignal& s, std::ostream* os)
{
    *os << s.name;
}

class QuitBySignal : public testing::TestWithParam<QuitSignal>
{
};
}

TEST_P (QuitBySignal, SavesTheStateAndExitsCleanly)
{
    AppSession session (std::string ("QuitBy") + GetParam().name);
    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startApp());
    ASSERT_TRUE (session.waitForWindow (mainTitle, 15000));

    EXPECT_EQ (session.terminateApp (session.getApp(), GetParam().number), 0);

    const auto settings = session.readSettings();
    EXPECT_EQ (settings.count ("filterState"), 1u);
    EXPECT_EQ (settings.count ("windowX"), 1u);
}

INSTANTIATE_TEST_SUITE_P (Signals,
                          QuitBySignal,
                          testing::Values (QuitSignal { "SIGINT", SIGINT }, QuitSignal { "SIGTERM", SIGTERM }, QuitSignal { "SIGHUP", SIGHUP }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

TEST (AppStart, CtrlQQuitsAndSavesTheState)
{
    AppSession session ("CtrlQQuitsAndSavesTheState");
    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startWindowManager());
    ASSERT_TRUE (session.startApp());
    const auto window = session.waitForWindow (mainTitle, 15000);
    ASSERT_TRUE (window);

    session.xdotool ({ "windowactivate", "--sync", std::to_string (window->id) });
    session.xdotool ({ "key", "--clearmodifiers", "ctrl+q" });

    int code = -1;
    ASSERT_TRUE (session.getApp().waitForExit (15000, code));
    EXPECT_EQ (code, 0);

    const auto settings = session.readSettings();
    EXPECT_EQ (settings.count ("filterState"), 1u);
    EXPECT_EQ (settings.count ("windowX"), 1u);
}

namespace
{
struct DeviceCase
{
    const char* name;
    bool withJack;
};

void PrintTo (const DeviceCase& c, std::ostream* os)
{
    *os << c.name;
}

class AudioDeviceNotice : public testing::TestWithParam<DeviceCase>
{
};
}

// Unmuted, the strip is empty and takes no room: it shows only to say that no device opened.
TEST_P (AudioDeviceNotice, TheStripTellsWhenNoDeviceOpens)
{
    const auto& c = GetParam();
    AppSession session (std::string ("AudioDeviceNotice") + c.name);
    ASSERT_TRUE (session.startDisplay());

    if (c.withJack)
    {
        ASSERT_TRUE (session.startJack());
        JackProbe probe;
        ASSERT_TRUE (probe.open (session.getJackServerName(), 10000));
    }

    session.writeSettings ({ { "shouldMuteInput", "0" }, { "audioSetup", c.withJack ? AppSession::jackSetupXml() : "" } });

    ASSERT_TRUE (session.startApp());
    ASSERT_TRUE (session.waitForWindow (mainTitle, 15000));
    std::this_thread::sleep_for (std::chrono::milliseconds (800));
    const auto window = session.waitForWindow (mainTitle, 2000);
    ASSERT_TRUE (window);

    const auto image = session.screenshot ("window");
    ASSERT_TRUE (image.isValid());
    const auto corner = image.getPixelAt (window->bounds.getX() + 2, window->bounds.getY() + 1).getARGB();

    if (c.withJack)
        EXPECT_NE (corner, 0xfffafad2u);
    else
        EXPECT_EQ (corner, 0xfffafad2u);

    EXPECT_EQ (session.terminateApp(), 0);
}

INSTANTIATE_TEST_SUITE_P (Starts,
                          AudioDeviceNotice,
                          testing::Values (DeviceCase { "WithoutAServer", false }, DeviceCase { "WithJack", true }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

TEST (AppStart, QuitWhileTheMenuIsOpenClosesItFirst)
{
    AppSession session ("QuitWhileTheMenuIsOpenClosesItFirst");
    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startApp());
    ASSERT_TRUE (session.waitForWindow (mainTitle, 15000));

    ASSERT_TRUE (session.openOptionsMenu());
    session.screenshot ("menu-open");

    EXPECT_EQ (session.terminateApp(), 0);
    EXPECT_EQ (session.readSettings().count ("filterState"), 1u);
}
