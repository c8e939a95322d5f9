#include "AppSession.h"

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
