#include "AppSession.h"
#include "JackProbe.h"
#include "KorvelAudioProcessor.h"
#include "../processor/KorvelAudioProcessorProbe.h"
#include "SignalAnalysis.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace
{
const std::string mainTitle = "Torvane - Vexa";
const std::string appClient = "Torvane - Vexa";

/** The editor on the screen: proportional points inside it, and clicks on them. */
struct EditorOnScreen
{
    juce::Rectangle<int> bounds;

    juce::Point<int> at (float fx, float fy) const
    {
        // Fractions are cut to whole pixels: in a 1000 by 713 editor whose top is at y 28, (0.5,
        // 0.8) gives x 500 past the left edge and y 28 + 570 = 598.
        return { bounds.getX() + (int) (fx * (float) bounds.getWidth()), bounds.getY() + (int) (fy * (float) bounds.getHeight()) };
    }

    /** The centre of the small button n places left of the bottom-right corner (0: the menu). */
    juce::Point<int> smallButton (int n) const
    {
        // All sizes scale with the height. At 713 the margin is about 14.6, a button 49.9 and the
        // step 55.8, so button 0 is centred 39 pixels left of and above the corner, and button 1
        // lies 95 pixels to the left.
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
            ASSERT_TRUE (AppSession::waitUntil ([this]
                                                { return probe.hasPort (appClient + ":out_2"); },
                                                10000));
            ASSERT_TRUE (probe.connectTo (appClient));
        }

        // The input mute follows the stored value once the message loop runs, before the first paint.
        ASSERT_TRUE (session->waitForDrawnWindow (*window));
    }

    /** The editor is the window's lower part: its height follows from the width, and whatever
        lies above it is the notification strip (shown while the input is muted or no audio
        device is open). */
    void locate()
    {
        window = session->waitForWindow (mainTitle, 15000);
        ASSERT_TRUE (window);
        // For a 1000 by 741 window the editor takes 713 pixels, so the top 28 are trimmed off as
        // the strip. Without a strip the two heights agree and nothing is trimmed.
        editorHeight = (int) ((float) window->bounds.getWidth() * 0.713f);
        editor.bounds = window->bounds.withTrimmedTop (window->bounds.getHeight() - editorHeight);
    }

    /** Clicks, and moves the pointer away so that nothing stays hovered: one xdotool run, so the
        window gets the two in order; what the click does is waited for by the caller. */
    void clickAt (juce::Point<int> p)
    {
        session->xdotool ({ "mousemove", std::to_string (p.x), std::to_string (p.y), "click", "1", "mousemove", "1590", "1190" });
    }

    juce::Colour pixel (const juce::Image& image, juce::Point<int> p) const { return image.getPixelAt (p.x, p.y); }

    /** Waits until the pixel at p passes the check and returns that screen (kept as <name>.png);
        an invalid picture after the time limit. */
    juce::Image waitForPixel (juce::Point<int> p, const std::function<bool (juce::Colour)>& check, const std::string& name)
    {
        const auto shown = session->waitForPicture ([&] (const juce::Image& screen)
                                                    { return check (pixel (screen, p)); },
                                                    10000,
                                                    name + "-not-shown");
        EXPECT_TRUE (shown) << name;
        return shown ? session->screenshot (name) : juce::Image();
    }

    static bool isLampLit (juce::Colour c) { return c.getRed() > 180; } // dark, the lamp is deep red

    // The variable belongs to the whole test process, so it would otherwise carry over into later
    // tests. TearDown also runs after a failed ASSERT.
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

    // The lamp lights over about 0.8 s.
    const auto image = waitForPixel (editor.at (0.4637f, 0.5575f), isLampLit, "editor");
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
    EXPECT_TRUE (AppSession::waitUntil ([this]
                                        {
                                            window = session->waitForWindow (mainTitle, 3000);
                                            return window && window->bounds.getWidth() == 1200; },
                                        10000));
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

    const auto closedEntry = pixel (closed, entrySpot);
    const auto isClosed = [closedEntry] (juce::Colour c)
    { return c == closedEntry; };
    const auto isOpen = [closedEntry] (juce::Colour c)
    { return c != closedEntry; };

    clickAt (editor.smallButton (0));
    waitForPixel (entrySpot, isOpen, "menu-open");

    clickAt (editor.smallButton (0));
    waitForPixel (entrySpot, isClosed, "menu-closed-again");

    // "About" is the bottom entry.
    clickAt (editor.smallButton (0));
    ASSERT_TRUE (waitForPixel (entrySpot, isOpen, "menu-open-again").isValid());
    clickAt (editor.at (0.8f, 0.86f));
    const auto about = waitForPixel (
        editor.at (0.5f, 0.8f),
        [] (juce::Colour c)
        { return c.getARGB() == 0xff252525u; },
        "about");
    ASSERT_TRUE (about.isValid()) << "the about panel";
    const auto veiled = pixel (about, editor.at (0.05f, 0.05f));
    EXPECT_LT (veiled.getBrightness(), pixel (closed, editor.at (0.05f, 0.05f)).getBrightness() * 0.6f + 0.01f) << "the veil dims the editor";

    clickAt (editor.at (0.05f, 0.05f));
    const auto closedPanelSpot = pixel (closed, editor.at (0.5f, 0.8f));
    waitForPixel (
        editor.at (0.5f, 0.8f),
        [closedPanelSpot] (juce::Colour c)
        { return c == closedPanelSpot; },
        "about-closed");

    EXPECT_EQ (session->terminateApp(), 0);
}

TEST_F (EditorWindow, SeeOurProductsOpensTheSiteThroughTheLauncher)
{
    start ("SeeOurProducts");

    if (HasFatalFailure())
        return;

    const auto entrySpot = editor.at (0.9f, 0.74f);
    const auto closedEntry = pixel (session->captureScreen(), entrySpot);
    clickAt (editor.smallButton (0));
    ASSERT_TRUE (waitForPixel (
                     entrySpot,
                     [closedEntry] (juce::Colour c)
                     { return c != closedEntry; },
                     "menu-open")
                     .isValid());
    clickAt (editor.at (0.8f, 0.8f)); // the middle entry

    AppSession::waitUntil ([this]
                           { return browserLog.loadFileAsString().endsWithChar ('\n'); },
                           5000);

    EXPECT_EQ (browserLog.loadFileAsString().trim(), "http://127.0.0.1:9/site?utm_source=App&utm_medium=menu&utm_campaign=seeOurProducts&utm_id=TorvaneVexa");
    EXPECT_EQ (session->terminateApp(), 0);
}

TEST_F (EditorWindow, AfterAResetTheStripsSettingsButtonReachesTheNewEditor)
{
    start ("ResetThenSettings", {});

    if (HasFatalFailure())
        return;

    // The reset runs when the menu has gone, before any later click; the new editor then shows.
    ASSERT_TRUE (session->chooseOptionsItem (4));
    locate();
    ASSERT_TRUE (session->waitForDrawnWindow (*window));

    const auto before = session->screenshot ("after-reset");
    const auto strip = window->bounds.withHeight (editor.bounds.getY() - window->bounds.getY());
    clickAt ({ strip.getRight() - 30, strip.getCentreY() });

    const auto spot = editor.at (0.05f, 0.05f);
    const float undimmed = pixel (before, spot).getBrightness();
    waitForPixel (
        spot,
        [undimmed] (juce::Colour c)
        { return c.getBrightness() < undimmed * 0.6f + 0.01f; },
        "settings-open"); // the settings window opened over the veil
    EXPECT_TRUE (session->getApp().isRunning());
    EXPECT_EQ (session->terminateApp(), 0);
}

TEST_F (EditorWindow, FootswitchBypassesToTheDelayedInputAndTheLampGoesDark)
{
    start ("FootswitchBypasses", { { "shouldMuteInput", "0" } }, true);

    if (HasFatalFailure())
        return;

    const auto lamp = editor.at (0.4637f, 0.5575f);
    const auto lit = waitForPixel (lamp, isLampLit, "processing");
    ASSERT_TRUE (lit.isValid());

    // The lamp steps down over several frames: the screens seen on the way to dark show it in
    // between, neither lit as before nor dark as at the end.
    clickAt (editor.at (0.26f, 0.5253f));
    std::vector<juce::Colour> seen;
    const auto dark = session->waitForPicture ([&] (const juce::Image& screen)
                                               {
                                                   seen.push_back (pixel (screen, lamp));
                                                   return ! isLampLit (seen.back()) && seen.size() > 1 && seen.back() == seen[seen.size() - 2]; },
                                               10000,
                                               "bypassed");
    ASSERT_TRUE (dark);
    session->screenshot ("bypassed");
    const auto litColour = pixel (lit, lamp), darkColour = seen.back();
    EXPECT_TRUE (std::any_of (seen.begin(), seen.end(), [&] (juce::Colour c)
                              { return c != litColour && c != darkColour; }))
        << "the lamp steps down over several frames";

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

    // Each tone plays until the meter shows it; the clip mark shows with the bar or not at all.
    constexpr size_t frames = 48000 * 3;
    probe.play (SignalAnalysis::sine (220.0, 48000.0, 0.3f, frames), frames);
    const float silentBar = pixel (silent, barStart).getBrightness();
    const auto playing = waitForPixel (
        barStart,
        [silentBar] (juce::Colour c)
        { return c.getBrightness() > silentBar + 0.2f; },
        "tone");
    ASSERT_TRUE (playing.isValid()) << "the input meter's bar";
    EXPECT_NE (pixel (playing, inputClipMark).getARGB(), 0xffe43131u);

    probe.play (SignalAnalysis::sine (220.0, 48000.0, 1.2f, frames), frames);
    const auto clipping = waitForPixel (
        inputClipMark,
        [] (juce::Colour mark)
        { return mark.getRed() > 180 && mark.getGreen() < 90; },
        "clipping");
    EXPECT_TRUE (clipping.isValid()) << pixel (session->captureScreen(), inputClipMark).toString();

    probe.close();
    EXPECT_EQ (session->terminateApp(), 0);
}
