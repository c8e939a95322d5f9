#include "AppSession.h"

#include "AppIsolation.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <fcntl.h>
#include <csignal>
#include <random>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace
{
void sleepMs (int ms) { std::this_thread::sleep_for (std::chrono::milliseconds (ms)); }

// JACK keeps its servers in a registry of eight slots in /dev/shm and frees a dead server's slot
// only for a server of the same name. The tests' servers all have new names, so servers that
// did not get to unregister (a killed test run) would fill it for good ("Too many servers
// already active"). While no JACK server runs and no process has the registry mapped (a JACK
// client that is already waiting for a server keeps it mapped, and would never see a server in a
// new one), it holds nothing alive, and the next server makes it afresh.
void clearStaleJackRegistry()
{
    const juce::String registry ("/dev/shm/jack-shm-registry");

    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        if (! entry.getFileName().containsOnly ("0123456789"))
            continue;

        if (entry.getChildFile ("comm").loadFileAsString().trim() == "jackd"
            || entry.getChildFile ("maps").loadFileAsString().contains (registry))
            return;
    }

    juce::File (registry).deleteFile();
}

int pickDisplayNumber()
{
    std::mt19937 rng ((unsigned) (getpid() * 7919 + std::chrono::steady_clock::now().time_since_epoch().count()));

    for (int attempt = 0; attempt < 200; ++attempt)
    {
        const int n = 140 + (int) (rng() % 400);

        if (! juce::File ("/tmp/.X11-unix/X" + juce::String (n)).exists() && ! juce::File ("/tmp/.X" + juce::String (n) + "-lock").exists())
            return n;
    }

    return -1;
}
}

AppSession::AppSession (const std::string& testName)
{
    root = juce::File::createTempFile ("vexa-app");
    root.createDirectory();
    home = root.getChildFile ("home");
    home.createDirectory();
    stubFolder = root.getChildFile ("stub-bin");
    stubFolder.createDirectory();
    chooserAnswer = root.getChildFile ("chooser-answer.txt");
    chooserAnswer.replaceWithText ("");

    outputFolder = juce::File (VEXA_BINARY_DIR).getChildFile ("test-output/app").getChildFile (testName);
    outputFolder.deleteRecursively();
    outputFolder.createDirectory();

    // A file chooser stand-in: the framework's native chooser on Linux runs zenity and reads the
    // chosen path from its output. Each call is logged beside the screenshots.
    const auto chooserLog = outputFolder.getChildFile ("chooser.log").getFullPathName();
    auto zenity = stubFolder.getChildFile ("zenity");
    zenity.replaceWithText ("#!/bin/sh\n"
                            "echo \"$@\" >> '"
                                + chooserLog + "'\n"
                                               "answer=$(cat '"
                                + chooserAnswer.getFullPathName() + "')\n"
                                                                    "[ -z \"$answer\" ] && exit 1\n"
                                                                    "echo \"$answer\"\n",
                            false,
                            false,
                            "\n");
    zenity.setExecutePermission (true);

    jackServerName = "vexa-test-" + std::to_string (getpid()) + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).toStdString();
}

AppSession::~AppSession()
{
    app.stop (5000);
    jack.stop (10000);
    windowManager.stop (3000);

    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));

    xvfb.stop (3000);

    // Keep the settings file and logs beside the screenshots for a reviewer.
    getSettingsFile().copyFileTo (outputFolder.getChildFile ("last.settings"));
    root.deleteRecursively();
}

juce::File AppSession::appExecutable()
{
    return juce::File (VEXA_APP_PATH);
}

TestProcess::Environment AppSession::displayEnvironment() const
{
    return TestProcess::environmentWith ({ { "DISPLAY", ":" + std::to_string (displayNumber) } });
}

bool AppSession::startDisplay (const std::string& screenSize)
{
    // Numbers well above the ones desktops and programs without a display (which try :0) use.
    // Two sessions may pick the same one at the same moment: the X server that loses exits, and
    // the one that wins names its process in the number's lock file, so each session knows
    // whether the server at its number is its own.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        displayNumber = pickDisplayNumber();

        if (displayNumber < 0)
            return false;

        const auto name = ":" + std::to_string (displayNumber);
        xvfb.start ({ "Xvfb", name, "-screen", "0", screenSize + "x24", "-nolisten", "tcp" },
                    TestProcess::environmentWith ({}),
                    outputFolder.getChildFile ("xvfb.log").getFullPathName().toStdString());

        const auto lockFile = juce::File ("/tmp/.X" + juce::String (displayNumber) + "-lock");
        const auto ours = [&]
        { return lockFile.loadFileAsString().trim().getIntValue() == xvfb.getPid(); };

        if (waitUntil ([&]
                       { return ! xvfb.isRunning() || ours(); },
                       10000)
            && xvfb.isRunning())
        {
            // This connection stands in for the window manager's: it holds the display open and
            // creates the protocol atoms that a desktop has before any program starts (the
            // framework only looks them up, so without them it would ignore close requests).
            waitUntil ([&]
                       { return ! xvfb.isRunning() || (display = XOpenDisplay (name.c_str())) != nullptr; },
                       10000);

            if (display != nullptr && ours())
            {
                auto* d = static_cast<Display*> (display);

                for (auto* atom : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING" })
                    XInternAtom (d, atom, False);

                XSync (d, False);
                return true;
            }

            if (display != nullptr)
                XCloseDisplay (static_cast<Display*> (display));

            display = nullptr;
        }

        xvfb.stop();
    }

    return false;
}

bool AppSession::startWindowManager()
{
    auto* d = static_cast<Display*> (display);

    if (d == nullptr)
        return false;

    const auto env = TestProcess::environmentWith ({ { "DISPLAY", ":" + std::to_string (displayNumber) },
                                                     { "HOME", home.getFullPathName().toStdString() },
                                                     { "XDG_CONFIG_HOME", "<unset>" } });

    if (! windowManager.start ({ "openbox", "--sm-disable" }, env, outputFolder.getChildFile ("openbox.log").getFullPathName().toStdString()))
        return false;

    // A window manager announces itself through a check window named on the root window.
    const auto check = XInternAtom (d, "_NET_SUPPORTING_WM_CHECK", False);

    for (int i = 0; i < 200 && windowManager.isRunning(); ++i)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;

        const bool found = XGetWindowProperty (d, DefaultRootWindow (d), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &remaining, &data) == Success
                           && items == 1;

        if (data != nullptr)
            XFree (data);

        if (found)
            return true;

        sleepMs (50);
    }

    return false;
}

bool AppSession::startJack()
{
    // A private /dev/shm starts empty; only a shared one can hold what killed runs left.
    if (AppIsolation::getMode() != AppIsolation::Mode::privateMounts)
        clearStaleJackRegistry();

    return jack.start ({ "jackd", "-n", jackServerName, "-d", "dummy", "-r", "48000", "-p", "256" },
                       TestProcess::environmentWith ({ { "JACK_NO_AUDIO_RESERVATION", "1" } }),
                       outputFolder.getChildFile ("jackd.log").getFullPathName().toStdString());
}

bool AppSession::isInstanceLockHeld()
{
    // The framework's single-instance lock: a record lock on a file named after the program.
    for (auto* folder : { "/var/tmp", "/tmp" })
    {
        const auto path = std::string (folder) + "/juceAppLock_Torvane - Vexa";
        const int fd = ::open (path.c_str(), O_RDWR);

        if (fd < 0)
            continue;

        struct flock probe
        {
        };
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        const bool held = fcntl (fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::close (fd);
        return held;
    }

    return false;
}

bool AppSession::startApp (TestProcess& process, const std::string& logName, bool waitForOtherInstance)
{
    // An instance that is still shutting down (or one started by hand) would turn this start into
    // a hand-over.
    for (int waited = 0; waitForOtherInstance && isInstanceLockHeld(); waited += 100)
    {
        if (waited > 15000)
        {
            ADD_FAILURE() << "another instance of the program holds the single-instance lock";
            return false;
        }

        sleepMs (100);
    }

    optionsButtonFocused = false;

    auto env = TestProcess::environmentWith ({
        { "HOME", home.getFullPathName().toStdString() },
        { "XDG_CONFIG_HOME", "<unset>" },
        { "XDG_CONFIG_DIRS", root.getChildFile ("xdg-common").getFullPathName().toStdString() },
        { "DISPLAY", ":" + std::to_string (displayNumber) },
        { "JACK_DEFAULT_SERVER", jackServerName },
        { "PATH", stubFolder.getFullPathName().toStdString() + ":/usr/local/bin:/usr/bin:/bin" },
    });

    return process.start ({ appExecutable().getFullPathName().toStdString() }, env, outputFolder.getChildFile (logName).getFullPathName().toStdString());
}

std::vector<AppSession::Window> AppSession::listWindows() const
{
    std::string out;

    // The whole tree: under a window manager the program's windows are children of its frames.
    if (TestProcess::run ({ "xwininfo", "-root", "-tree" }, displayEnvironment(), &out) != 0)
        return {};

    // e.g.      0x200008 "Torvane - Vexa": ("Torvane - Vexa" "Torvane - Vexa")  436x388+1+20  +585+410
    // (size, place in the parent, place on the screen)
    static const std::regex line (R"re(^\s+(0x[0-9a-f]+) "([^"]*)":.*?\s(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+))re");
    std::vector<Window> windows;
    std::istringstream lines (out);

    for (std::string l; std::getline (lines, l);)
    {
        std::smatch m;

        if (std::regex_search (l, m, line))
            windows.push_back ({ std::stoul (m[1].str(), nullptr, 16), m[2].str(), { std::stoi (m[5].str()), std::stoi (m[6].str()), std::stoi (m[3].str()), std::stoi (m[4].str()) } });
    }

    return windows;
}

int AppSession::countWindows (const std::string& name) const
{
    int n = 0;

    for (const auto& w : listWindows())
        n += (w.name == name) ? 1 : 0;

    return n;
}

std::optional<AppSession::Window> AppSession::describeIfViewable (const Window& window) const
{
    std::string out;

    if (TestProcess::run ({ "xwininfo", "-id", std::to_string (window.id) }, displayEnvironment(), &out) != 0)
        return std::nullopt;

    if (out.find ("Map State: IsViewable") == std::string::npos)
        return std::nullopt;

    auto field = [&out] (const std::string& name)
    {
        const auto pos = out.find (name);
        return pos == std::string::npos ? -1 : std::atoi (out.c_str() + pos + name.size());
    };

    auto result = window;
    result.bounds = { field ("Absolute upper-left X:"), field ("Absolute upper-left Y:"), field ("Width:"), field ("Height:") };
    return result;
}

std::optional<AppSession::Window> AppSession::waitForWindow (const std::string& name, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    std::optional<Window> last;
    int stableReads = 0;

    // A new window exists unmapped at a provisional place first, and its content may still be
    // sized just after it shows: only a shown window whose geometry holds over a few reads counts.
    do
    {
        std::optional<Window> found;

        for (const auto& w : listWindows())
            if (w.name == name)
                if (auto shown = describeIfViewable (w))
                    found = shown;

        if (found && last && found->id == last->id && found->bounds == last->bounds)
        {
            if (++stableReads >= 4)
                return found;
        }
        else
        {
            stableReads = 0;
        }

        last = found;
        sleepMs (40);
    } while (std::chrono::steady_clock::now() < deadline);

    return stableReads > 0 ? last : std::nullopt;
}

bool AppSession::waitForNoWindow (const std::string& name, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (countWindows (name) > 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        sleepMs (50);
    }

    return true;
}

juce::Image AppSession::captureScreen() const
{
    auto* d = static_cast<Display*> (display);

    if (d == nullptr)
        return {};

    const auto rootWindow = DefaultRootWindow (d);
    XWindowAttributes attributes {};

    if (XGetWindowAttributes (d, rootWindow, &attributes) == 0)
        return {};

    auto* x = XGetImage (d, rootWindow, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap);

    if (x == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);
    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < attributes.height; ++y)
            for (int px = 0; px < attributes.width; ++px)
            {
                const auto v = x->bits_per_pixel == 32 ? (unsigned long) reinterpret_cast<const uint32_t*> (x->data + y * x->bytes_per_line)[px]
                                                       : XGetPixel (x, px, y);
                pixels.setPixelColour (px, y, juce::Colour ((juce::uint8) ((v & x->red_mask) >> 16), (juce::uint8) ((v & x->green_mask) >> 8), (juce::uint8) (v & x->blue_mask)));
            }
    }

    XDestroyImage (x);
    return image;
}

juce::Image AppSession::screenshot (const std::string& name) const
{
    const auto image = captureScreen();
    const auto file = outputFolder.getChildFile (name + ".png");
    file.deleteFile();

    if (image.isValid())
    {
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    return image;
}

std::optional<juce::Image> AppSession::waitForPicture (const std::function<bool (const juce::Image&)>& isShown, int timeoutMs, const std::string& name) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    juce::Image last;

    do
    {
        last = captureScreen();

        if (last.isValid() && isShown (last))
            return last;

        sleepMs (30);
    } while (std::chrono::steady_clock::now() < deadline);

    screenshot (name);
    return std::nullopt;
}

std::optional<juce::Image> AppSession::waitForDrawnWindow (const Window& window, int timeoutMs) const
{
    // Before its first paint a window is one flat colour; the editor never is.
    return waitForPicture ([&window] (const juce::Image& screen)
                           {
                               const auto b = window.bounds.getIntersection (screen.getBounds());
                               const auto first = screen.getPixelAt (b.getX(), b.getY());
                               int differing = 0;

                               for (int y = 0; y < 16; ++y)
                                   for (int x = 0; x < 16; ++x)
                                       differing += screen.getPixelAt (b.getX() + b.getWidth() * x / 16, b.getY() + b.getHeight() * y / 16) != first ? 1 : 0;

                               return differing > 8; },
                           timeoutMs,
                           "window-not-drawn");
}

bool AppSession::waitForInputFocus (const Window& window, int timeoutMs) const
{
    auto* d = static_cast<Display*> (display);

    if (d == nullptr)
        return false;

    return waitUntil ([&]
                      {
                          ::Window focus = None;
                          int revert = 0;
                          XGetInputFocus (d, &focus, &revert);

                          // The focus may rest on a child of the named window (or the window
                          // on a child of the frame a window manager put round it).
                          for (int depth = 0; depth < 8 && focus != None && focus != PointerRoot; ++depth)
                          {
                              if (focus == (::Window) window.id)
                                  return true;

                              ::Window rootWindow = None, parent = None, *children = nullptr;
                              unsigned int count = 0;

                              if (XQueryTree (d, focus, &rootWindow, &parent, &children, &count) == 0)
                                  return false;

                              if (children != nullptr)
                                  XFree (children);

                              focus = parent;
                          }

                          return false; },
                      timeoutMs);
}

bool AppSession::waitUntil (const std::function<bool()>& condition, int timeoutMs, int pollMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        sleepMs (pollMs);
    }

    return true;
}

bool AppSession::requestClose (const Window& window) const
{
    auto* d = static_cast<Display*> (display);

    if (d == nullptr)
        return false;

    XEvent ev {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = (::Window) window.id;
    ev.xclient.message_type = XInternAtom (d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long) XInternAtom (d, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;

    const auto ok = XSendEvent (d, (::Window) window.id, False, NoEventMask, &ev) != 0;
    XSync (d, False);
    return ok;
}

bool AppSession::requestMaximized (const Window& window, bool maximized) const
{
    auto* d = static_cast<Display*> (display);

    if (d == nullptr)
        return false;

    XEvent ev {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = (::Window) window.id;
    ev.xclient.message_type = XInternAtom (d, "_NET_WM_STATE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = maximized ? 1 : 0; // add or remove
    ev.xclient.data.l[1] = (long) XInternAtom (d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    ev.xclient.data.l[2] = (long) XInternAtom (d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    ev.xclient.data.l[3] = 1; // from an application

    const auto ok = XSendEvent (d, DefaultRootWindow (d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev) != 0;
    XSync (d, False);
    return ok;
}

std::vector<std::string> AppSession::windowStates (const Window& window) const
{
    auto* d = static_cast<Display*> (display);
    std::vector<std::string> names;

    if (d == nullptr)
        return names;

    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;

    if (XGetWindowProperty (d, (::Window) window.id, XInternAtom (d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type, &format, &items, &remaining, &data) == Success
        && data != nullptr && format == 32)
    {
        for (unsigned long i = 0; i < items; ++i)
        {
            if (auto* name = XGetAtomName (d, reinterpret_cast<Atom*> (data)[i]))
            {
                names.emplace_back (name);
                XFree (name);
            }
        }
    }

    if (data != nullptr)
        XFree (data);

    return names;
}

juce::BorderSize<int> AppSession::frameExtents (const Window& window) const
{
    auto* d = static_cast<Display*> (display);
    juce::BorderSize<int> frame;

    if (d == nullptr)
        return frame;

    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;

    // left, right, top, bottom
    if (XGetWindowProperty (d, (::Window) window.id, XInternAtom (d, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL, &type, &format, &items, &remaining, &data) == Success
        && data != nullptr && format == 32 && items == 4)
    {
        const auto* v = reinterpret_cast<const long*> (data);
        frame = juce::BorderSize<int> ((int) v[2], (int) v[0], (int) v[3], (int) v[1]);
    }

    if (data != nullptr)
        XFree (data);

    return frame;
}

int AppSession::xdotool (const std::vector<std::string>& args) const
{
    std::vector<std::string> argv { "xdotool" };
    argv.insert (argv.end(), args.begin(), args.end());
    return TestProcess::run (argv, displayEnvironment());
}

bool AppSession::openOptionsMenu()
{
    const auto main = waitForWindow ("Torvane - Vexa", 10000);

    if (! main)
        return false;

    // The menu opens by the pointer and follows it once the pointer has been over it; a pointer
    // that left it later would take the keyboard's highlight away again. Kept off the screen's
    // edges, a menu opened from the screen's last pixel never lies under the pointer. (Input
    // that must arrive in order goes in one xdotool run: the X server orders one client's
    // requests, not those of clients that follow each other.)
    const std::vector<std::string> parkPointer { "mousemove", "1599", "1199" };

    // A box that has just closed (an error box, say) can leave the X keyboard focus nowhere: the
    // window gets it back before anything is typed.
    const auto focusWindow = [this, &main]
    {
        if (! waitForInputFocus (*main, 200))
            xdotool ({ "windowfocus", "--sync", std::to_string (main->id) });

        return waitForInputFocus (*main, 3000);
    };

    // After a menu closes, the framework gives keyboard focus back to the Options button, so
    // Return alone opens the menu again; not after another box took the X keyboard focus.
    bool open = false;

    if (optionsButtonFocused && waitForInputFocus (*main, 200))
    {
        auto keys = parkPointer;
        keys.insert (keys.end(), { "key", "Return" });
        xdotool (keys);
        open = waitForWindow ("menu", 1500).has_value();
        note ("Options menu by Return: " + std::string (open ? "open" : "not open"));
    }

    // A click on the editor's bare background puts the keyboard focus on the editor's first
    // control (the gain knob); Shift+Tab from there wraps round to the last control of the
    // window, the Options button (zero height under the native title bar), and Return opens its
    // menu. The keys go where the X keyboard focus is, and a click on a window without it only
    // brings it there: so the window has it first. The window handles its events in order, so
    // the keys need no pause after the click.
    for (int attempt = 0; attempt < 3 && ! open; ++attempt)
    {
        if (! focusWindow())
        {
            note ("Options menu: the window did not get the keyboard focus");
            continue;
        }

        const auto& b = main->bounds;
        const juce::Point<int> spot (b.getX() + b.getWidth() * 95 / 100, b.getY() + b.getHeight() * 3 / 4);
        std::vector<std::string> input { "mousemove", std::to_string (spot.x), std::to_string (spot.y), "click", "1" };
        input.insert (input.end(), parkPointer.begin(), parkPointer.end());
        input.insert (input.end(), { "key", "shift+Tab", "Return" });
        xdotool (input);
        open = waitForWindow ("menu", 5000).has_value();
        note ("Options menu by click and keys: " + std::string (open ? "open" : "not open"));
    }

    if (! open)
    {
        screenshot ("options-menu-not-reached-" + std::to_string (++menuFailures));
        return false;
    }

    optionsButtonFocused = true;
    return true;
}

bool AppSession::chooseOptionsItem (int item)
{
    if (! openOptionsMenu())
        return false;

    // The pointer rests off the menu (see openOptionsMenu), so the keys alone move the highlight.
    std::vector<std::string> keys { "key" };

    for (int i = 0; i < item; ++i)
        keys.push_back ("Down");

    keys.push_back ("Return");
    xdotool (keys);

    if (waitForNoWindow ("menu", 10000))
        return true;

    note ("Options menu item " + std::to_string (item) + " not taken");
    screenshot ("options-item-not-taken-" + std::to_string (++menuFailures));
    return false;
}

void AppSession::note (const std::string& text) const
{
    const auto ms = juce::Time::getMillisecondCounterHiRes() - startedMs;
    outputFolder.getChildFile ("session.log").appendText (juce::String (ms / 1000.0, 3) + " s: " + text + "\n");
}

void AppSession::setChooserAnswer (const juce::File& file) const
{
    chooserAnswer.replaceWithText (file == juce::File() ? "" : file.getFullPathName());
}

bool AppSession::waitForChooserAnswerTaken (int calls, int timeoutMs) const
{
    const auto log = outputFolder.getChildFile ("chooser.log");
    const int appPid = app.getPid();

    // The chooser's process stays listed, as a zombie, until the program collects it.
    const auto chooserListed = [appPid]
    {
        for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
        {
            if (! entry.getFileName().containsOnly ("0123456789"))
                continue;

            // "pid (comm) state ppid ..."
            const auto stat = entry.getChildFile ("stat").loadFileAsString();
            const auto afterName = stat.fromLastOccurrenceOf (")", false, false).trim();

            if (stat.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false) == "zenity"
                && afterName.fromFirstOccurrenceOf (" ", false, false).getIntValue() == appPid)
                return true;
        }

        return false;
    };

    return waitUntil ([&]
                      {
                          juce::StringArray lines;
                          lines.addLines (log.loadFileAsString().trimEnd());
                          lines.removeEmptyStrings();
                          return lines.size() >= calls && ! chooserListed(); },
                      timeoutMs);
}

juce::File AppSession::getSettingsFile() const
{
    return home.getChildFile (".config/Tarnwick Digital/Torvane - Vexa/Torvane - Vexa.settings");
}

std::map<std::string, std::string> AppSession::readSettings() const
{
    std::map<std::string, std::string> values;
    auto xml = juce::parseXML (getSettingsFile());

    if (xml == nullptr || xml->getTagName() != "PROPERTIES")
        return values;

    for (auto* v : xml->getChildWithTagNameIterator ("VALUE"))
    {
        auto* nested = v->getFirstChildElement();
        values[v->getStringAttribute ("name").toStdString()] = nested != nullptr
                                                                   ? nested->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString()
                                                                   : v->getStringAttribute ("val").toStdString();
    }

    return values;
}

std::optional<StateChunk::State> AppSession::readStoredState() const
{
    return StateChunk::fromSettings (readSettings());
}

void AppSession::writeSettings (const std::map<std::string, std::string>& values) const
{
    juce::XmlElement xml ("PROPERTIES");

    for (const auto& [key, value] : values)
    {
        auto* e = xml.createNewChildElement ("VALUE");
        e->setAttribute ("name", juce::String (key));
        e->setAttribute ("val", juce::String (value));
    }

    getSettingsFile().getParentDirectory().createDirectory();
    xml.writeTo (getSettingsFile());
}

void AppSession::writeRawSettings (const std::string& contents) const
{
    getSettingsFile().getParentDirectory().createDirectory();
    getSettingsFile().replaceWithData (contents.data(), contents.size());
}

std::string AppSession::jackSetupXml()
{
    return "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" audioInputDeviceName=\"system\" audioDeviceRate=\"48000\" audioDeviceBufferSize=\"256\"/>";
}

int AppSession::terminateApp (TestProcess& process, int signalNumber, int timeoutMs)
{
    process.sendSignal (signalNumber);
    int code = -1;

    if (! process.waitForExit (timeoutMs, code))
        return -1;

    return code;
}
