/*
 * Runs the real program in one isolated session per test and checks how it starts and how it ends.
 * Each test brings up the display, then whatever server or settings it needs, and starts the
 * program last, so that they are in place when it looks for them. Evidence comes from window
 * titles, one sampled pixel of the screen, exit codes and the settings file, which is read once
 * the program has ended so that what it stores on the way out is included.
 */
#include "AppSession.h"
#include "JackProbe.h"

#include <gtest/gtest.h>

namespace
{
const std::string mainTitle = "Torvane - Vexa";
constexpr juce::uint32 stripColour = 0xfffafad2;

/** The notification strip shows at the top of the window. */
bool showsStrip (const juce::Image& screen, const AppSession::Window& window)
{
    // The image covers the whole screen, so the window's own position is added: a window at (100,
    // 50) is sampled at (102, 51). The match is exact, and a point outside the image reads as
    // transparent black, which counts as no strip.
    return screen.getPixelAt (window.bounds.getX() + 2, window.bounds.getY() + 1).getARGB() == stripColour;
}
}

TEST (AppStart, SecondStartHandsOverAndExitsWithoutAWindow)
{
    AppSession session ("SecondStartHandsOverAndExitsWithoutAWindow");
    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startApp());
    ASSERT_TRUE (session.waitForWindow (mainTitle, 15000));

    TestProcess second;
    // False turns off the wait for another instance, since the first one is meant to be running
    // here. A log name of its own keeps the two outputs apart.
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

    const auto window = session.waitForWindow (mainTitle, 15000);
    ASSERT_TRUE (window);

    // First start: the notification strip lies at the top of the window.
    EXPECT_TRUE (session.waitForPicture ([&] (const juce::Image& screen)
                                         { return showsStrip (screen, *window); },
                                         10000));
    EXPECT_TRUE (session.getApp().isRunning());
    session.screenshot ("no-device");

    EXPECT_EQ (session.terminateApp(), 0);

    const auto settings = session.readSettings();
    EXPECT_EQ (settings.count ("filterState"), 1u);
    EXPECT_EQ (settings.count ("audioSetup"), 1u);
    EXPECT_EQ (settings.at ("shouldMuteInput"), "1");
}

namespace
{
struct QuitPath
{
    const char* name;
    int signalNumber; // 0: Ctrl+Q in the main window
};

// Has to sit in the namespace of QuitPath, where GoogleTest finds it by argument-dependent lookup;
// otherwise failures would print the struct's raw bytes.
void PrintTo (const QuitPath& p, std::ostream* os)
{
    *os << p.name;
}

class QuitBy : public testing::TestWithParam<QuitPath>
{
};
}

TEST_P (QuitBy, SavesTheStateAndExitsCleanly)
{
    AppSession session (std::string ("QuitBy") + GetParam().name);
    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startWindowManager()); // gives the window the keyboard focus
    ASSERT_TRUE (session.startApp());
    const auto window = session.waitForWindow (mainTitle, 15000);
    ASSERT_TRUE (window);

    if (GetParam().signalNumber != 0)
    {
        EXPECT_EQ (session.terminateApp (session.getApp(), GetParam().signalNumber), 0);
    }
    else
    {
        // With --sync, xdotool waits until the window is active. The key press names no window, so
        // it goes to whichever has the focus.
        session.xdotool ({ "windowactivate", "--sync", std::to_string (window->id) });
        session.xdotool ({ "key", "--clearmodifiers", "ctrl+q" });

        int code = -1;
        ASSERT_TRUE (session.getApp().waitForExit (15000, code));
        EXPECT_EQ (code, 0);
    }

    // The test stored no settings itself, so both keys must have been written by this run,
    // whichever way it ended.
    const auto settings = session.readSettings();
    EXPECT_EQ (settings.count ("filterState"), 1u);
    EXPECT_EQ (settings.count ("windowX"), 1u);
}

INSTANTIATE_TEST_SUITE_P (Paths,
                          QuitBy,
                          testing::Values (QuitPath { "SIGINT", SIGINT }, QuitPath { "SIGTERM", SIGTERM }, QuitPath { "SIGHUP", SIGHUP }, QuitPath { "CtrlQ", 0 }),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

namespace
{
class AudioDeviceNotice : public testing::TestWithParam<bool>
{
};
}

// Unmuted, the strip is empty and takes no room: it shows only to say that no device opened.
TEST_P (AudioDeviceNotice, TheStripTellsWhenNoDeviceOpens)
{
    const bool withJack = GetParam();
    AppSession session (std::string ("AudioDeviceNotice") + (withJack ? "WithJack" : "WithoutAServer"));
    ASSERT_TRUE (session.startDisplay());
    JackProbe probe;

    if (withJack)
    {
        ASSERT_TRUE (session.startJack());
        ASSERT_TRUE (probe.open (session.getJackServerName(), 10000)); // the server answers
    }

    session.writeSettings ({ { "shouldMuteInput", "0" }, { "audioSetup", withJack ? AppSession::jackSetupXml() : "" } });

    ASSERT_TRUE (session.startApp());
    auto window = session.waitForWindow (mainTitle, 15000);
    ASSERT_TRUE (window);

    if (withJack)
    {
        // Once the device is open and the window drawn, the strip has had its say.
        EXPECT_TRUE (AppSession::waitUntil ([&]
                                            { return probe.hasPort ("Torvane - Vexa:out_1"); },
                                            10000));
        ASSERT_TRUE (session.waitForDrawnWindow (*window));
        // The bounds are looked up again because the first ones may date from before the window
        // settled, and showsStrip samples relative to them.
        window = session.waitForWindow (mainTitle, 2000);
        ASSERT_TRUE (window);
        // One screenshot is enough to show an absence only because the waits above have passed;
        // taken earlier, it could miss a strip still to come.
        EXPECT_FALSE (showsStrip (session.screenshot ("window"), *window));
    }
    else
    {
        EXPECT_TRUE (session.waitForPicture ([&] (const juce::Image& screen)
                                             { return showsStrip (screen, *window); },
                                             10000));
        session.screenshot ("window");
    }

    EXPECT_EQ (session.terminateApp(), 0);
}

INSTANTIATE_TEST_SUITE_P (Starts,
                          AudioDeviceNotice,
                          testing::Bool(),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param ? "WithJack" : "WithoutAServer"); });

TEST (AppStart, QuitWhileTheMenuIsOpenClosesItFirst)
{
    AppSession session ("QuitWhileTheMenuIsOpenClosesItFirst");
    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startApp());
    ASSERT_TRUE (session.waitForWindow (mainTitle, 15000));

    ASSERT_TRUE (session.openOptionsMenu());
    session.screenshot ("menu-open");

    // terminateApp gives -1 when the process outlives its timeout, so 0 shows both that the open
    // menu did not hold up the quit and that the exit was clean.
    EXPECT_EQ (session.terminateApp(), 0);
    EXPECT_EQ (session.readSettings().count ("filterState"), 1u);
}
