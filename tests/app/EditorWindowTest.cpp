#include "AppSession.h"
#include "JackProbe.h"
#include "KorvelAudioProcessor.h"
#include "../processor/KorvelAudioProcessorProbe.h"
#include "SignalAnalysis.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace
{
const std::string mainTitle = "Torvane - Vexa";
const std::string appClient = "Torvane - Vexa";

void sleepMs (int ms) { std::this_thread::sleep_for (std::chrono::milliseconds (ms)); }

/** The editor on the screen: proportional points inside it, and clicks on them. */
struct EditorOnScreen
{
    juce::Rectangle<int> bounds;

    juce::Point<int> at (float fx, float fy) const
    {
        return { bounds.getX() + (int) (fx * (float) bounds.getWidth()), bounds.getY() + (int) (fy * (float) bounds.getHeight()) };
    }

    /** The centre of the small button n places left of the bottom-right corner (0: the menu). */
    juce::Point<int> smallButton (int n) const
    {
        const float H = (float) bounds.getHeight(), m = 0.0205f * H, s = 0.07f * H, step = 0.4f * m + s;
        return { bounds.getRight() - (int) (m + s / 2 + (float) n * step), bounds.getBottom() - (int) (m + s / 2) };
    }
};

class EditorWindow : public testing::Test
{
protected:
    /** Starts the program with its input unmuted (the editor then fills the window from its top)
        and a browser stand-in that only records what it was asked to open. */
    void start (const std::string& name, std::map<std::string, std::string> settings = { { "shouldMuteInput", "0" } }, bool withJack = false)
    {
        session = std::make_unique<AppSession> (name);
        ASSERT_TRUE (session->startDisplay());

        if (withJack)
        {
            ASSERT_TRUE (session->startJack());
            ASSERT_TRUE (probe.open (session->getJackServerName(), 10000));
            settings["audioSetup"] = AppSession::jackSetupXml();
        }

        browserLog = session->getOutputFolder().getChildFile ("browser.log");
        auto stub = session->getRoot().getChildFile ("stub-bin/xdg-open");
        stub.replaceWithText ("#!/bin/sh\necho \"$@\" >> '" + browserLog.getFullPathName() + "'\n", false, false, "\n");
        stub.setExecutePermission (true);
        ::setenv ("VEXA_WEBSITE_URL", "http://127.0.0.1:9/site", 1);

        session->writeSettings (settings);
        ASSERT_TRUE (session->startApp());
        locate();

        if (withJack)
        {
            for (int i = 0; i < 200 && ! probe.hasPort (appClient + ":out_2"); ++i)
                sleepMs (50);

            ASSERT_TRUE (probe.connectTo (appClient));
            sleepMs (400);
        }
    }

    /** The editor is the window's lower part: its height follows from the width, and whatever
        lies above it is the notification strip (shown while the input is muted or no audio
        device is open). */
    void locate()
    {
        window = session->waitForWindow (mainTitle, 15000);
        ASSERT_TRUE (window);
        editorHeight = (int) ((float) window->bounds.getWidth() * 0.713f);
        editor.bounds = window->bounds.withTrimmedTop (window->bounds.getHeight() - editorHeight);
    }

    void clickAt (juce::Point<int> p)
    {
        session->xdotool ({ "mousemove", std::to_string (p.x), std::to_string (p.y), "click", "1" });
        sleepMs (60);
        session->xdotool ({ "mousemove", "1590", "1190" }); // away, so that nothing stays hovered
        sleepMs (300);
    }

    juce::Colour pixel (const juce::Image& image, juce::Point<int> p) const { return image.getPixelAt (p.x, p.y); }

    static bool isLampLit (juce::Colour c) { return c.getRed() > 180; } // dark, the lamp is deep red

    void TearDown() override { ::unsetenv ("VEXA_WEBSITE_URL"); }

    std::unique_ptr<AppSession> session;
    std::optional<AppSession::Window> window;
    EditorOnScreen editor;
    int editorHeight = 0;
    JackProbe probe;
    juce::File browserLog;
};

} // namespace

TEST_F (EditorWindow, FirstStartShowsTheDesignedEditorAt1000By713UnderTheStrip)
{
    start ("FirstStartShowsTheDesignedEditor", {});

    if (HasFatalFailure())
        return;

    EXPECT_EQ (window->bounds.getWidth(), 1000);
    EXPECT_EQ (window->bounds.getHeight(), 713 + 28);
    EXPECT_EQ (editor.bounds.getHeight(), 713);

    sleepMs (1200); // the lamp lights over about 0.8 s
    const auto image = session->screenshot ("editor");
    ASSERT_TRUE (image.isValid());

    // The amp face, not a parameter list: the lamp is lit, the top-left plate is the dark
    // background picture, and the strip lies above the editor.
    EXPECT_TRUE (isLampLit (pixel (image, editor.at (0.4637f, 0.5575f)))) << pixel (image, editor.at (0.4637f, 0.5575f)).toString();
    const auto plate = pixel (image, editor.at (0.5f, 0.35f));
    EXPECT_LT (plate.getBrightness(), 0.2f) << plate.toString();
    EXPECT_EQ (pixel (image, { window->bounds.getX() + 2, window->bounds.getY() + 1 }).getARGB(), 0xfffafad2u);

    EXPECT_EQ (session->terminateApp(), 0);
    const auto state = session->readStoredState();
    ASSERT_TRUE (state);
    EXPECT_EQ (state->rootAttributes.at ("uiWidth"), "1000");
}

TEST_F (EditorWindow, AResizeKeepsTheAspectAndTheWidthComesBackAfterARestart)
{
    start ("AResizeKeepsTheAspect", { { "shouldMuteInput", "0" } }, true);

    if (HasFatalFailure())
        return;

    session->xdotool ({ "windowsize", "--sync", std::to_string (window->id), "1200", "500" });
    sleepMs (600);
    window = session->waitForWindow (mainTitle, 3000);
    ASSERT_TRUE (window);
    EXPECT_EQ (window->bounds.getWidth(), 1200);
    locate();
    EXPECT_EQ (editor.bounds.getHeight(), (int) (1200 * 0.713f));
    EXPECT_EQ (window->bounds.getHeight() - editor.bounds.getHeight(), 0) << "unmuted and with a device: no strip";
    session->screenshot ("resized");

    EXPECT_EQ (session->terminateApp(), 0);
    const auto state = session->readStoredState();
    ASSERT_TRUE (state);
    EXPECT_EQ (state->rootAttributes.at ("uiWidth"), "1200");

    ASSERT_TRUE (session->startApp());
    locate();
    EXPECT_EQ (window->bounds.getWidth(), 1200);
    EXPECT_EQ (window->bounds.getHeight(), (int) (1200 * 0.713f));
    EXPECT_EQ (session->terminateApp(), 0);
}

TEST_F (EditorWindow, MenuButtonOpensAndClosesTheDropDownAndAboutOpensOverTheVeil)
{
    start ("MenuAndAbout");

    if (HasFatalFailure())
        return;

    // A spot inside the drop-down's "Gate and Settings" entry, right of its text.
    const auto entrySpot = editor.at (0.9f, 0.74f);
    const auto closed = session->screenshot ("menu-closed");

    clickAt (editor.smallButton (0));
    const auto open = session->screenshot ("menu-open");
    EXPECT_NE (pixel (open, entrySpot), pixel (closed, entrySpot));

    clickAt (editor.smallButton (0));
    const auto closedAgain = session->screenshot ("menu-closed-again");
    EXPECT_EQ (pixel (closedAgain, entrySpot), pixel (closed, entrySpot));

    // "About" is the bottom entry.
    clickAt (editor.smallButton (0));
    clickAt (editor.at (0.8f, 0.86f));
    const auto about = session->screenshot ("about");
    const auto veiled = pixel (about, editor.at (0.05f, 0.05f));
    const auto panel = pixel (about, editor.at (0.5f, 0.8f));
    EXPECT_LT (veiled.getBrightness(), pixel (closed, editor.at (0.05f, 0.05f)).getBrightness() * 0.6f + 0.01f) << "the veil dims the editor";
    EXPECT_EQ (panel.getARGB(), 0xff252525u) << "the about panel";

    clickAt (editor.at (0.05f, 0.05f));
    const auto after = session->screenshot ("about-closed");
    EXPECT_EQ (pixel (after, editor.at (0.5f, 0.8f)), pixel (closed, editor.at (0.5f, 0.8f)));

    EXPECT_EQ (session->terminateApp(), 0);
}

TEST_F (EditorWindow, SeeOurProductsOpensTheSiteThroughTheLauncher)
{
    start ("SeeOurProducts");

    if (HasFatalFailure())
        return;

    clickAt (editor.smallButton (0));
    clickAt (editor.at (0.8f, 0.8f)); // the middle entry

    for (int i = 0; i < 40 && ! browserLog.existsAsFile(); ++i)
        sleepMs (50);

    EXPECT_EQ (browserLog.loadFileAsString().trim(), "http://127.0.0.1:9/site?utm_source=App&utm_medium=menu&utm_campaign=seeOurProducts&utm_id=TorvaneVexa");
    EXPECT_EQ (session->terminateApp(), 0);
}

TEST_F (EditorWindow, AfterAResetTheStripsSettingsButtonReachesTheNewEditor)
{
    start ("ResetThenSettings", {});

    if (HasFatalFailure())
        return;

    ASSERT_TRUE (session->chooseOptionsItem (4));
    sleepMs (800);
    locate();

    const auto before = session->screenshot ("after-reset");
    const auto strip = window->bounds.withHeight (editor.bounds.getY() - window->bounds.getY());
    clickAt ({ strip.getRight() - 30, strip.getCentreY() });
    const auto after = session->screenshot ("settings-open");

    EXPECT_TRUE (session->getApp().isRunning());
    const auto spot = editor.at (0.05f, 0.05f);
    EXPECT_LT (pixel (after, spot).getBrightness(), pixel (before, spot).getBrightness() * 0.6f + 0.01f) << "the settings window opened over the veil";
    EXPECT_EQ (session->terminateApp(), 0);
}

TEST_F (EditorWindow, FootswitchBypassesToTheDelayedInputAndTheLampGoesDark)
{
    start ("FootswitchBypasses", { { "shouldMuteInput", "0" } }, true);

    if (HasFatalFailure())
        return;

    sleepMs (800);
    const auto lit = session->screenshot ("processing");
    ASSERT_TRUE (isLampLit (pixel (lit, editor.at (0.4637f, 0.5575f))));

    clickAt (editor.at (0.26f, 0.5253f));
    const auto fading = session->screenshot ("lamp-fading");
    sleepMs (1000);
    const auto dark = session->screenshot ("bypassed");
    EXPECT_FALSE (isLampLit (pixel (dark, editor.at (0.4637f, 0.5575f))));
    EXPECT_NE (pixel (fading, editor.at (0.4637f, 0.5575f)), pixel (dark, editor.at (0.4637f, 0.5575f))) << "the lamp steps down over several frames";

    constexpr size_t frames = 48000;
    const auto signal = SignalAnalysis::sweep (80.0, 3000.0, 48000.0, 0.3f, frames);
    probe.play (signal, frames);
    ASSERT_TRUE (probe.waitUntilDone (10000));

    const int latency = KorvelAudioProcessorProbe::latencyForSampleRate (48000.0);
    const auto& left = probe.getRecording (0);
    int matching = 0, total = 0;

    for (size_t s = 8192; s + 2048 <= frames; s += 2048, ++total)
    {
        const int lag = SignalAnalysis::bestLag (signal, left, s, 2048, latency + 4 * 256);
        matching += (lag >= latency && SignalAnalysis::maxDifference (signal, left, s, 2048, lag) < 1.0e-4) ? 1 : 0;
    }

    EXPECT_GT (matching * 2, total) << matching << " of " << total << " stretches are the delayed input";
    probe.close();
    EXPECT_EQ (session->terminateApp(), 0);

    const auto state = session->readStoredState();
    ASSERT_TRUE (state);
    EXPECT_EQ (state->params.at ("Bypass"), 0.0);
}

TEST_F (EditorWindow, MetersMoveWithAToneAndShowTheClipMarkWhenTheInputClips)
{
    start ("MetersAndClip", { { "shouldMuteInput", "0" } }, true);

    if (HasFatalFailure())
        return;

    const float meterY = 0.9435f - 0.365f * 0.0032f + 0.5f * 0.0032f;
    const auto barStart = editor.at (0.0737f + 0.01f, meterY);
    const auto inputClipMark = editor.at (0.0737f + 0.98f * 0.179f, meterY); // the mark fills the meter's last 4 %
    const auto silent = session->screenshot ("silent");

    constexpr size_t frames = 48000 * 3;
    probe.play (SignalAnalysis::sine (220.0, 48000.0, 0.3f, frames), frames);
    sleepMs (1500);
    const auto playing = session->screenshot ("tone");
    ASSERT_TRUE (probe.waitUntilDone (10000));

    EXPECT_GT (pixel (playing, barStart).getBrightness(), pixel (silent, barStart).getBrightness() + 0.2f) << "the input meter's bar";
    EXPECT_NE (pixel (playing, inputClipMark).getARGB(), 0xffe43131u);

    probe.play (SignalAnalysis::sine (220.0, 48000.0, 1.2f, frames), frames);
    sleepMs (1500);
    const auto clipping = session->screenshot ("clipping");
    ASSERT_TRUE (probe.waitUntilDone (10000));

    const auto mark = pixel (clipping, inputClipMark);
    EXPECT_TRUE (mark.getRed() > 180 && mark.getGreen() < 90) << mark.toString();

    probe.close();
    EXPECT_EQ (session->terminateApp(), 0);
}
