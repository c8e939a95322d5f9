#include "../../editor/TunerLedLayout.h"
#include "AppSession.h"
#include "ImageLoaders.h"
#include "JackProbe.h"
#include "SignalAnalysis.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The same text serves two lookups: the title finds the window, and the client name is the prefix
// of the JACK ports.
const std::string mainTitle = "Torvane - Vexa";
const std::string appClient = "Torvane - Vexa";
// Used both to compute the tones and to turn seconds into frames, so the server must run at this
// rate for a 110 Hz tone to sound at 110 Hz.
constexpr double rate = 48000.0;
constexpr size_t longTone = (size_t) (12 * rate);

juce::Point<int> centre (juce::Rectangle<float> r) { return r.getCentre().roundToInt(); }

/** Where the tuner's parts are on the screen, from the main window's place and the editor's layout:
    the editor fills the window's width at its fixed aspect and sits at its bottom edge. */
struct TunerGeometry
{
    explicit TunerGeometry (juce::Rectangle<int> window)
    {
        // The size follows from the width alone, and the editor is placed from the bottom up. A
        // window 1215 wide and 900 high with its top at y = 50 gives an editor 866.5 high starting
        // at 83.5; the strip above it is not part of the editor.
        const float W = (float) window.getWidth(), H = W * 1733.0f / 2430.0f;
        editor = { (float) window.getX(), (float) window.getBottom() - H, W, H };

        const float m = 0.0205f * H, s = 0.07f * H, step = 0.4f * m + s;
        // Counts from the right edge: one margin, one button, then two more steps of a button plus
        // its gap. With an editor 2430 wide and 1733 high, m is about 35.5, s 121.3 and step
        // 135.5, which puts the left edge about 2002 from the editor's left.
        tunerButton = { editor.getX() + W - m - s - 2.0f * step, editor.getY() + H - m - s, s, s };

        const float w = 0.957f * W, h = 0.405f * H;
        tuner = { editor.getX() + W / 2.0f - w / 2.0f, editor.getY() + 0.4915f * H - h / 2.0f, w, h };
        const float x = tuner.getX(), y = tuner.getY();

        // The band's height is taken from the tuner's width, not its height.
        const float band = 0.2877f * w;
        const juce::Rectangle<float> ledArea (x + 0.011f * w, y + h - band + 0.037f * h, w - 0.022f * w, band - 0.074f * h);
        for (int i = 0; i < TunerLedLayout::ledCount; ++i)
            leds[(size_t) i] = TunerLedLayout::led (ledArea, i);

        const float n = 0.155f * h, a = 0.024f * w, q = 0.0725f * h, b = 0.11f * h, k = 0.078f * h;
        // Only 0.3 of the picture's width lies left of the tuner's centre, so the picture is
        // deliberately not centred. readNote() needs this exact rectangle, since it compares pixel
        // by pixel.
        note = { x + 0.5f * w - 0.3f * 1.481f * n, y + 0.755f * h - 0.5f * n, 1.481f * n, n };
        mark = { x + 0.5f * w - 0.5f * a, y + 0.5872f * h, a, 1.143f * a };
        closeButton = { x + w - 1.35f * q, y, q, q };
        muteButton = { x + w - 0.12475f * w - 2.57f * b, y + 0.789f * h, 2.57f * b, b };
        pitchValue = { x + 0.13f * w, y + 0.805f * h, 0.45f * 3.8f * k, k };
    }

    juce::Rectangle<float> editor, tunerButton, tuner, note, mark, closeButton, muteButton, pitchValue;
    std::array<juce::Rectangle<float>, TunerLedLayout::ledCount> leds;
};

float brightnessAround (const juce::Image& image, juce::Point<int> p)
{
    // Averaging nine pixels keeps a rounding error of the centre or a single odd pixel from
    // deciding the reading.
    float sum = 0;

    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            sum += image.getPixelAt (p.x + dx, p.y + dy).getPerceivedBrightness();

    return sum / 9.0f;
}

struct LedReading
{
    int brightest = -1;
    float brightness = 0, nextBrightest = 0;
};

LedReading readLeds (const juce::Image& screen, const TunerGeometry& geometry)
{
    LedReading r;

    for (int i = 0; i < TunerLedLayout::ledCount; ++i)
    {
        const float v = brightnessAround (screen, centre (geometry.leds[(size_t) i]));

        // One pass keeps the top two values: the old maximum moves down when a brighter LED
        // appears. Readings of 0.2, 0.9 and 0.5 end with 0.9 at index 1 and 0.5 as the next. On an
        // all-black screen brightest stays -1.
        if (v > r.brightness)
        {
            r.nextBrightest = r.brightness;
            r.brightness = v;
            r.brightest = i;
        }
        else
        {
            r.nextBrightest = juce::jmax (r.nextBrightest, v);
        }
    }

    return r;
}

/** The note picture on the screen, told by the best overlap of its light pixels with the
    glyphs of the twelve note pictures drawn at the same size; -1 when none overlaps well. */
int readNote (const juce::Image& screen, juce::Rectangle<float> area)
{
    // The whole-pixel box around the area. Drawing relative to its corner keeps the area's
    // fractional offset, so the glyph's edges fall on the same pixels as on the screen.
    const auto r = area.getSmallestIntegerContainer();
    int best = -1;
    double bestOverlap = 0;

    for (int index = 0; index < 12; ++index)
    {
        juce::Image drawn (juce::Image::ARGB, r.getWidth(), r.getHeight(), true);
        {
            juce::Graphics g (drawn);
            g.drawImage (loadTunerNoteImage (index), area.translated ((float) -r.getX(), (float) -r.getY()), juce::RectanglePlacement::stretchToFit);
        }

        int both = 0, either = 0;

        for (int y = 0; y < r.getHeight(); ++y)
            for (int x = 0; x < r.getWidth(); ++x)
            {
                const bool glyph = drawn.getPixelAt (x, y).getAlpha() > 128;
                const bool light = screen.getPixelAt (r.getX() + x, r.getY() + y).getPerceivedBrightness() > 0.5f;
                both += (glyph && light) ? 1 : 0;
                either += (glyph || light) ? 1 : 0;
            }

        // Shared pixels divided by the pixels in either shape, so both missing and extra light
        // lower the score. A glyph of 200 pixels with 190 of them lit and 20 lit outside it gives
        // 190 / 220, about 0.86.
        const double overlap = either > 0 ? (double) both / either : 0.0;

        if (overlap > bestOverlap)
        {
            bestOverlap = overlap;
            best = index;
        }
    }

    // The best of twelve poor matches is still poor, so an empty or covered area must give -1
    // instead of some note.
    return bestOverlap > 0.6 ? best : -1;
}

bool showsInTuneMark (const juce::Image& screen, const TunerGeometry& geometry)
{
    const auto c = screen.getPixelAt (centre (geometry.mark).x, centre (geometry.mark).y);
    // Asks for a clearly red pixel; white or grey light fails on green and blue.
    return c.getRed() > 160 && c.getGreen() < 110 && c.getBlue() < 110;
}

/** The program on its own JACK server with the input unmuted and the probe connected. */
struct TunerSession
{
    explicit TunerSession (const std::string& name, std::map<std::string, std::string> settings = {})
        : session (name)
    {
        // A failure in a constructor cannot end the test, so it is only recorded here. The tests
        // then stop at their own check of geometry, which is still null if no window was found.
        EXPECT_TRUE (start (settings));
    }

    bool start (std::map<std::string, std::string> settings)
    {
        if (! session.startDisplay() || ! session.startJack() || ! probe.open (session.getJackServerName(), 10000))
            return false;

        // These two entries replace whatever the caller passed under the same keys. The settings
        // are written before launch() so that they are in place when the program starts.
        settings["audioSetup"] = AppSession::jackSetupXml();
        settings["shouldMuteInput"] = "0";
        session.writeSettings (settings);
        return launch();
    }

    bool launch()
    {
        if (! session.startApp (session.getApp(), "app-" + std::to_string (++runs) + ".log"))
            return false;

        auto window = session.waitForWindow (mainTitle, 15000);

        if (! window)
            return false;

        geometry = std::make_unique<TunerGeometry> (window->bounds);

        if (! AppSession::waitUntil ([this]
                                     { return probe.hasPort (appClient + ":out_2"); },
                                     10000))
            return false;

        // The input mute follows the stored value once the message loop runs, before the first paint.
        return probe.connectTo (appClient) && session.waitForDrawnWindow (*window);
    }

    /** Clicks; the window handles the move and the clicks in order, and what they do is waited
        for on the screen (see clickAndWait). */
    void click (juce::Rectangle<float> r, int clicks = 1)
    {
        const auto p = centre (r);
        session.xdotool ({ "mousemove", std::to_string (p.x), std::to_string (p.y), "click", "--repeat", std::to_string (clicks), "--delay", "80", "1" });
    }

    static juce::Image areaOf (const juce::Image& screen, juce::Rectangle<float> r)
    {
        return screen.getClippedImage (r.getSmallestIntegerContainer()).createCopy();
    }

    static bool same (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    /** Clicks r and waits until the area `shows` looks other than before the click. */
    bool clickAndWait (juce::Rectangle<float> r, juce::Rectangle<float> shows, const std::string& name, int clicks = 1)
    {
        const auto before = areaOf (session.captureScreen(), shows);
        click (r, clicks);
        return session.waitForPicture ([&] (const juce::Image& screen)
                                       { return ! same (areaOf (screen, shows), before); },
                                       10000,
                                       name + "-unchanged")
            .has_value();
    }

    /** The tuner's reading once the same one shows on a few screens in a row (and, when given,
        is another than `other`); that screen, kept as <name>.png. */
    juce::Image waitForSettledReading (const std::string& name, int other = -1)
    {
        std::vector<std::pair<int, int>> readings;
        const auto shown = session.waitForPicture ([&] (const juce::Image& screen)
                                                   {
                                                       const auto leds = readLeds (screen, *geometry);
                                                       const bool clear = leds.brightness > leds.nextBrightest + 0.15f && leds.brightest != other;
                                                       readings.push_back ({ clear ? leds.brightest : -1, readNote (screen, geometry->note) });
                                                       const auto n = readings.size();
                                                       return clear && n >= 3 && readings[n - 1] == readings[n - 2] && readings[n - 2] == readings[n - 3]; },
                                                   10000,
                                                   name + "-not-settled");
        EXPECT_TRUE (shown) << name;
        return shown ? session.screenshot (name) : session.captureScreen();
    }

    void playTone (double hz, size_t frames = longTone)
    {
        probe.play (SignalAnalysis::sine (hz, rate, 0.3f, frames), frames);
    }

    /** Plays a tone for a second and a half and gives the output's RMS over its last half second. */
    double outputLevelWithTone (double hz)
    {
        // Of 72000 frames, only the last 24000 are measured, which leaves one second for the start
        // of the tone and any fading to pass. At 110 Hz that tail holds 55 whole cycles, so the
        // level does not depend on where it begins.
        const size_t frames = (size_t) (1.5 * rate), tail = (size_t) (0.5 * rate);
        playTone (hz, frames);
        EXPECT_TRUE (probe.waitUntilDone (10000));
        // Takes the louder channel: a muted result therefore needs both channels to be quiet,
        // while sound in one is enough to count as sound.
        return juce::jmax (SignalAnalysis::rms (probe.getRecording (0), frames - tail, tail), SignalAnalysis::rms (probe.getRecording (1), frames - tail, tail));
    }

    std::optional<StateChunk::State> storedState() const { return StateChunk::fromSettings (session.readSettings()); }

    /** With a tone playing, opens the tuner and takes a screenshot once it has settled. */
    juce::Image openTunerOn (double hz, const std::string& screenshotName)
    {
        playTone (hz);
        EXPECT_TRUE (clickAndWait (geometry->tunerButton, geometry->closeButton, "tuner-opened"));
        return waitForSettledReading (screenshotName);
    }

    // Declared before probe, so the probe is destroyed first, while the session still exists.
    AppSession session;
    JackProbe probe;
    std::unique_ptr<TunerGeometry> geometry;
    int runs = 0;
};
}

TEST (Tuner, SteadyToneShowsItsNoteAndDeviation)
{
    TunerSession t ("SteadyToneShowsItsNoteAndDeviation");
    ASSERT_TRUE (t.geometry);
    const auto& g = *t.geometry;

    const auto inTune = t.openTunerOn (110.0, "tuner-110Hz");
    ASSERT_TRUE (inTune.isValid());
    const auto leds = readLeds (inTune, g);

    EXPECT_EQ (readNote (inTune, g.note), 5); // "A"
    EXPECT_EQ (leds.brightest, 10);
    EXPECT_GT (leds.brightness, leds.nextBrightest + 0.15f);
    EXPECT_TRUE (showsInTuneMark (inTune, g));

    // Ten cents sharp is two LED steps of five cents right of the centre.
    t.playTone (110.0 * std::pow (2.0, 10.0 / 1200.0));
    const auto sharp = t.waitForSettledReading ("tuner-110Hz-10-cents-sharp", leds.brightest);
    const auto sharpLeds = readLeds (sharp, g);

    EXPECT_EQ (readNote (sharp, g.note), 5);
    EXPECT_EQ (sharpLeds.brightest, 12);
    EXPECT_GT (sharpLeds.brightness, sharpLeds.nextBrightest + 0.15f);
    EXPECT_FALSE (showsInTuneMark (sharp, g));

    EXPECT_EQ (t.session.terminateApp(), 0);
}

TEST (Tuner, MuteSilencesTheOutputOnlyWhileTheTunerIsOpen)
{
    TunerSession t ("MuteSilencesTheOutputOnlyWhileTheTunerIsOpen");
    ASSERT_TRUE (t.geometry);
    const auto& g = *t.geometry;

    // The tone comes out at about 0.01 RMS with the default settings; muted, the output is zero.
    constexpr double soundLevel = 0.003, silenceLevel = 1.0e-5;
    EXPECT_GT (t.outputLevelWithTone (110.0), soundLevel);

    ASSERT_TRUE (t.clickAndWait (g.tunerButton, g.closeButton, "tuner-opened"));
    ASSERT_TRUE (t.clickAndWait (g.muteButton, g.muteButton, "mute-switched"));
    t.session.screenshot ("tuner-muted");

    EXPECT_LT (t.outputLevelWithTone (110.0), silenceLevel);

    // Closed, the tuner no longer captures the input, so the mute no longer applies.
    ASSERT_TRUE (t.clickAndWait (g.closeButton, g.closeButton, "tuner-closed"));
    t.session.screenshot ("tuner-closed");
    EXPECT_GT (t.outputLevelWithTone (110.0), soundLevel);

    // Reopened, the switch still shows the stored mute, and it applies again.
    ASSERT_TRUE (t.clickAndWait (g.tunerButton, g.closeButton, "tuner-reopened"));
    EXPECT_LT (t.outputLevelWithTone (110.0), silenceLevel);
    t.session.screenshot ("tuner-reopened-muted");

    EXPECT_EQ (t.session.terminateApp(), 0);
    const auto state = t.storedState();
    ASSERT_TRUE (state);
    EXPECT_EQ (state->rootAttributes.at ("tunerMuteOn"), "1");
}

TEST (Tuner, TypedReferencePitchSurvivesARestart)
{
    TunerSession t ("TypedReferencePitchSurvivesARestart");
    ASSERT_TRUE (t.geometry);

    ASSERT_TRUE (t.clickAndWait (t.geometry->tunerButton, t.geometry->closeButton, "tuner-opened"));
    ASSERT_TRUE (t.clickAndWait (t.geometry->pitchValue, t.geometry->pitchValue, "pitch-editor-opened", 2));

    // The typed value is taken with Return; Ctrl+Q in the same xdotool run quits after it (the
    // window gets one run's keys in order), saving the state.
    t.session.xdotool ({ "key", "--delay", "60", "BackSpace", "BackSpace", "BackSpace", "4", "5", "2", "Return", "ctrl+q" });
    int code = -1;
    ASSERT_TRUE (t.session.getApp().waitForExit (15000, code));
    EXPECT_EQ (code, 0);
    auto state = t.storedState();
    ASSERT_TRUE (state);
    EXPECT_EQ (state->params.at ("Tuner-Pitch"), 452.0);

    // At A = 452 Hz, 113 Hz is an A in tune (at 440 Hz it would be 46 cents sharp).
    ASSERT_TRUE (t.launch());
    const auto& g = *t.geometry;
    const auto screen = t.openTunerOn (113.0, "restarted-at-452");
    const auto leds = readLeds (screen, g);
    EXPECT_EQ (readNote (screen, g.note), 5);
    EXPECT_EQ (leds.brightest, 10);
    EXPECT_TRUE (showsInTuneMark (screen, g));

    EXPECT_EQ (t.session.terminateApp(), 0);
    state = t.storedState();
    ASSERT_TRUE (state);
    EXPECT_EQ (state->params.at ("Tuner-Pitch"), 452.0);
}
