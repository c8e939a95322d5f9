/*
 * Sends known signals through the running program over a JACK server and judges what comes back.
 * runThroughApp does the shared work: it starts the server, stores the settings, starts the
 * program, plays and records, then ends the program, leaving the recordings and a screenshot in an
 * AudioRun. The tests then check mute, amplification and bypass on both output channels. The
 * steady-tone checks look only at the tail of the recording, while the bypass check compares it
 * with the input stretch by stretch.
 */
#include "AppSession.h"
#include "JackProbe.h"
#include "KorvelAudioProcessor.h"
#include "../processor/KorvelAudioProcessorProbe.h"
#include "SignalAnalysis.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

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
    // The tone powers and the latency below are worked out for 48 kHz; at another rate they would
    // not fit the recording.
    ASSERT_EQ (probe.getSampleRate(), 48000.0);

    settings["audioSetup"] = AppSession::jackSetupXml();
    session.writeSettings (settings);
    ASSERT_TRUE (session.startApp());

    run.window = session.waitForWindow (mainTitle, 15000);
    ASSERT_TRUE (run.window);

    ASSERT_TRUE (AppSession::waitUntil ([&]
                                        { return probe.hasPort (appClient + ":out_2"); },
                                        10000));
    ASSERT_TRUE (probe.connectTo (appClient));

    // The input mute follows the stored value once the message loop runs, before the first paint.
    ASSERT_TRUE (session.waitForDrawnWindow (*run.window));

    run.played = signal;
    probe.play (signal, recordFrames);
    ASSERT_TRUE (probe.waitUntilDone (10000));
    run.left = probe.getRecording (0);
    run.right = probe.getRecording (1);

    // The recordings go beside the screenshot as raw 32-bit floats at 48 kHz, played then recorded.
    for (const auto& [name, data] : { std::make_pair ("played", &run.played), std::make_pair ("left", &run.left), std::make_pair ("right", &run.right) })
        session.getOutputFolder().getChildFile (juce::String (name) + ".f32").replaceWithData (data->data(), data->size() * sizeof (float));
    run.window = session.waitForWindow (mainTitle, 1000); // its settled place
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

    // Power at 440 to 1320 Hz over the power at 220 Hz. Without a fundamental the result is 0, so
    // a silent channel fails the check for harmonics instead of dividing by zero.
    return fundamental > 0 ? harmonics / fundamental : 0;
}
}

TEST (AudioPath, FirstStartMutesTheInputAndShowsTheStrip)
{
    AppSession session ("FirstStartMutesTheInputAndShowsTheStrip");
    AudioRun run;
    runThroughApp (session, {}, SignalAnalysis::sine (toneHz, 48000.0, 0.5f, recordFrames), run);

    // A failed ASSERT inside runThroughApp leaves that function only, so the test has to stop
    // itself here; run may have no window and no recordings.
    if (HasFatalFailure())
        return;

    ASSERT_TRUE (run.screenshot.isValid());
    EXPECT_EQ (run.screenshot.getPixelAt (run.window->bounds.getX() + 2, run.window->bounds.getY() + 1).getARGB(), 0xfffafad2u);

    for (const auto* channel : { &run.left, &run.right })
    {
        // The input's rms is about 0.35, so this limit asks for near silence. The next check looks
        // for the 220 Hz tone itself, which could still be present below this limit.
        EXPECT_LT (SignalAnalysis::rms (*channel, tailStart, tailLength), 1.0e-3);
        EXPECT_LT (SignalAnalysis::powerAt (*channel, tailStart, tailLength, toneHz, 48000.0), 1.0e-9);
    }

    EXPECT_EQ (session.readSettings().at ("shouldMuteInput"), "1");
}

TEST (AudioPath, UnmutedToneComesOutAmplifiedWithHarmonics)
{
    AppSession session ("UnmutedToneComesOutAmplifiedWithHarmonics");
    const auto state = StateChunk::encodeText (StateChunk::makeChunk ({ { "Amp-Gain", 1.3 } }));
    AudioRun run;
    runThroughApp (session, { { "shouldMuteInput", "0" }, { "filterState", state } }, SignalAnalysis::sine (toneHz, 48000.0, 0.3f, recordFrames), run);

    if (HasFatalFailure())
        return;

    // Unmuted, the strip shows nothing above the editor.
    EXPECT_NE (run.screenshot.getPixelAt (run.window->bounds.getX() + 2, run.window->bounds.getY() + 1).getARGB(), 0xfffafad2u);

    for (const auto* channel : { &run.left, &run.right })
    {
        EXPECT_GT (SignalAnalysis::rms (*channel, tailStart, tailLength), 0.01);
        EXPECT_GT (harmonicRatio (*channel), 1.0e-3) << "output rms " << SignalAnalysis::rms (*channel, tailStart, tailLength);
    }

    EXPECT_EQ (session.readSettings().at ("shouldMuteInput"), "0");
}

TEST (AudioPath, BypassedInputComesOutDelayedByTheReportedLatency)
{
    AppSession session ("BypassedInputComesOutDelayedByTheReportedLatency");
    const auto state = StateChunk::encodeText (StateChunk::makeChunk ({ { "Bypass", 0.0 } }, 1000, false));
    AudioRun run;
    // A sweep, because a steady 220 Hz tone repeats about every 218 frames and would match at
    // several lags.
    runThroughApp (session, { { "shouldMuteInput", "0" }, { "filterState", state } }, SignalAnalysis::sweep (80.0, 3000.0, 48000.0, 0.3f, recordFrames), run);

    if (HasFatalFailure())
        return;

    const int latency = KorvelAudioProcessorProbe::latencyForSampleRate (48000.0);
    constexpr int period = 256;

    // The dummy driver runs on a loaded machine: a stretch hit by a server-reported dropout may
    // slip, so the stretches are judged one by one: most of them must match exactly, all at one delay.
    constexpr size_t stretch = 2048;

    for (const auto* channel : { &run.left, &run.right })
    {
        int matching = 0, total = 0;
        std::map<int, int> lags;

        // Skips the first 8192 frames, then takes 31 whole stretches, the last starting at 69632,
        // so at least 16 have to match.
        for (size_t start = 8192; start + stretch <= recordFrames; start += stretch, ++total)
        {
            // Searches up to 1024 frames past the reported latency, wider than the 256 accepted
            // below, so that too long a delay is measured and reported, not just missed.
            const int lag = SignalAnalysis::bestLag (run.played, *channel, start, stretch, latency + 4 * period);

            if (SignalAnalysis::maxDifference (run.played, *channel, start, stretch, lag) < 1.0e-4)
            {
                ++matching;
                ++lags[lag];
            }
        }

        EXPECT_GT (matching * 2, total) << matching << " of " << total << " stretches match";
        // Fatal, because max_element over an empty map returns end(), which must not be
        // dereferenced.
        ASSERT_FALSE (lags.empty());

        const auto common = std::max_element (lags.begin(), lags.end(), [] (auto& a, auto& b)
                                              { return a.second < b.second; })
                                ->first;
        EXPECT_GE (common, latency);
        EXPECT_LE (common, latency + period);
        // The matching stretches all have to agree: with lags of {300: 20, 301: 1} the common
        // delay is 300, yet this fails because the map holds two entries.
        EXPECT_EQ (lags.size(), 1u) << "the delay changed between stretches";
    }
}
