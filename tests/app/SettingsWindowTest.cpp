#include "AppSession.h"
#include "JackProbe.h"
#include "SignalAnalysis.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

#include <thread>

// The settings window driven by clicks, as a guitarist would: every position below is where the
// editor's layout puts the control in an editor of the default size.
namespace
{
const std::string mainTitle = "Torvane - Vexa";
const std::string appClient = "Torvane - Vexa";
constexpr float editorWidth = 1000.0f, editorHeight = 713.0f;
constexpr int mutedStrip = 28; // the notification strip above an editor 713 high
constexpr size_t recordFrames = 48000;
constexpr size_t tailLength = 16384, tailStart = recordFrames - tailLength;

void sleepMs (int ms)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (ms));
}

/** Where the standalone settings window's controls lie, in editor coordinates. */
struct SettingsGeometry
{
    float w = 0.7f * editorWidth, h = 0.715f * editorHeight;
    float x0 = 0.5f * (editorWidth - w), y0 = 0.5f * (editorHeight - h);
    float strip = 0.038f * editorHeight;
    float controlX = x0 + 0.275f * w;

    // The device panel below the switch: a type row, then its rows separated by m.
    float selectorY = y0 + 0.026f * h + strip + 0.05f * h + 0.015f * h;
    float selectorHeight = h - (selectorY - y0) - 0.25f * h - 0.015f * h;
    float a = 0.97f * 0.05f * h;
    float panelY = selectorY + a + 1.0f;
    float panelHeight = selectorHeight - a - 1.0f;
    float m = (panelHeight - 10.0f * a) / 7.0f;

    // The gate and input-mode panel in the bottom quarter, with its input-mode row shown.
    float settingsY = y0 + 0.75f * h, settingsHeight = 0.25f * h;
    float tick = 0.17f * settingsHeight;

    juce::Point<float> muteButton() const { return { controlX + 0.1f * w, y0 + strip + 0.051f * h }; }
    juce::Point<float> typeBox() const { return { controlX + 0.5f * 0.309f * w, selectorY + 0.5f * a }; }
    juce::Point<float> inputBox() const { return { controlX + 0.5f * 0.515f * w, panelY + m + 0.5f * a }; }
    juce::Point<float> outputBox() const { return { controlX + 0.5f * 0.515f * w, panelY + a + 2.0f * m + 0.5f * a }; }
    juce::Point<float> bufferSizeBox() const { return { controlX + 0.5f * 0.309f * w, panelY + 9.0f * a + 6.0f * m + 0.5f * a }; }
    juce::Point<float> gateOnTick() const { return { controlX + 0.5f * tick, settingsY + 0.46f * settingsHeight }; }
    juce::Point<float> thresholdNearMaximum() const { return { controlX + 0.92f * 0.55f * w - 3.0f, settingsY + 0.78f * settingsHeight - 0.4f * 0.14f * settingsHeight }; }
    juce::Point<float> inside() const { return { x0 + 0.03f * w, y0 + 0.5f * h }; }
};

class SettingsDriver
{
public:
    SettingsDriver (AppSession& s, AppSession::Window w)
        : session (s)
        , window (w)
    {
    }

    juce::Point<int> toScreen (juce::Point<float> editorPoint) const
    {
        return { window.bounds.getX() + juce::roundToInt (editorPoint.x), window.bounds.getY() + strip + juce::roundToInt (editorPoint.y) };
    }

    /** Clicks; the window handles the pointer's move and the click in order, so what the click
        does is waited for by the caller. */
    void click (juce::Point<float> editorPoint) const
    {
        const auto p = toScreen (editorPoint);
        session.xdotool ({ "mousemove", std::to_string (p.x), std::to_string (p.y), "click", "1" });
    }

    /** The pixels of a control: a small square round a point, or a whole box's row (its text
        sits at its left). */
    juce::Image around (const juce::Image& shot, juce::Point<float> editorPoint, bool wholeBox = false) const
    {
        const auto p = toScreen (editorPoint);
        const int left = wholeBox ? toScreen ({ geometry.controlX, editorPoint.y }).x : p.x - 6;
        const int right = wholeBox ? 2 * p.x - left : p.x + 6;
        return shot.getClippedImage ({ left, p.y - 6, right - left + 1, 13 }).createCopy();
    }

    static bool same (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    /** Waits until the control at the point looks other than in `before`. */
    bool waitForChange (const juce::Image& before, juce::Point<float> editorPoint, const std::string& name, bool wholeBox = false) const
    {
        const auto was = around (before, editorPoint, wholeBox);
        return session.waitForPicture ([&] (const juce::Image& shot)
                                       { return ! same (around (shot, editorPoint, wholeBox), was); },
                                       10000,
                                       name + "-" + std::to_string (listFailures + 1))
            .has_value();
    }

    /** The device panel's column of boxes (the meter beside it moves with the input). */
    juce::Image devicePanel (const juce::Image& shot) const
    {
        const auto topLeft = toScreen ({ geometry.x0, geometry.selectorY });
        const auto bottomRight = toScreen ({ geometry.controlX + 0.515f * geometry.w, geometry.selectorY + geometry.selectorHeight });
        return shot.getClippedImage (juce::Rectangle<int>::leftTopRightBottom (topLeft.x, topLeft.y, bottomRight.x, bottomRight.y)).createCopy();
    }

    /** Waits until the device panel looks the same on three screens in a row. */
    bool waitForSettledPanel() const
    {
        juce::Image last;
        int sameInARow = 0;
        return session.waitForPicture ([&] (const juce::Image& shot)
                                       {
                                           auto panel = devicePanel (shot);
                                           sameInARow = last.isValid() && same (panel, last) ? sameInARow + 1 : 0;
                                           last = panel;
                                           return sameInARow >= 2; },
                                       10000,
                                       "panel-not-settled-" + std::to_string (listFailures + 1))
            .has_value();
    }

    /** Clicks a control and waits until it shows the click. */
    bool clickAndWait (juce::Point<float> editorPoint, const std::string& name) const
    {
        const auto before = session.captureScreen();
        click (editorPoint);
        return waitForChange (before, editorPoint, name + "-unchanged");
    }

    /** Opens a box's list and clicks its entry `index` of `count`. */
    bool choose (juce::Point<float> box, int index, int count) const
    {
        // Devices open on the message thread, which on a loaded machine can hold a click back for
        // seconds: the list gets time to show, and one more click when it still does not.
        std::optional<AppSession::Window> menu;
        const auto before = session.captureScreen();

        for (int attempt = 0; attempt < 2 && ! menu; ++attempt)
        {
            click (box);
            menu = session.waitForWindow ("menu", 8000);
        }

        if (! menu)
        {
            session.screenshot ("list-not-opened-" + std::to_string (++listFailures));
            return false;
        }

        const auto& b = menu->bounds;
        const auto y = b.getY() + (int) ((index + 0.5) * b.getHeight() / count);
        // Time itself: the list ignores a click in the first 250 ms after it opens.
        session.xdotool ({ "mousemove", std::to_string (b.getCentreX()), std::to_string (y), "sleep", "0.25", "click", "1" });
        const auto closed = session.waitForNoWindow ("menu", 10000);

        if (! closed)
        {
            session.screenshot ("list-not-closed-" + std::to_string (++listFailures));
            return false;
        }

        // Every choice made here shows another entry in the box once it is taken; the device
        // panel then lays itself out again for what opened, and is clicked on only once it has.
        return waitForChange (before, box, "choice-not-shown", true) && waitForSettledPanel();
    }

    juce::Colour pixel (const juce::Image& shot, juce::Point<float> editorPoint) const
    {
        const auto p = toScreen (editorPoint);
        return shot.getPixelAt (p.x, p.y);
    }

    AppSession& session;
    AppSession::Window window;
    int strip = 0;
    SettingsGeometry geometry;
    mutable int listFailures = 0;
};

bool waitForAppPorts (JackProbe& probe)
{
    for (int i = 0; i < 200; ++i)
    {
        if (probe.hasPort (appClient + ":out_2") && probe.hasPort (appClient + ":in_2"))
            return true;

        sleepMs (50);
    }

    return false;
}

/** Opens a probe on the session's server and wires it to the program's inputs and outputs. */
bool connectProbe (AppSession& session, JackProbe& probe)
{
    // Connected when jack_connect returns: the probe's next cycle already plays into the program.
    return probe.open (session.getJackServerName(), 10000) && waitForAppPorts (probe) && probe.connectTo (appClient);
}

const juce::Colour windowColour (0xff252525);

int threadCount (int pid)
{
    return juce::File ("/proc/" + juce::String (pid) + "/task").getNumberOfChildFiles (juce::File::findDirectories);
}

/** Waits until the standalone settings window shows over the editor. */
bool waitForSettingsWindow (const AppSession& session, const SettingsDriver& driver)
{
    return session.waitForPicture ([&] (const juce::Image& shot)
                                   { return driver.pixel (shot, driver.geometry.inside()) == windowColour; },
                                   10000,
                                   "settings-window-not-shown")
        .has_value();
}

/** Starts the program on the session's JACK server, unmuted, and opens the settings window from
    the Options menu (with the input unmuted there is no strip). */
std::optional<AppSession::Window> startAndOpenSettings (AppSession& session, std::map<std::string, std::string> settings = {})
{
    settings["audioSetup"] = AppSession::jackSetupXml();
    settings["shouldMuteInput"] = "0";
    session.writeSettings (settings);

    if (! session.startApp())
        return std::nullopt;

    auto window = session.waitForWindow (mainTitle, 15000);

    if (! window || ! session.chooseOptionsItem (1))
        return std::nullopt;

    if (! waitForSettingsWindow (session, SettingsDriver (session, *window)))
        return std::nullopt;

    return window;
}

/** Plays the signal into the application's inputs and returns the recording of its first output. */
std::vector<float> playThrough (AppSession& session, JackProbe& probe, const std::vector<float>& signal, const std::string& name)
{
    probe.play (signal, recordFrames);
    EXPECT_TRUE (probe.waitUntilDone (10000));
    auto left = probe.getRecording (0);
    session.getOutputFolder().getChildFile (name + ".f32").replaceWithData (left.data(), left.size() * sizeof (float));
    return left;
}

double tailRms (const std::vector<float>& x)
{
    return SignalAnalysis::rms (x, tailStart, tailLength);
}

/** Runs a JACK command-line tool against the session's server; its exit code, its output in `out`. */
int runJackTool (const AppSession& session, const std::string& tool, std::string* out = nullptr)
{
    return TestProcess::run ({ tool }, TestProcess::environmentWith ({ { "JACK_DEFAULT_SERVER", session.getJackServerName() } }), out);
}

int jackBufferSize (const AppSession& session)
{
    std::string out;
    runJackTool (session, "jack_bufsize", &out);
    const auto digits = juce::String (out).retainCharacters ("0123456789");
    return digits.getIntValue();
}

bool waitForJackServer (const AppSession& session)
{
    for (int i = 0; i < 100; ++i)
    {
        if (runJackTool (session, "jack_lsp") == 0)
            return true;

        sleepMs (100);
    }

    return false;
}

/** Waits until the application's JACK client shows `port`, which it does once a chosen device
    has opened. */
bool waitForAppPort (const AppSession& session, const std::string& port)
{
    for (int i = 0; i < 200; ++i)
    {
        std::string out;
        runJackTool (session, "jack_lsp", &out);

        if (out.find (appClient + ":" + port) != std::string::npos)
            return true;

        sleepMs (50);
    }

    return false;
}
} // namespace

TEST (SettingsWindow, FirstStartJackDeviceAndMuteOffByClicksSurviveARestart)
{
    AppSession session ("FirstStartJackDeviceAndMuteOffByClicksSurviveARestart");
    ASSERT_TRUE (session.startDisplay());

    // A first start without a JACK server: the program starts on whatever it finds (nothing here).
    ASSERT_TRUE (session.startApp());
    auto window = session.waitForWindow (mainTitle, 15000);
    ASSERT_TRUE (window);

    SettingsDriver driver (session, *window);
    driver.strip = mutedStrip;
    const auto& g = driver.geometry;

    // The strip's "Settings" button.
    session.xdotool ({ "mousemove", std::to_string (window->bounds.getX() + 958), std::to_string (window->bounds.getY() + 14), "click", "1" });
    EXPECT_TRUE (waitForSettingsWindow (session, driver)) << "the standalone settings window is not open";
    auto shot = session.screenshot ("settings-opened-from-the-strip");

    // Both device types are offered although no JACK server runs; choosing JACK now finds no
    // device and leaves the program responsive (the next click is served at once).
    const auto before = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (driver.choose (g.typeBox(), 1, 2));
    driver.click (g.outputBox());
    EXPECT_TRUE (session.waitForWindow ("menu", 3000)) << "the output box's list did not open";
    EXPECT_LT (juce::Time::getMillisecondCounter() - before, 8000u);
    session.screenshot ("jack-without-server");
    session.xdotool ({ "key", "Escape" });
    EXPECT_TRUE (session.waitForNoWindow ("menu", 3000));

    // The guitarist starts JACK afterwards: within a second its "system" client is listed, and
    // is chosen as output and input.
    ASSERT_TRUE (session.startJack());
    ASSERT_TRUE (waitForJackServer (session));
    sleepMs (2500); // time itself: the program notices a new server within a second (here with room to spare)
    ASSERT_TRUE (driver.choose (g.outputBox(), 0, 2));
    ASSERT_TRUE (waitForAppPort (session, "out_1")) << "the chosen output did not open";
    ASSERT_TRUE (driver.choose (g.inputBox(), 0, 2));
    ASSERT_TRUE (waitForAppPort (session, "in_1")) << "the chosen input did not open";
    session.screenshot ("jack-system-chosen");

    // Feedback protection off: the strip goes, and the editor moves up by its height.
    driver.click (g.muteButton());
    EXPECT_TRUE (session.waitForPicture ([&] (const juce::Image& screen)
                                         { return screen.getPixelAt (window->bounds.getX() + 2, window->bounds.getY() + 1).getARGB() != 0xfffafad2u; },
                                         10000,
                                         "strip-still-shown"));
    driver.strip = 0;
    shot = session.screenshot ("mute-off");

    JackProbe probe;
    ASSERT_TRUE (connectProbe (session, probe));

    const auto tone = SignalAnalysis::sine (220.0, 48000.0, 0.3f, recordFrames);
    EXPECT_GT (tailRms (playThrough (session, probe, tone, "first-run")), 2.0e-3);
    probe.close();

    EXPECT_EQ (session.terminateApp(), 0);

    // No file was edited by the test: the program itself stored the choice.
    const auto stored = session.readSettings();
    EXPECT_EQ (stored.at ("shouldMuteInput"), "0");
    EXPECT_NE (stored.at ("audioSetup").find ("deviceType=\"JACK\""), std::string::npos) << stored.at ("audioSetup");
    EXPECT_NE (stored.at ("audioSetup").find ("audioOutputDeviceName=\"system\""), std::string::npos);
    EXPECT_NE (stored.at ("audioSetup").find ("audioInputDeviceName=\"system\""), std::string::npos);

    // After a restart the guitar is heard again without touching anything.
    ASSERT_TRUE (session.startApp());
    window = session.waitForWindow (mainTitle, 15000);
    ASSERT_TRUE (window);
    JackProbe again;
    ASSERT_TRUE (connectProbe (session, again));
    shot = session.screenshot ("after-restart");
    EXPECT_NE (shot.getPixelAt (window->bounds.getX() + 2, window->bounds.getY() + 1).getARGB(), 0xfffafad2u);
    EXPECT_GT (tailRms (playThrough (session, again, tone, "after-restart")), 2.0e-3);
    again.close();
    EXPECT_EQ (session.terminateApp(), 0);
}

TEST (SettingsWindow, GateWithAHighThresholdSilencesAQuietTone)
{
    AppSession session ("GateWithAHighThresholdSilencesAQuietTone");
    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startJack());
    ASSERT_TRUE (waitForJackServer (session));

    const auto window = startAndOpenSettings (session, { { "filterState", StateChunk::encodeText (StateChunk::makeChunk ({ { "Gate-Enable", 0.0 }, { "Amp-Gain", 1.0 } })) } });
    ASSERT_TRUE (window);
    JackProbe probe;
    ASSERT_TRUE (connectProbe (session, probe));

    const auto quietTone = SignalAnalysis::sine (220.0, 48000.0, 0.02f, recordFrames);
    const auto open = tailRms (playThrough (session, probe, quietTone, "gate-off"));
    EXPECT_GT (open, 0.003);

    SettingsDriver driver (session, *window);
    const auto& g = driver.geometry;
    // Parameters change as the controls do; the next cycle's gate follows them.
    ASSERT_TRUE (driver.clickAndWait (g.gateOnTick(), "gate-tick"));
    ASSERT_TRUE (driver.clickAndWait (g.thresholdNearMaximum(), "threshold"));
    session.xdotool ({ "mousemove", "1590", "1190" });
    session.screenshot ("gate-on-high-threshold");

    const auto gated = tailRms (playThrough (session, probe, quietTone, "gate-on"));
    EXPECT_LT (gated, open / 100.0) << "open " << open << ", gated " << gated;
    probe.close();

    EXPECT_EQ (session.terminateApp(), 0);
    const auto state = StateChunk::readChunk (*StateChunk::decodeText (session.readSettings().at ("filterState")));
    ASSERT_TRUE (state);
    EXPECT_GT (state->params.at ("Gate-Enable"), 0.5);
    EXPECT_GT (state->params.at ("Gate-Threshold"), 10.0);
}

TEST (SettingsWindow, BufferSizeBoxSetsTheJackPeriod)
{
    AppSession session ("BufferSizeBoxSetsTheJackPeriod");
    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startJack());
    ASSERT_TRUE (waitForJackServer (session));
    ASSERT_EQ (jackBufferSize (session), 256);

    const auto window = startAndOpenSettings (session);
    ASSERT_TRUE (window);

    // The periods 16 to 4096: 512 is the sixth of nine.
    SettingsDriver driver (session, *window);
    ASSERT_TRUE (driver.choose (driver.geometry.bufferSizeBox(), 5, 9));
    AppSession::waitUntil ([&]
                           { return jackBufferSize (session) == 512; },
                           10000,
                           100);
    session.screenshot ("buffer-size-512");
    EXPECT_EQ (jackBufferSize (session), 512);

    // The program plays on at the new period.
    JackProbe probe;
    ASSERT_TRUE (connectProbe (session, probe));
    EXPECT_GT (tailRms (playThrough (session, probe, SignalAnalysis::sine (220.0, 48000.0, 0.3f, recordFrames), "at-512")), 2.0e-3);
    probe.close();
    EXPECT_EQ (session.terminateApp(), 0);
}

TEST (SettingsWindow, DeviceThatCannotOpenShowsTheErrorBoxAndKeepsTheStoredSetup)
{
    AppSession session ("DeviceThatCannotOpenShowsTheErrorBoxAndKeepsTheStoredSetup");
    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startJack());
    ASSERT_TRUE (waitForJackServer (session));

    // A working JACK setup chosen before (the settings as the program writes them).
    const auto window = startAndOpenSettings (session);
    ASSERT_TRUE (window);

    // The server goes away; the panel still lists its client, which can no longer be opened.
    // The program learns of it on its JACK client's thread, which then ends: the next choice
    // waits for that.
    const int threadsWithServer = threadCount (session.getApp().getPid());
    session.stopJack();
    EXPECT_TRUE (AppSession::waitUntil ([&]
                                        { return threadCount (session.getApp().getPid()) < threadsWithServer; },
                                        10000));

    // With no device running the strip shows, and the editor lies below it.
    SettingsDriver driver (session, *window);
    driver.strip = mutedStrip;
    ASSERT_TRUE (driver.choose (driver.geometry.inputBox(), 1, 2)); // "<< none >>": output alone
    const auto box = session.waitForWindow ("Error when trying to open audio device!", 5000);
    session.screenshot ("error-box");
    ASSERT_TRUE (box) << "no error box";

    // The program keeps running: the box goes with Return and the window is still there.
    session.xdotool ({ "key", "Return" });
    EXPECT_TRUE (session.waitForNoWindow ("Error when trying to open audio device!", 5000));
    EXPECT_TRUE (session.waitForWindow (mainTitle, 2000));
    EXPECT_TRUE (session.getApp().isRunning());

    EXPECT_EQ (session.terminateApp(), 0);
    EXPECT_EQ (session.readSettings().at ("audioSetup").find ("audioInputDeviceName=\"system\"") != std::string::npos, true)
        << "the failed choice replaced the working setup: " << session.readSettings().at ("audioSetup");
}
