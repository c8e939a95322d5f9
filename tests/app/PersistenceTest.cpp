/*
 * Runs the program twice in one session, with the settings file carrying window place, audio
 * device and state from the first run to the second. The first run gets its state from a file and
 * ends by SIGTERM, the second changes nothing and ends by the window's close request. The settings
 * are read after each end and must hold the same values.
 */
#include "AppSession.h"
#include "JackProbe.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

namespace
{
const std::string mainTitle = "Torvane - Vexa";

void writeChunkFile (const juce::File& file, const std::vector<uint8_t>& chunk)
{
    file.replaceWithData (chunk.data(), chunk.size());
}
}

TEST (Persistence, StateWindowAndDeviceSurviveTerminationAndWindowClose)
{
    AppSession session ("StateWindowAndDeviceSurviveTerminationAndWindowClose");
    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startJack());

    JackProbe probe;
    // Returns once the probe is on the server, so JACK is up before the program starts. The probe
    // plays nothing here; it only looks for the program's port.
    ASSERT_TRUE (probe.open (session.getJackServerName(), 10000));

    session.writeSettings ({ { "audioSetup", AppSession::jackSetupXml() } });

    const std::map<std::string, double> chosen { { "Amp-Gain", 0.9 }, { "Gate-Threshold", -30.0 }, { "Output-Volume", -3.0 }, { "Cab-On", 0.0 } };
    const auto stateFile = session.getRoot().getChildFile ("chosen.state");
    // The last three arguments come back below as uiWidth "1200", monoOn "0" and tunerMuteOn "1".
    writeChunkFile (stateFile, StateChunk::makeChunk (chosen, 1200, false, true));

    // First run: parameters set through the Options menu, window moved, then SIGTERM.
    ASSERT_TRUE (session.startApp());
    auto window = session.waitForWindow (mainTitle, 15000);
    ASSERT_TRUE (window);

    session.setChooserAnswer (stateFile);
    ASSERT_TRUE (session.chooseOptionsItem (3));
    // The load may still resize the window, so the move starts only after the answer is taken.
    ASSERT_TRUE (session.waitForChooserAnswerTaken (1));

    // Moved as a window manager would move it; a resize still pending from the load may put it
    // back once, so the move is repeated until it holds (each read waits for a settled place).
    for (int attempt = 0; attempt < 5 && window->bounds.getPosition() != juce::Point<int> (120, 140); ++attempt)
    {
        session.xdotool ({ "windowmove", "--sync", std::to_string (window->id), "120", "140" });
        window = session.waitForWindow (mainTitle, 2000);
        ASSERT_TRUE (window);
    }

    EXPECT_EQ (window->bounds.getPosition(), juce::Point<int> (120, 140));
    session.screenshot ("first-run");

    ASSERT_EQ (session.terminateApp(), 0);

    auto settings = session.readSettings();
    EXPECT_EQ (settings["windowX"], "120");
    EXPECT_EQ (settings["windowY"], "140");
    EXPECT_NE (settings["audioSetup"].find ("deviceType=\"JACK\""), std::string::npos) << settings["audioSetup"];
    EXPECT_EQ (settings["lastStateFile"], stateFile.getFullPathName().toStdString());

    auto state = session.readStoredState();
    ASSERT_TRUE (state);

    for (const auto& [id, value] : chosen)
        EXPECT_NEAR (state->params[id], value, 1e-6) << id;

    // The file named four parameters; the program is expected to store all eight, not just those
    // it was given.
    EXPECT_EQ (state->params.size(), 8u);
    EXPECT_EQ (state->rootAttributes["uiWidth"], "1200");
    EXPECT_EQ (state->rootAttributes["monoOn"], "0");
    EXPECT_EQ (state->rootAttributes["tunerMuteOn"], "1");

    // Second run: everything comes back; this time the window's close request ends the program.
    ASSERT_TRUE (session.startApp());
    window = session.waitForWindow (mainTitle, 15000);
    ASSERT_TRUE (window);
    EXPECT_EQ (window->bounds.getPosition(), juce::Point<int> (120, 140));

    // The port shows up only if the second run opened the JACK device from its stored setup, as
    // the test writes no settings between the runs.
    EXPECT_TRUE (AppSession::waitUntil ([&]
                                        { return probe.hasPort ("Torvane - Vexa:out_1"); },
                                        5000));
    session.screenshot ("second-run");

    ASSERT_TRUE (session.requestClose (*window));
    // Starts at -1 so that the check for 0 cannot pass on a value that was never filled in.
    int code = -1;
    ASSERT_TRUE (session.getApp().waitForExit (15000, code));
    EXPECT_EQ (code, 0);

    settings = session.readSettings();
    EXPECT_EQ (settings["windowX"], "120");
    EXPECT_EQ (settings["windowY"], "140");

    state = session.readStoredState();
    ASSERT_TRUE (state);

    for (const auto& [id, value] : chosen)
        EXPECT_NEAR (state->params[id], value, 1e-6) << id;

    EXPECT_EQ (state->rootAttributes["uiWidth"], "1200");
}
