#include "AppSession.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
const std::string mainTitle = "Torvane - Vexa";

/** The window's place once it is shown and has stopped moving. */
std::optional<juce::Point<int>> settledPosition (const AppSession& session)
{
    if (! session.waitForWindow (mainTitle, 15000))
        return std::nullopt;

    // A late correction of the place would come within a moment of showing: time itself is what
    // is tested here, so this pause stays.
    std::this_thread::sleep_for (std::chrono::milliseconds (700));

    if (auto window = session.waitForWindow (mainTitle, 3000))
        return window->bounds.getPosition();

    return std::nullopt;
}

juce::Point<int> storedPosition (const AppSession& session)
{
    auto settings = session.readSettings();
    return { std::atoi (settings["windowX"].c_str()), std::atoi (settings["windowY"].c_str()) };
}
}

// Under a window manager the frame (title bar, border) lies around the window: what is stored is
// where the window itself is shown, and the next start shows it there again, not one frame lower.
TEST (WindowPlacement, RestartsUnderAWindowManagerKeepThePositionToThePixel)
{
    AppSession session ("RestartsUnderAWindowManagerKeepThePositionToThePixel");
    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startWindowManager());

    session.writeSettings ({ { "windowX", "101" }, { "windowY", "140" } });
    const juce::Point<int> expected (101, 140);

    for (int run = 1; run <= 3; ++run)
    {
        SCOPED_TRACE ("run " + std::to_string (run));
        ASSERT_TRUE (session.startApp (session.getApp(), "run-" + std::to_string (run) + ".log"));

        const auto shown = settledPosition (session);
        ASSERT_TRUE (shown);
        EXPECT_EQ (*shown, expected);
        session.screenshot ("run-" + std::to_string (run));

        ASSERT_EQ (session.terminateApp(), 0);
        EXPECT_EQ (storedPosition (session), expected);
    }
}
