#include "AppSession.h"
#include "ScopedSmallDisk.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
const std::string mainTitle = "Torvane - Vexa";
const std::string errorTitle = "Error whilst saving";
constexpr int loadItem = 3;

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

/** Watches for the error box for a while; returns how many times one was seen appearing. Time
    itself: what is watched for is a box that does not come. */
int countAppearances (const AppSession& session, int forMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + forMs;
    int appearances = 0;
    bool showing = false;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        const bool now = session.countWindows (errorTitle) > 0;
        appearances += now && ! showing ? 1 : 0;
        showing = now;
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }

    return appearances;
}

/** Ctrl+Q to the main window, once it has the keyboard focus. */
void quitByKeys (const AppSession& session, const AppSession::Window& window)
{
    session.xdotool ({ "windowactivate", "--sync", std::to_string (window.id) });
    EXPECT_TRUE (session.waitForInputFocus (window, 5000)) << "the main window did not get the keyboard focus";
    session.xdotool ({ "key", "--clearmodifiers", "ctrl+q" });
}

/** Return to the error box, once it has the keyboard focus. */
void closeBox (const AppSession& session, const AppSession::Window& box)
{
    EXPECT_TRUE (session.waitForInputFocus (box, 5000)) << "the box did not get the keyboard focus";
    session.xdotool ({ "key", "Return" });
}
} // namespace

// Settings in a read-only folder: the quit does not drop the changes without a word. One box
// names the folder, and the program quits once it is closed; the old file is untouched.
TEST (SettingsNotSaved, AReadOnlyFolderIsToldOnceAtQuit)
{
    AppSession session ("ReadOnlyFolderIsToldOnceAtQuit");
    ScopedSmallDisk disk (256, session.getRoot().getChildFile ("home/.config"));

    if (! disk.isMounted())
        GTEST_SKIP() << "needs the right to mount a file system (root)";

    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startWindowManager()); // gives the window the keyboard focus

    session.writeSettings ({ { "windowX", "10" }, { "windowY", "20" } });
    const auto before = bytesOf (session.getSettingsFile());
    ASSERT_TRUE (disk.makeReadOnly());

    ASSERT_TRUE (session.startApp());
    const auto window = session.waitForWindow (mainTitle, 15000);
    ASSERT_TRUE (window);

    // Nothing is told before there is something to save.
    EXPECT_EQ (countAppearances (session, 4000), 0);

    quitByKeys (session, *window);
    const auto box = session.waitForWindow (errorTitle, 10000);
    ASSERT_TRUE (box);
    session.screenshot ("told-at-quit");

    // The program waits for the box to be read, and tells only once.
    EXPECT_TRUE (session.getApp().isRunning());
    EXPECT_EQ (session.countWindows (errorTitle), 1);

    closeBox (session, *box);
    int code = -1;
    ASSERT_TRUE (session.getApp().waitForExit (15000, code));
    EXPECT_EQ (code, 0);

    EXPECT_TRUE (bytesOf (session.getSettingsFile()) == before);
    EXPECT_EQ (disk.listNames (session.getSettingsFile().getParentDirectory()), juce::StringArray ("Torvane - Vexa.settings"));
}

// Settings on a full disk: the first failed save while the program runs is told at once, the
// retries after later changes are not, and the quit does not tell again.
TEST (SettingsNotSaved, AFullDiskIsToldOnceWhileRunning)
{
    AppSession session ("FullDiskIsToldOnceWhileRunning");
    ScopedSmallDisk disk (256, session.getRoot().getChildFile ("home/.config"));

    if (! disk.isMounted())
        GTEST_SKIP() << "needs the right to mount a file system (root)";

    ASSERT_TRUE (session.startDisplay());
    ASSERT_TRUE (session.startWindowManager());

    session.writeSettings ({ { "windowX", "10" }, { "windowY", "20" } });
    const auto before = bytesOf (session.getSettingsFile());

    const auto states = session.getRoot().getChildFile ("states");
    ASSERT_TRUE (states.createDirectory());
    const auto chunk = StateChunk::makeChunk ({ { "Amp-Gain", 1.2 } });
    const juce::File stateFiles[] = { states.getChildFile ("a.state"), states.getChildFile ("b.state") };

    for (const auto& f : stateFiles)
        ASSERT_TRUE (f.replaceWithData (chunk.data(), chunk.size()));

    ASSERT_TRUE (disk.fill());
    ASSERT_TRUE (session.startApp());
    const auto window = session.waitForWindow (mainTitle, 15000);
    ASSERT_TRUE (window);

    // Loading a state file changes a setting (the last state file); the delayed save fails.
    session.setChooserAnswer (stateFiles[0]);
    ASSERT_TRUE (session.chooseOptionsItem (loadItem));
    const auto box = session.waitForWindow (errorTitle, 15000);
    ASSERT_TRUE (box);
    session.screenshot ("told-while-running");
    closeBox (session, *box);
    ASSERT_TRUE (session.waitForNoWindow (errorTitle, 3000));

    // Another change, another failed save: not told again. The save comes 3 s after the change,
    // which comes when the program takes the chooser's answer.
    session.setChooserAnswer (stateFiles[1]);
    ASSERT_TRUE (session.chooseOptionsItem (loadItem));
    ASSERT_TRUE (session.waitForChooserAnswerTaken (2));
    EXPECT_EQ (countAppearances (session, 6000), 0);

    quitByKeys (session, *window);
    int code = -1;
    ASSERT_TRUE (session.getApp().waitForExit (15000, code));
    EXPECT_EQ (code, 0);

    EXPECT_TRUE (bytesOf (session.getSettingsFile()) == before);
    EXPECT_EQ (disk.listNames (session.getSettingsFile().getParentDirectory()), juce::StringArray ("Torvane - Vexa.settings"));
}

// A quit by signal (a session ending) does not wait for anyone to read a box: the program ends,
// and says what could not be saved where in its output.
TEST (SettingsNotSaved, AQuitBySignalEndsAndSaysItInTheLog)
{
    AppSession session ("QuitBySignalEndsAndSaysItInTheLog");
    ScopedSmallDisk disk (256, session.getRoot().getChildFile ("home/.config"));

    if (! disk.isMounted())
        GTEST_SKIP() << "needs the right to mount a file system (root)";

    ASSERT_TRUE (session.startDisplay());
    session.writeSettings ({ { "windowX", "10" }, { "windowY", "20" } });
    ASSERT_TRUE (disk.makeReadOnly());

    ASSERT_TRUE (session.startApp());
    ASSERT_TRUE (session.waitForWindow (mainTitle, 15000));
    EXPECT_EQ (session.terminateApp(), 0);

    const auto log = session.getOutputFolder().getChildFile ("app.log").loadFileAsString();
    EXPECT_TRUE (log.contains ("The settings could not be saved in the folder " + session.getSettingsFile().getParentDirectory().getFullPathName()))
        << log;
    EXPECT_TRUE (log.contains ("Read-only file system")) << log;
}
