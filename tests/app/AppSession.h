#pragma once

#include "StateChunk.h"
#include "TestProcess.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

/** One run of the application in isolation: its own HOME, its own X display, optionally its own
    JACK server, a stub file chooser, and an output folder for logs and screenshots.
*/
class AppSession
{
public:
    struct Window
    {
        unsigned long id = 0;
        std::string name;
        juce::Rectangle<int> bounds;
    };

    explicit AppSession (const std::string& testName);
    ~AppSession();

    /** Starts Xvfb on a free display number with a screen of the given size ("WxH"); false when
        it does not come up. */
    bool startDisplay (const std::string& screenSize = "1600x1200");

    /** Starts openbox on the display and waits until it manages windows. */
    bool startWindowManager();

    /** Starts a JACK server with the dummy driver under a unique name. */
    bool startJack();
    const std::string& getJackServerName() const { return jackServerName; }

    /** Stops the session's JACK server (as if it crashed or its user quit it). */
    void stopJack() { jack.stop (10000); }

    /** The JACK server name the application is told to use (one nobody runs, without startJack). */
    std::string appJackServerName() const { return jackServerName; }

    /** Starts the application; it shares the session's HOME, display and JACK server. */
    bool startApp (TestProcess& process, const std::string& logName = "app.log", bool waitForOtherInstance = true);

    /** True while some process holds the program's machine-wide single-instance lock. */
    static bool isInstanceLockHeld();
    bool startApp() { return startApp (app); }

    std::vector<Window> listWindows() const;
    std::optional<Window> waitForWindow (const std::string& name, int timeoutMs) const;
    bool waitForNoWindow (const std::string& name, int timeoutMs) const;
    int countWindows (const std::string& name) const;

    /** Writes the whole screen to <output>/<name>.png and returns it. */
    juce::Image screenshot (const std::string& name) const;

    /** The whole screen as it is now, read straight from the X server (nothing written). */
    juce::Image captureScreen() const;

    /** Captures the screen until isShown accepts it and returns that picture; after timeoutMs,
        writes the screen as it then is to <output>/<name>.png and returns none. */
    std::optional<juce::Image> waitForPicture (const std::function<bool (const juce::Image&)>& isShown,
                                               int timeoutMs,
                                               const std::string& name = "picture-not-shown") const;

    /** Waits until the window shows drawn content: its first paint, which comes after every
        message the program posted before its message loop started (the stored input mute's
        hand-over to the audio thread among them). */
    std::optional<juce::Image> waitForDrawnWindow (const Window& window, int timeoutMs = 10000) const;

    /** Waits until the X keyboard focus is in the window (or one of its children). */
    bool waitForInputFocus (const Window& window, int timeoutMs) const;

    /** Appends a line, with the time since the session began, to <output>/session.log. */
    void note (const std::string& text) const;

    /** Polls condition until it holds or timeoutMs have passed; true when it held. */
    static bool waitUntil (const std::function<bool()>& condition, int timeoutMs, int pollMs = 20);

    /** Sends the window manager's close request (WM_DELETE_WINDOW) to a window. */
    bool requestClose (const Window& window) const;

    /** Asks the window manager to maximize a window both ways, or to restore it (_NET_WM_STATE). */
    bool requestMaximized (const Window& window, bool maximized) const;

    /** The names of the states the window manager keeps for a window (_NET_WM_STATE). */
    std::vector<std::string> windowStates (const Window& window) const;

    /** The window manager's frame around a window (_NET_FRAME_EXTENTS); empty without one. */
    juce::BorderSize<int> frameExtents (const Window& window) const;

    int windowManagerPid() const { return windowManager.getPid(); }

    /** Runs xdotool on the session's display. */
    int xdotool (const std::vector<std::string>& args) const;

    /** Reaches the Options menu by keyboard and leaves it open. */
    bool openOptionsMenu();

    /** Reaches the Options menu by keyboard and picks an item (1-based among its four items). */
    bool chooseOptionsItem (int item);

    /** What the stub file chooser answers next (an empty path means cancel). */
    void setChooserAnswer (const juce::File& file) const;

    /** Waits until the stub file chooser has been started `calls` times in all and the program
        has taken its last answer: the framework collects the ended chooser just before it hands
        the answer over, on the message thread, so whatever the test does next comes after. */
    bool waitForChooserAnswerTaken (int calls, int timeoutMs = 10000) const;

    juce::File getSettingsFile() const;
    std::map<std::string, std::string> readSettings() const;

    /** The processor state stored under "filterState", decoded; none when absent or malformed. */
    std::optional<StateChunk::State> readStoredState() const;
    void writeSettings (const std::map<std::string, std::string>& values) const;
    void writeRawSettings (const std::string& contents) const;

    /** The device setup that names the session's JACK server's "system" client. */
    static std::string jackSetupXml();

    /** SIGTERM and wait; returns the exit code, or -1 when the process did not end in time. */
    int terminateApp (TestProcess& process, int signalNumber = SIGTERM, int timeoutMs = 15000);
    int terminateApp() { return terminateApp (app); }

    juce::File getRoot() const { return root; }
    juce::File getOutputFolder() const { return outputFolder; }
    TestProcess& getApp() { return app; }

    static juce::File appExecutable();

private:
    TestProcess::Environment displayEnvironment() const;
    std::optional<Window> describeIfViewable (const Window& window) const;

    juce::File root, home, outputFolder, stubFolder, chooserAnswer;
    int displayNumber = -1;
    bool optionsButtonFocused = false;
    void* display = nullptr; // the X connection kept open for the session
    int menuFailures = 0;
    double startedMs = juce::Time::getMillisecondCounterHiRes();
    std::string jackServerName;
    TestProcess xvfb, windowManager, jack, app;
};
