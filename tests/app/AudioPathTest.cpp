#include "AppSession.h"
#include "JackProbe.h"
#include "KorvelAudioProcessor.h"
#include "SignalAnalysis.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
const std::string mainTitle = "Torvane - Vexa";
const std::string appClient = "Torvane - Vexa";
constexpr double toneHz = 220.0;
constexpr size_t recordFrames = 48000 * 3 / 2;
constexpr size_t tailLength = 16384;
constexpr size_t tailStart = recordFrames - tailLength;

struct AudioRun
{
    std::vector<float> played, left, right;
    std::optional<AppSession::Window> window;
    juce::Image screenshot;
};

/** Starts the program on a fresh JACK server with the given settings and plays a signal through it. */
void runThroughApp (AppSession& session, std::map<std::string, std::string> settings, const std::vector<float>& signal, AudioRun& run)
{
    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startJack());

    JackProbe probe;
    ASSERT_TRUE (probe.open (session.getJackServerName(), 10000));
    ASSERT_EQ (probe.getSampleRate(), 48000.0);

    settings["audioSetup"] = AppSession::jackSetupXml();
    session.writeSettings (settings);
    ASSERT_TRUE (session.startApp());

    run.window = session.waitForWindow (mainTitle, 15000);
    ASSERT_TRUE (run.window);

    for (int i = 0; i < 200 && ! probe.hasPort (appClient + ":out_2"); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

    ASSERT_TRUE (probe.connectTo (appClient));

    // The input mute follows the stored value once the message loop runs; the program is up by now.
    std::this_thread::sleep_for (std::chrono::milliseconds (400));

    run.played = signal;
    probe.play (signal, recordFrames);
    ASSERT_TRUE (probe.waitUntilDone (10000));
    run.left = probe.getRecording (0);
    run.right = probe.getRecording (1);
    run.screenshot = session.screenshot ("window");
    probe.close();

    EXPECT_EQ (session.terminateApp(), 0);
}

double harmonicRatio (const std::vector<float>& x)
{
    const double fundamental = SignalAnalysis::powerAt (x, tailStart, tailLength, toneHz, 48000.0);
    double harmonics = 0;

    for (int k = 2; k <= 6; ++k)
        harmonics += SignalAnalysis::powerAt (x, tailStart, tailLength, toneHz * k, 48000.0);

    return fundamental > 0 ? harmonics / fundamental : 0;
}
}

TEST (AudioPath, FirstStartMutesTheInputAndShowsTheStrip)
{
    AppSession session ("FirstStartMutesTheInputAndShowsTheStrip");
    AudioRun run;
    runThroughApp (session, {}, SignalAnalysis::sine (toneHz, 48000.0, 0.5f, recordFrames), run);

    if (HasFatalFailure())
        return;

    ASSERT_TRUE (run.screenshot.isValid());
    EXPECT_EQ (run.screenshot.getPixelAt (run.window->bounds.getX() + 2, run.window->bounds.getY() + 1).getARGB(), 0xfffafad2u);

    for (const auto* channel : { &run.left, &run.right })
    {
        EXPECT_LT (SignalAnalysis::rms (*channel, tailStart, tailLength), 1.0e-3);
        EXPECT_LT (SignalAnalysis::powerAt (*channel, tailStart, tailLength, toneHz, 48000.0), 1.0e-9);
    }

    EXPECT_EQ (session.readSettings().at ("shouldMuteInput"), "1");
}

TEST (AudioPath, UnmutedToneComesOutAmplifiedWithHarmonics)
{
    AppSession session ("UnmutedToneComesOutAmplifiedWithHarmonics");
    const auto state = StateChunk::encodeText (StateChunk::makeChunk ({ { "Amp-Gain", 1.0 } }));
    AudioRun run;
    runThroughApp (session, { { "shouldMuteInput", "0" }, { "filterState", state } }, SignalAnalysis::sine (toneHz, 48000.0, 0.3f, recordFrames), run);

    if (HasFatalFailure())
        return;

    // Unmuted, the strip shows nothing above the editor.
    EXPECT_NE (run.screenshot.getPixelAt (run.window->bounds.getX() + 2, run.window->bounds.getY() + 1).getARGB(), 0xfffafad2u);

    for (const auto* channel : { &run.left, &run.right })
    {
        EXPECT_GT (SignalAnalysis::rms (*channel, tailStart, tailLength), 0.01);
        EXPECT_GT (harmonicRatio (*channel), 1.0e-3);
    }

    EXPECT_EQ (session.readSettings().at ("shouldMuteInput"), "0");
}

TEST (AudioPath, BypassedInputComesOutDelayedByTheReportedLatency)
{
    AppSession session ("BypassedInputComesOutDelayedByTheReportedLatency");
    const auto state = StateChunk::encodeText (StateChunk::makeChunk ({ { "Bypass", 0.0 } }, 1000, false));
    AudioRun run;
    runThroughApp (session, { { "shouldMuteInput", "0" }, { "filterState", state } }, SignalAnalysis::sweep (80.0, 3000.0, 48000.0, 0.3f, recordFrames), run);

    if (HasFatalFailure())
        return;

    const int latency = KorvelAudioProcessor::latencyForSampleRate (48000.0);
    constexpr int period = 256;

    for (const auto* channel : { &run.left, &run.right })
    {
        const int lag = SignalAnalysis::bestLag (run.played, *channel, tailStart, tailLength, latency + 4 * period);
        EXPECT_GE (lag, latency);
        EXPECT_LE (lag, latency + period);
        EXPECT_LT (SignalAnalysis::maxDifference (run.played, *channel, tailStart, tailLength, lag), 1.0e-4) << "lag " << lag;
    }
}
