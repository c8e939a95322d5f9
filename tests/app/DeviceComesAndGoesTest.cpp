#include "AppSession.h"
#include "JackProbe.h"
#include "SignalAnalysis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <thread>

// Audio devices that appear, vanish and come back while the program runs, under a window manager:
// a JACK server started after the program, one stopped while a tone plays and started again, and a
// device type that finds nothing. The bounds below only guard against a program that never
// reacts; the times measured are printed.
namespace
{
const std::string mainTitle = "Torvane - Vexa";
const std::string appClient = "Torvane - Vexa";
const std::string errorTitle = "Error when trying to open audio device!";
constexpr juce::uint32 stripColour = 0xfffafad2;
constexpr size_t recordFrames = 48000;
constexpr size_t tailLength = 16384, tailStart = recordFrames - tailLength;
constexpr int reactionBoundMs = 15000;

using Clock = std::chrono::steady_clock;

long long msSince (Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
}

/** The program's settings for a JACK setup chosen before on the session's server, unmuted so
    that the strip shows only for a missing device. */
void writeJackSettings (AppSession& session)
{
    session.writeSettings ({ { "audioSetup", AppSession::jackSetupXml() }, { "shouldMuteInput", "0" } });
}

bool stripShows (const juce::Image& shot, const AppSession::Window& window)
{
    return shot.getPixelAt (window.bounds.getX() + 2, window.bounds.getY() + 1).getARGB() == stripColour;
}

/** Waits until the strip shows or has gone; the screen the wait ended on is kept under shotName. */
bool waitForStrip (const AppSession& session, const AppSession::Window& window, bool shown, const std::string& shotName, int timeoutMs = reactionBoundMs)
{
    const auto shot = session.waitForPicture ([&] (const juce::Image& screen)
                                              { return stripShows (screen, window) == shown; },
                                              timeoutMs,
                                              shotName);

    if (shot)
    {
        const auto file = session.getOutputFolder().getChildFile (shotName + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (*shot, out);
    }

    return shot.has_value();
}

bool hasAppPorts (const JackProbe& probe)
{
    return probe.hasPort (appClient + ":out_2") && probe.hasPort (appClient + ":in_2");
}

/** True once the last tenth of a second the probe recorded carries sound from the program. */
bool toneComesBack (const JackProbe& probe)
{
    constexpr size_t stretch = 4800;
    const auto frames = probe.getFramesRecorded();
    return frames >= stretch && SignalAnalysis::rms (probe.getRecording (0), frames - stretch, stretch) > 2.0e-3;
}

std::vector<float> playThrough (AppSession& session, JackProbe& probe, const std::string& name)
{
    probe.play (SignalAnalysis::sine (220.0, 48000.0, 0.3f, recordFrames), recordFrames);
    EXPECT_TRUE (probe.waitUntilDone (10000));
    auto left = probe.getRecording (0);
    session.getOutputFolder().getChildFile (name + ".f32").replaceWithData (left.data(), left.size() * sizeof (float));
    return left;
}

/** Opens the settings window's type box and picks ALSA (0) or JACK (1); `strip` is the height of
    the strip above the editor. */
bool chooseDeviceType (AppSession& session, const AppSession::Window& window, int strip, int index);

double tailRms (const std::vector<float>& x)
{
    return SignalAnalysis::rms (x, tailStart, tailLength);
}

void expectStoredJackSetup (const AppSession& session)
{
    const auto stored = session.readSettings().at ("audioSetup");
    EXPECT_NE (stored.find ("deviceType=\"JACK\""), std::string::npos) << stored;
    EXPECT_NE (stored.find ("audioOutputDeviceName=\"system\""), std::string::npos) << stored;
    EXPECT_NE (stored.find ("audioInputDeviceName=\"system\""), std::string::npos) << stored;
}

/** Where the settings window's device controls lie, in editor coordinates, for an editor of the
    default size (1000 x 713): the type box, and the row below the output box, where the input
    channel list lies while a device is open. */
struct DevicePanelGeometry
{
    float w = 0.7f * 1000.0f, h = 0.715f * 713.0f;
    float x0 = 0.5f * (1000.0f - w), y0 = 0.5f * (713.0f - h);
    float controlX = x0 + 0.275f * w;
    float selectorY = y0 + 0.026f * h + 0.038f * 713.0f + 0.05f * h + 0.015f * h;
    float selectorHeight = h - (selectorY - y0) - 0.25f * h - 0.015f * h;
    float a = 0.97f * 0.05f * h;
    float panelY = selectorY + a + 1.0f;
    float m = (selectorHeight - a - 1.0f - 10.0f * a) / 7.0f;

    juce::Point<float> typeBox() const { return { controlX + 0.5f * 0.309f * w, selectorY + 0.5f * a }; }
    juce::Rectangle<float> firstListRow() const { return { controlX, panelY + 2.0f * a + 3.0f * m, 0.515f * w, a }; }
};

/** The program started under the window manager with JACK stored as its device and a server
    running, a probe on that server, and the program's ports up: its main window, or none (with
    the failure reported) when any step fails. */
std::optional<AppSession::Window> startPlayingThroughJack (AppSession& session, JackProbe& probe)
{
    if (! (session.startDisplay() && session.startWindowManager() && session.startJack()))
    {
        ADD_FAILURE() << "the display, the window manager or the JACK server did not start";
        return std::nullopt;
    }

    writeJackSettings (session);

    if (! probe.open (session.getJackServerName(), 10000) || ! session.startApp())
    {
        ADD_FAILURE() << "the probe or the program did not start";
        return std::nullopt;
    }

    auto window = session.waitForWindow (mainTitle, 15000);

    if (! window || ! AppSession::waitUntil ([&]
                                             { return hasAppPorts (probe); },
                                             10000))
    {
        ADD_FAILURE() << "no window or no ports of the program";
        return std::nullopt;
    }

    return window;
}

juce::Point<int> onScreen (const AppSession::Window& window, int strip, juce::Point<float> editorPoint)
{
    return { window.bounds.getX() + juce::roundToInt (editorPoint.x), window.bounds.getY() + strip + juce::roundToInt (editorPoint.y) };
}

bool chooseDeviceType (AppSession& session, const AppSession::Window& window, int strip, int index)
{
    // Devices open on the message thread, which on a loaded machine can hold a click back.
    std::optional<AppSession::Window> menu;

    for (int attempt = 0; attempt < 2 && ! menu; ++attempt)
    {
        // One xdotool run: the window handles the pointer's move before the click.
        const auto box = onScreen (window, strip, DevicePanelGeometry().typeBox());
        session.xdotool ({ "mousemove", std::to_string (box.x), std::to_string (box.y), "click", "1" });
        menu = session.waitForWindow ("menu", 8000);
    }

    if (! menu)
        return false;

    const auto& b = menu->bounds;
    // Time itself: the list ignores a click in the first 250 ms after it opens.
    session.xdotool ({ "mousemove", std::to_string (b.getCentreX()), std::to_string (b.getY() + (2 * index + 1) * b.getHeight() / 4), "sleep", "0.25", "click", "1" });
    const auto closed = session.waitForNoWindow ("menu", 10000);
    session.xdotool ({ "mousemove", "1590", "1190" });
    return closed;
}
} // namespace

TEST (DeviceComesAndGoes, JackServerStartedAfterTheProgramIsTakenUpWithoutAClick)
{
    AppSession session ("JackServerStartedAfterTheProgramIsTakenUpWithoutAClick");
    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startWindowManager());
    writeJackSettings (session);

    // JACK was chosen before, but no server runs when the program starts.
    ASSERT_TRUE (session.startApp());
    const auto window = session.waitForWindow (mainTitle, 15000);
    ASSERT_TRUE (window);
    ASSERT_TRUE (waitForStrip (session, *window, true, "no-server-yet")) << "no strip without a server";

    // Looking for the server is no error: the program's output does not fill up with the JACK
    // library's complaints while it waits.
    const auto log = session.getOutputFolder().getChildFile ("app.log");
    const auto logLines = [&log]
    { return juce::StringArray::fromLines (log.loadFileAsString()).size(); };
    const auto linesAtStart = logLines();
    std::this_thread::sleep_for (std::chrono::milliseconds (2500)); // time itself: the log stays as it was meanwhile
    EXPECT_EQ (logLines(), linesAtStart) << log.loadFileAsString();

    ASSERT_TRUE (session.startJack());
    const auto serverStart = Clock::now();
    JackProbe probe;
    ASSERT_TRUE (probe.open (session.getJackServerName(), 10000));

    EXPECT_TRUE (AppSession::waitUntil ([&]
                                        { return hasAppPorts (probe); },
                                        reactionBoundMs))
        << "the program did not open the server's devices";
    std::cout << "ports present " << msSince (serverStart) << " ms after the server started" << std::endl;

    EXPECT_TRUE (waitForStrip (session, *window, false, "server-taken-up")) << "the strip stayed";
    std::cout << "strip gone " << msSince (serverStart) << " ms after the server started" << std::endl;
    EXPECT_EQ (session.countWindows (errorTitle), 0);

    // And it plays (connected once jack_connect returns: the probe's next cycle plays into it).
    ASSERT_TRUE (probe.connectTo (appClient));
    EXPECT_GT (tailRms (playThrough (session, probe, "taken-up")), 2.0e-3);
    probe.close();

    EXPECT_EQ (session.terminateApp(), 0);
    expectStoredJackSetup (session);
}

TEST (DeviceComesAndGoes, JackServerStoppedWhilePlayingShowsTheStripAndItsReturnBringsTheSoundBack)
{
    AppSession session ("JackServerStoppedWhilePlayingShowsTheStripAndItsReturnBringsTheSoundBack");
    JackProbe probe;
    const auto window = startPlayingThroughJack (session, probe);
    ASSERT_TRUE (window);
    ASSERT_TRUE (probe.connectTo (appClient));
    EXPECT_GT (tailRms (playThrough (session, probe, "before-the-stop")), 2.0e-3);
    EXPECT_TRUE (waitForStrip (session, *window, false, "playing"));

    // The server goes while a tone plays through the program.
    probe.play (SignalAnalysis::sine (220.0, 48000.0, 0.3f, recordFrames * 10), recordFrames * 10);
    EXPECT_TRUE (AppSession::waitUntil ([&]
                                        { return toneComesBack (probe); },
                                        10000))
        << "the tone did not come through before the stop";
    session.stopJack();
    const auto serverStop = Clock::now();
    probe.close();

    EXPECT_TRUE (waitForStrip (session, *window, true, "server-stopped")) << "no strip after the server stopped";
    std::cout << "strip shown " << msSince (serverStop) << " ms after the server stopped" << std::endl;

    // Tries meanwhile stay unseen.
    std::this_thread::sleep_for (std::chrono::milliseconds (2000)); // time itself: a while of tries
    EXPECT_EQ (session.countWindows (errorTitle), 0);
    EXPECT_TRUE (session.getApp().isRunning());

    ASSERT_TRUE (session.startJack());
    const auto serverStart = Clock::now();
    JackProbe again;
    ASSERT_TRUE (again.open (session.getJackServerName(), 10000));
    EXPECT_TRUE (AppSession::waitUntil ([&]
                                        { return hasAppPorts (again); },
                                        reactionBoundMs))
        << "the program did not reopen the server's devices";
    std::cout << "ports present " << msSince (serverStart) << " ms after the server started again" << std::endl;

    EXPECT_TRUE (waitForStrip (session, *window, false, "server-back")) << "the strip stayed";
    ASSERT_TRUE (again.connectTo (appClient));
    EXPECT_GT (tailRms (playThrough (session, again, "after-the-return")), 2.0e-3);
    again.close();
    EXPECT_EQ (session.countWindows (errorTitle), 0);

    EXPECT_EQ (session.terminateApp(), 0);
    expectStoredJackSetup (session);
}

TEST (DeviceComesAndGoes, DeviceTypeWithoutDevicesShowsTheStripAndSaysSoInThePanel)
{
    AppSession session ("DeviceTypeWithoutDevicesShowsTheStripAndSaysSoInThePanel");
    JackProbe probe;
    const auto window = startPlayingThroughJack (session, probe);
    ASSERT_TRUE (window);
    probe.close();
    ASSERT_TRUE (waitForStrip (session, *window, false, "jack-playing"));
    ASSERT_TRUE (session.chooseOptionsItem (1));

    // ALSA, the first of the two types, on a machine without a sound card.
    ASSERT_TRUE (chooseDeviceType (session, *window, 0, 0)) << "ALSA could not be chosen";
    EXPECT_TRUE (waitForStrip (session, *window, true, "alsa-without-card")) << "no strip for a type without devices";
    EXPECT_EQ (session.countWindows (errorTitle), 0);

    // The editor now sits below the strip. Where the first channel list would be, a line of text
    // in the labels' light colour on the window's dark background.
    const auto shot = session.screenshot ("alsa-without-card");
    ASSERT_TRUE (shot.isValid());
    const auto row = DevicePanelGeometry().firstListRow();
    const auto topLeft = onScreen (*window, 28, row.getTopLeft());
    int textPixels = 0;

    for (int y = topLeft.y; y < topLeft.y + (int) row.getHeight(); ++y)
        for (int x = topLeft.x; x < topLeft.x + (int) row.getWidth(); ++x)
            textPixels += shot.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

    EXPECT_GT (textPixels, 40) << "nothing said where the device lists are empty";
    EXPECT_EQ (session.terminateApp(), 0);
}

TEST (DeviceComesAndGoes, JackChosenInTheSettingsAfterItsServerStartedOpensItsDevices)
{
    AppSession session ("JackChosenInTheSettingsAfterItsServerStartedOpensItsDevices");
    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startWindowManager());
    session.writeSettings ({ { "shouldMuteInput", "0" } });

    // A first start with neither a sound card nor a JACK server: the panel shows ALSA.
    ASSERT_TRUE (session.startApp());
    const auto window = session.waitForWindow (mainTitle, 15000);
    ASSERT_TRUE (window);
    ASSERT_TRUE (waitForStrip (session, *window, true, "no-device"));

    ASSERT_TRUE (session.startJack());
    JackProbe probe;
    ASSERT_TRUE (probe.open (session.getJackServerName(), 10000));
    ASSERT_TRUE (session.chooseOptionsItem (1));

    ASSERT_TRUE (chooseDeviceType (session, *window, 28, 1)) << "JACK could not be chosen";
    EXPECT_TRUE (AppSession::waitUntil ([&]
                                        { return hasAppPorts (probe); },
                                        reactionBoundMs))
        << "choosing JACK did not open its server's devices";
    EXPECT_TRUE (waitForStrip (session, *window, false, "jack-chosen")) << "the strip stayed";
    EXPECT_EQ (session.countWindows (errorTitle), 0);
    probe.close();

    EXPECT_EQ (session.terminateApp(), 0);
    expectStoredJackSetup (session);
}
