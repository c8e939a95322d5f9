#include "AppSession.h"
#include "JackProbe.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

// The main window under openbox on a small screen: maximized and restored, and started with the
// notification strip at a width that only just fits without it.
namespace
{
const std::string mainTitle = "Torvane - Vexa";

// What the window paints where the editor is not: its background colour, given at construction
// (the framework's default window colour, before the editor's look-and-feel is installed).
constexpr juce::uint32 windowBackground = 0xff323e44;
constexpr juce::uint32 stripColour = 0xfffafad2;

/** User plus system CPU time a process has used so far, in seconds. */
double cpuSeconds (int pid)
{
    std::ifstream file ("/proc/" + std::to_string (pid) + "/stat");
    const std::string text ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
    const auto close = text.rfind (')');

    if (close == std::string::npos)
        return 0.0;

    // After "pid (name)": state, ppid, pgrp, session, tty, tpgid, flags, four fault counts, then
    // utime and stime in clock ticks.
    std::istringstream fields (text.substr (close + 1));
    std::string skipped;

    for (int i = 0; i < 11; ++i)
        fields >> skipped;

    long long utime = 0, stime = 0;
    fields >> utime >> stime;
    return (double) (utime + stime) / (double) sysconf (_SC_CLK_TCK);
}

struct CpuUse
{
    double program = 0.0, windowManager = 0.0;
};

/** CPU seconds used over one second of wall time, by the program and by the window manager. */
CpuUse cpuOverASecond (AppSession& session)
{
    const int app = session.getApp().getPid(), wm = session.windowManagerPid();
    const double app0 = cpuSeconds (app), wm0 = cpuSeconds (wm);
    std::this_thread::sleep_for (std::chrono::seconds (1)); // time itself: the use over a second
    return { cpuSeconds (app) - app0, cpuSeconds (wm) - wm0 };
}

// A ping-pong between the window and the window manager kept both near half a core each or more;
// an idle program with its 33 ms timer uses a few percent.
void expectCpuSettled (AppSession& session, const std::string& when)
{
    const auto use = cpuOverASecond (session);
    EXPECT_LT (use.program, 0.3) << "the program's CPU after " << when;
    EXPECT_LT (use.windowManager, 0.3) << "the window manager's CPU after " << when;
}

bool isMaximized (const AppSession& session, const AppSession::Window& window)
{
    const auto states = session.windowStates (window);
    const auto has = [&states] (const char* s)
    { return std::find (states.begin(), states.end(), s) != states.end(); };
    return has ("_NET_WM_STATE_MAXIMIZED_VERT") && has ("_NET_WM_STATE_MAXIMIZED_HORZ");
}

juce::uint32 argb (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

/** Height of the strip across the window's top, read down its left edge. */
int stripHeightOnScreen (const juce::Image& image, juce::Rectangle<int> window)
{
    int y = window.getY();

    while (y < window.getBottom() && argb (image, window.getX() + 2, y) == stripColour)
        ++y;

    return y - window.getY();
}

juce::Point<int> at (juce::Rectangle<int> r, float fx, float fy)
{
    return { r.getX() + (int) (fx * (float) r.getWidth()), r.getY() + (int) (fy * (float) r.getHeight()) };
}

/** The amp is drawn there at that size: the lit lamp and the dark plate in their places. */
void expectEditorDrawnAt (const juce::Image& image, juce::Rectangle<int> editor)
{
    const auto lamp = at (editor, 0.4637f, 0.5575f), plate = at (editor, 0.5f, 0.35f);
    EXPECT_GT (image.getPixelAt (lamp.x, lamp.y).getRed(), 180) << "no lit lamp at " << lamp.toString();
    EXPECT_LT (image.getPixelAt (plate.x, plate.y).getBrightness(), 0.2f) << "no plate at " << plate.toString();
}

/** The screen once the lamp of the editor below the strip has lit (it lights over about 0.8 s
    after the start), kept as <output>/<name>.png; the screen as it is after 5 s when it does not. */
juce::Image screenshotWithLampLit (const AppSession& session, const std::string& name, juce::Rectangle<int> window)
{
    const auto lit = session.waitForPicture ([&] (const juce::Image& image)
                                             {
                                                 const auto editor = window.withTrimmedTop (stripHeightOnScreen (image, window));
                                                 const auto lamp = at (editor, 0.4637f, 0.5575f);
                                                 return image.getPixelAt (lamp.x, lamp.y).getRed() > 180; },
                                             5000,
                                             name);

    if (! lit)
        return session.captureScreen();

    const auto file = session.getOutputFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (*lit, out);
    return *lit;
}

/** A window that wraps its editor: the strip, then the editor to every edge, nothing unpainted. */
void expectEditorFillsWindow (const juce::Image& image, juce::Rectangle<int> window)
{
    const int strip = stripHeightOnScreen (image, window);
    const auto editor = window.withTrimmedTop (strip);
    EXPECT_EQ (editor.getHeight(), (int) (0.713f * (float) editor.getWidth()));
    int background = 0;

    for (int x = editor.getX(); x < editor.getRight(); ++x)
        for (const int y : { editor.getY(), editor.getBottom() - 1 })
            background += argb (image, x, y) == windowBackground ? 1 : 0;

    for (int y = editor.getY(); y < editor.getBottom(); ++y)
        for (const int x : { editor.getX(), editor.getRight() - 1 })
            background += argb (image, x, y) == windowBackground ? 1 : 0;

    EXPECT_EQ (background, 0) << "the window's bare background shows at the editor's edges";
    expectEditorDrawnAt (image, editor);
}

/** A window whose size the window manager holds: the strip across the top, the editor at the
    largest size of its aspect below it, centred, and the window's background all around. */
void expectEditorLetterboxed (const juce::Image& image, juce::Rectangle<int> window)
{
    const int strip = stripHeightOnScreen (image, window);
    const auto below = window.withTrimmedTop (strip);
    const auto isBackground = [&image] (int x, int y)
    { return argb (image, x, y) == windowBackground; };

    int top = below.getY(), bottom = below.getBottom() - 1;
    const int cx = below.getCentreX();

    while (top < bottom && isBackground (cx, top))
        ++top;

    while (bottom > top && isBackground (cx, bottom))
        --bottom;

    int left = below.getX(), right = below.getRight() - 1;
    const int cy = (top + bottom) / 2;

    while (left < right && isBackground (left, cy))
        ++left;

    while (right > left && isBackground (right, cy))
        --right;

    const juce::Rectangle<int> editor (left, top, right - left + 1, bottom - top + 1);
    SCOPED_TRACE ("editor found at " + editor.toString() + " in " + window.toString());

    EXPECT_NEAR (editor.getHeight(), (int) (0.713f * (float) editor.getWidth()), 1) << "the editor's aspect";
    EXPECT_EQ (strip, (int) (0.04f * (float) editor.getHeight())) << "the strip over this editor";
    EXPECT_TRUE (editor.getWidth() == below.getWidth() || editor.getHeight() >= below.getHeight() - 1) << "not the largest that fits";
    EXPECT_NEAR (editor.getX() - below.getX(), below.getRight() - editor.getRight(), 1) << "not centred across";
    EXPECT_NEAR (editor.getY() - below.getY(), below.getBottom() - editor.getBottom(), 1) << "not centred down";

    // Everything outside the strip and the editor is the window's background: nothing left
    // unpainted, no picture of an earlier size.
    int other = 0;

    for (int y = below.getY(); y < below.getBottom(); ++y)
        for (int x = below.getX(); x < below.getRight(); ++x)
            if (! editor.contains (x, y) && ! isBackground (x, y))
                ++other;

    EXPECT_EQ (other, 0) << "pixels around the editor that are not the window's background";
    expectEditorDrawnAt (image, editor);
}

/** Settings of a program last used at this width, with the input unmuted: the strip shows only
    because no audio device opens (the sessions start no JACK server). */
std::map<std::string, std::string> settingsWithWidth (int uiWidth)
{
    return { { "filterState", StateChunk::encodeText (StateChunk::makeChunk ({}, uiWidth)) }, { "shouldMuteInput", "0" } };
}

} // namespace

TEST (WindowState, MaximizeShowsTheEditorCentredAndRestoreBringsBackTheWindow)
{
    AppSession session ("MaximizeShowsTheEditorCentredAndRestoreBringsBackTheWindow");
    ASSERT_TRUE (session.startDisplay ("1280x1024"));
    ASSERT_TRUE (session.startWindowManager());

    auto settings = settingsWithWidth (1260);
    settings["windowX"] = "10";
    settings["windowY"] = "40";
    session.writeSettings (settings);
    ASSERT_TRUE (session.startApp());

    // 1260 wide, 898 + 35 (strip) high, where it was stored.
    const juce::Rectangle<int> normal (10, 40, 1260, 933);
    std::optional<AppSession::Window> window;
    ASSERT_TRUE (AppSession::waitUntil ([&]
                                        {
        window = session.waitForWindow (mainTitle, 1000);
        return window && window->bounds == normal; },
                                        15000))
        << (window ? window->bounds.toString() : "no window");

    expectEditorFillsWindow (screenshotWithLampLit (session, "normal", window->bounds), window->bounds);

    // Both ways a user maximizes: the state request a task bar or keyboard binding sends, and a
    // double-click on the title bar (the frame's title lies above the window).
    struct Way
    {
        const char* name;
        bool byTitleBar;
    };

    for (const auto way : { Way { "state-request", false }, Way { "title-double-click", true } })
    {
        SCOPED_TRACE (way.name);
        const auto doubleClickTitle = [&session] (const AppSession::Window& w)
        {
            const auto frame = session.frameExtents (w);
            const int y = w.bounds.getY() - juce::jmax (1, frame.getTop() / 2);
            // One xdotool run: the pointer leaves only after the double-click.
            session.xdotool ({ "mousemove", std::to_string (w.bounds.getCentreX()), std::to_string (y), "click", "--repeat", "2", "--delay", "80", "1", "mousemove", "1", "1000" });
        };

        if (way.byTitleBar)
            doubleClickTitle (*window);
        else
            ASSERT_TRUE (session.requestMaximized (*window, true));

        std::optional<AppSession::Window> maximized;
        ASSERT_TRUE (AppSession::waitUntil ([&]
                                            {
            maximized = session.waitForWindow (mainTitle, 1000);
            return maximized && isMaximized (session, *maximized) && maximized->bounds.getWidth() == 1280; },
                                            10000));

        expectCpuSettled (session, std::string ("maximizing by ") + way.name);
        expectEditorLetterboxed (session.screenshot (std::string ("maximized-by-") + way.name), maximized->bounds);

        if (way.byTitleBar)
            doubleClickTitle (*maximized);
        else
            ASSERT_TRUE (session.requestMaximized (*maximized, false));

        std::optional<AppSession::Window> restored;
        EXPECT_TRUE (AppSession::waitUntil ([&]
                                            {
            restored = session.waitForWindow (mainTitle, 1000);
            return restored && ! isMaximized (session, *restored) && restored->bounds == normal; },
                                            10000))
            << (restored ? restored->bounds.toString() : "no window") << " instead of " << normal.toString();

        ASSERT_TRUE (restored);
        expectCpuSettled (session, std::string ("restoring by ") + way.name);
        expectEditorFillsWindow (session.screenshot (std::string ("restored-by-") + way.name), restored->bounds);
        window = restored;
    }

    EXPECT_EQ (session.terminateApp(), 0);
    const auto state = session.readStoredState();
    ASSERT_TRUE (state);
    EXPECT_EQ (state->rootAttributes.at ("uiWidth"), "1260");
}

// The strip (no audio device) makes a window last used at 1260 wide 35 pixels taller: window,
// strip and frame still lie inside the screen, moved up or narrowed as needed.
TEST (WindowState, AWideWindowStartedWithTheStripFitsTheScreen)
{
    struct Case
    {
        const char* name;
        const char* screen;
        int screenWidth, screenHeight;
        std::map<std::string, std::string> place;
        bool narrowed; // too wide for the screen: the width is the screen's less the frame
    };

    const Case cases[] = {
        // Stored where it fitted without the strip: its frame's bottom edge was at the bottom.
        { "LowOn1280x1024", "1280x1024", 1280, 1024, { { "windowX", "19" }, { "windowY", "121" } }, false },
        { "TooWideFor1100x1024", "1100x1024", 1100, 1024, {}, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AppSession session (std::string ("AWideWindowStartedWithTheStripFitsTheScreen-") + c.name);
        ASSERT_TRUE (session.startDisplay (c.screen));
        ASSERT_TRUE (session.startWindowManager());

        auto settings = settingsWithWidth (1260);
        settings.insert (c.place.begin(), c.place.end());
        session.writeSettings (settings);
        ASSERT_TRUE (session.startApp());

        const juce::Rectangle<int> screen (0, 0, c.screenWidth, c.screenHeight);
        std::optional<AppSession::Window> window;
        juce::BorderSize<int> frame;

        const bool inside = AppSession::waitUntil ([&]
                                                   {
            window = session.waitForWindow (mainTitle, 1000);
            frame = window ? session.frameExtents (*window) : juce::BorderSize<int>();
            return window && frame.getTop() > 0 && screen.contains (frame.addedTo (window->bounds)); },
                                                   10000);

        ASSERT_TRUE (window);
        const auto image = screenshotWithLampLit (session, "started", window->bounds);
        EXPECT_TRUE (inside) << "the framed window " << frame.addedTo (window->bounds).toString() << " is not inside " << screen.toString();

        const int width = c.narrowed ? c.screenWidth - frame.getLeftAndRight() : 1260;
        const int editorHeight = (int) (0.713f * (float) width);
        EXPECT_EQ (window->bounds.getWidth(), width);
        EXPECT_EQ (window->bounds.getHeight(), editorHeight + (int) (0.04f * (float) editorHeight));
        EXPECT_EQ (stripHeightOnScreen (image, window->bounds), (int) (0.04f * (float) editorHeight)) << "the strip shows";
        expectEditorFillsWindow (image, window->bounds);

        EXPECT_EQ (session.terminateApp(), 0);
        const auto state = session.readStoredState();
        ASSERT_TRUE (state);
        EXPECT_EQ (state->rootAttributes.at ("uiWidth"), std::to_string (width));
    }
}

// A window whose frame ends at the screen's bottom edge grows by the strip when feedback
// protection is switched on: it moves up to stay inside; switched off again, it stays inside.
TEST (WindowState, TheStripAppearingLaterKeepsTheWindowInsideTheScreen)
{
    AppSession session ("TheStripAppearingLaterKeepsTheWindowInsideTheScreen");
    ASSERT_TRUE (session.startDisplay ("1280x1024"));
    ASSERT_TRUE (session.startWindowManager());
    ASSERT_TRUE (session.startJack());
    JackProbe probe;
    ASSERT_TRUE (probe.open (session.getJackServerName(), 10000));

    // 1260 x 898 without a strip; the frame (20 above, 5 below) ends at 121 + 898 + 5 = 1024.
    auto settings = settingsWithWidth (1260);
    settings["audioSetup"] = AppSession::jackSetupXml();
    settings["windowX"] = "10";
    settings["windowY"] = "121";
    session.writeSettings (settings);
    ASSERT_TRUE (session.startApp());

    const juce::Rectangle<int> screen (0, 0, 1280, 1024);
    std::optional<AppSession::Window> window;
    ASSERT_TRUE (AppSession::waitUntil ([&]
                                        {
        window = session.waitForWindow (mainTitle, 1000);
        return window && window->bounds == juce::Rectangle<int> (10, 121, 1260, 898); },
                                        15000))
        << (window ? window->bounds.toString() : "no window") << ": the device did not open, or the window is elsewhere";

    // The switch in the settings window (Options, "Audio Settings..."), placed as fractions of
    // the editor: the window is 0.7 x 0.715 of the editor, centred, under a title 0.038 high.
    const float ew = 1260.0f, eh = 898.0f, w = 0.7f * ew, h = 0.715f * eh;
    const juce::Point<int> muteSwitch (window->bounds.getX() + (int) (0.5f * (ew - w) + 0.275f * w + 0.1f * w),
                                       window->bounds.getY() + (int) (0.5f * (eh - h) + 0.038f * eh + 0.051f * h));

    const auto clickSwitch = [&]
    {
        // One xdotool run: the window gets the move, the click and the pointer's leaving in order.
        session.xdotool ({ "mousemove", std::to_string (muteSwitch.x), std::to_string (muteSwitch.y), "click", "1", "mousemove", "1", "1000" });
    };

    const auto settledAtHeight = [&] (int height)
    {
        return AppSession::waitUntil ([&]
                                      {
            window = session.waitForWindow (mainTitle, 1000);
            return window && window->bounds.getHeight() == height && screen.contains (session.frameExtents (*window).addedTo (window->bounds)); },
                                      8000);
    };

    // The switch can be clicked once the settings window shows: the veil then dims the editor.
    const auto spot = at (window->bounds, 0.05f, 0.05f);
    const float bright = screenshotWithLampLit (session, "before-settings", window->bounds).getPixelAt (spot.x, spot.y).getBrightness();
    ASSERT_TRUE (session.chooseOptionsItem (1));
    ASSERT_TRUE (session.waitForPicture ([&] (const juce::Image& shot)
                                         { return shot.getPixelAt (spot.x, spot.y).getBrightness() < bright * 0.6f + 0.01f; },
                                         5000,
                                         "settings-not-open"))
        << "the settings window did not open";
    session.screenshot ("settings-open");

    clickSwitch();
    EXPECT_TRUE (settledAtHeight (898 + 35)) << (window ? session.frameExtents (*window).addedTo (window->bounds).toString() : "no window") << " with the strip";
    session.screenshot ("strip-shown");
    ASSERT_TRUE (window);
    EXPECT_EQ (window->bounds.getY(), 1024 - 5 - 933) << "moved up by the strip's height";

    clickSwitch();
    EXPECT_TRUE (settledAtHeight (898)) << (window ? window->bounds.toString() : "no window") << " without the strip";
    session.screenshot ("strip-gone");

    probe.close();
    EXPECT_EQ (session.terminateApp(), 0);
}
