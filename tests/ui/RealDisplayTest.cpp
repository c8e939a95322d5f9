#include <gtest/gtest.h>

#include "HorizontalFader.h"
#include "UiTestSupport.h"
#include "MainKnob.h"

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// What needs the real pointer and the real timers runs in a child process of this binary on a
// private Xvfb that the outer test starts and stops. The child tests skip unless that outer test
// started them.
namespace
{
constexpr const char* childMarker = "VEXA_KIT2_ON_DISPLAY";

bool displayInUse (int n)
{
    return juce::File ("/tmp/.X11-unix/X" + juce::String (n)).exists()
           || juce::File ("/tmp/.X" + juce::String (n) + "-lock").exists();
}

pid_t spawn (const std::vector<std::string>& args)
{
    std::vector<char*> argv;

    for (auto& a : args)
        argv.push_back (const_cast<char*> (a.c_str()));

    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t pid = -1;
    const int result = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    return result == 0 ? pid : -1;
}

// Pumps the message loop until the condition holds or the time is up.
template <typename Condition>
bool waitFor (Condition condition, int timeoutMs = 8000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (juce::Time::getMillisecondCounter() < end)
    {
        if (condition())
            return true;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return condition();
}

// Counts the pointer's real crossings, so a test knows when the framework delivered them.
template <typename Control>
struct Crossings : Control
{
    void mouseEnter (const juce::MouseEvent& e) override
    {
        Control::mouseEnter (e);
        ++enters;
    }

    void mouseExit (const juce::MouseEvent& e) override
    {
        Control::mouseExit (e);
        ++exits;
    }

    int enters = 0, exits = 0;
};

// A borderless top-level window holding one control and its bubble.
struct DesktopRig
{
    explicit DesktopRig (juce::Component& control)
    {
        window.setBounds (100, 100, 500, 300);
        window.addAndMakeVisible (control);
        window.addChildComponent (bubble);
        window.addToDesktop (0);
        window.setVisible (true);
        bubble.labelWidth = 60.0f;
        bubble.labelHeight = 20.0f;
        bubble.labelGap = 4.0f;
    }

    ~DesktopRig() { window.removeFromDesktop(); }

    // The pointer is moved through the server's test extension, like a real device.
    static void movePointerToScreen (juce::Point<int> p)
    {
        const pid_t tool = spawn ({ "xdotool", "mousemove", std::to_string (p.x), std::to_string (p.y) });
        int status = 0;

        if (tool > 0)
            waitpid (tool, &status, 0);
    }

    static void movePointerTo (juce::Component& c)
    {
        movePointerToScreen (c.localPointToGlobal (c.getLocalBounds().getCentre()));
    }

    // Moves the pointer onto the control until the framework reports the entry; a move made
    // before the new window is mapped produces no crossing, so it is repeated.
    template <typename Control>
    bool hoverOnto (Control& control)
    {
        for (int attempt = 0; attempt < 20 && control.enters == 0; ++attempt)
        {
            movePointerAway();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            movePointerTo (control);
            waitFor ([&]
                     { return control.enters > 0; },
                     500);
        }

        return control.enters > 0;
    }

    void movePointerAway()
    {
        movePointerToScreen (window.localPointToGlobal (juce::Point<int> (480, 290)));
    }

    juce::Component window;
    KorvelSliderValueLabel bubble;
};
}

TEST (RealDisplay, RealPointerAndTimersOnOwnXvfb)
{
    // Another process may take the same free number at the same moment: the server is ours only
    // when its lock file names our process.
    int display = 193;
    pid_t xvfb = -1;

    for (; display < 260 && xvfb <= 0; ++display)
    {
        if (displayInUse (display))
            continue;

        // -noreset keeps the atoms interned below alive after that client disconnects.
        const pid_t candidate = spawn ({ "Xvfb", ":" + std::to_string (display), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset" });

        if (candidate <= 0)
            continue;

        const auto socket = juce::File ("/tmp/.X11-unix/X" + juce::String (display));
        const auto lock = juce::File ("/tmp/.X" + juce::String (display) + "-lock");
        int status = 0;
        bool alive = true;

        for (int i = 0; i < 200 && alive && ! socket.exists(); ++i)
        {
            juce::Thread::sleep (50);
            alive = waitpid (candidate, &status, WNOHANG) == 0;
        }

        if (alive && socket.exists() && lock.loadFileAsString().trim().getIntValue() == (int) candidate)
        {
            xvfb = candidate;
            break;
        }

        if (alive)
        {
            kill (candidate, SIGTERM);
            waitpid (candidate, &status, 0);
        }
    }

    ASSERT_GT (xvfb, 0) << "could not start a private Xvfb";
    const auto name = ":" + std::to_string (display);

    std::string output;
    int exitCode = -1;

    {
        // A bare server without a window manager has not interned the window-manager atoms, and
        // the framework uses some of them on every new window without checking; intern them by
        // naming each as a root-window property.
        for (const char* atom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_STATE", "WM_CHANGE_STATE" })
        {
            const pid_t xprop = spawn ({ "xprop", "-display", name, "-root", "-f", atom, "8s", "-set", atom, "vexa" });
            int xpropStatus = 0;

            if (xprop > 0)
                waitpid (xprop, &xpropStatus, 0);
        }

        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        juce::ChildProcess child;
        juce::StringArray args { "/usr/bin/env", "DISPLAY=" + juce::String (name), juce::String (childMarker) + "=1", self, "--gtest_filter=OnRealDisplay.*" };

        if (child.start (args))
        {
            output = child.readAllProcessOutput().toStdString();
            child.waitForProcessToFinish (120000);
            exitCode = (int) child.getExitCode();
        }
    }

    kill (xvfb, SIGTERM);
    int status = 0;
    waitpid (xvfb, &status, 0);

    EXPECT_EQ (exitCode, 0) << output;
    EXPECT_NE (output.find ("[  PASSED  ] 2 tests"), std::string::npos) << output;
}

TEST (OnRealDisplay, FaderHoverPictureAndRealHoverTimer)
{
    if (std::getenv (childMarker) == nullptr)
        GTEST_SKIP() << "runs inside RealDisplay on its own Xvfb";

    const auto normal = juce::Colour (0xffd02020), hover = juce::Colour (0xff20d020);
    Crossings<HorizontalFader> fader;
    fader.handleImage = uitest::solidImage (normal);
    fader.hoverHandleImage = uitest::solidImage (hover);
    fader.setRange (-24.0, 12.0, 0.1);
    fader.setValue (0.0, juce::dontSendNotification);

    DesktopRig rig (fader);
    fader.setFloatBounds (50.0f, 100.0f, 400.0f, 40.0f);
    fader.valueLabel = &rig.bubble;
    ASSERT_TRUE (waitFor ([&]
                          { return rig.window.isShowing(); }));

    // The handle of 30 sits at 2/3 of the track for 0 dB on -24..12.
    const auto handleColour = [&fader]
    {
        const auto image = uitest::snapshot (fader);
        return image.getPixelAt (15 + (int) ((400.0f - 30.0f) * 2.0f / 3.0f), 20);
    };

    rig.movePointerAway();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_TRUE (uitest::near (handleColour(), normal));

    // The real pointer over the fader: hover picture at once, the bubble after the 1 s timer.
    ASSERT_TRUE (rig.hoverOnto (fader));
    EXPECT_TRUE (uitest::near (handleColour(), hover));
    ASSERT_TRUE (waitFor ([&]
                          { return rig.bubble.isVisible(); }));
    EXPECT_FALSE (fader.isTimerRunning());
    EXPECT_EQ (rig.bubble.text, "0.0");

    // Leaving with the real pointer hides it again and restores the plain picture.
    const int exitsBefore = fader.exits;
    rig.movePointerAway();
    ASSERT_TRUE (waitFor ([&]
                          { return fader.exits > exitsBefore; }));
    EXPECT_FALSE (rig.bubble.isVisible());
    EXPECT_TRUE (uitest::near (handleColour(), normal));
}

TEST (OnRealDisplay, OptionClickKeepsTheBubbleUntilTheRealHideTimer)
{
    if (std::getenv (childMarker) == nullptr)
        GTEST_SKIP() << "runs inside RealDisplay on its own Xvfb";

    Crossings<MainKnob> knob;
    knob.setNormalisableRange (juce::NormalisableRange<double> (0.0, 1.3, 0.01, 1.8));
    knob.setDoubleClickReturnValue (true, 0.0);
    knob.setValue (1.0, juce::dontSendNotification);

    DesktopRig rig (knob);
    knob.setFloatBounds (150.0f, 20.0f, 200.0f, 220.0f);
    knob.valueLabel = &rig.bubble;
    ASSERT_TRUE (waitFor ([&]
                          { return rig.window.isShowing(); }));

    ASSERT_TRUE (rig.hoverOnto (knob));

    const auto optionClick = uitest::mouseEvent (knob, uitest::mods (uitest::alt));
    knob.mouseDown (optionClick);
    knob.mouseUp (optionClick);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.0);
    EXPECT_TRUE (rig.bubble.isVisible());

    // The real exit leaves a kept bubble up; the real 2 s timer takes it down.
    const int exitsBefore = knob.exits;
    rig.movePointerAway();
    ASSERT_TRUE (waitFor ([&]
                          { return knob.exits > exitsBefore; }));
    EXPECT_TRUE (rig.bubble.keepVisible);

    if (rig.bubble.keepVisible) // still within the 2 s, as it must be right after the exit
    {
        EXPECT_TRUE (rig.bubble.isVisible());
    }

    EXPECT_TRUE (waitFor ([&]
                          { return ! rig.bubble.isVisible(); }));
    EXPECT_FALSE (rig.bubble.keepVisible);
    EXPECT_FALSE (rig.bubble.isTimerRunning());
}
