#include "AppSession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <random>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace
{
void sleepMs (int ms) { std::this_thread::sleep_for (std::chrono::milliseconds (ms)); }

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

    // A file chooser stand-in: the framework's native chooser on Linux runs zenity and reads the
    // chosen path from its output.
    auto zenity = stubFolder.getChildFile ("zenity");
    zenity.replaceWithText ("#!/bin/sh\nanswer=$(cat '" + chooserAnswer.getFullPathName() + "')\n"
                                                                                            "[ -z \"$answer\" ] && exit 1\necho \"$answer\"\n");
    zenity.setExecutePermission (true);

    outputFolder = juce::File (VEXA_BINARY_DIR).getChildFile ("test-output/app").getChildFile (testName);
    outputFolder.deleteRecursively();
    outputFolder.createDirectory();

    jackServerName = "vexa-test-" + std::to_string (getpid()) + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).toStdString();
}

AppSession::~AppSession()
{
    app.stop (5000);
    jack.stop (3000);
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

bool AppSession::startDisplay()
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        displayNumber = pickDisplayNumber();

        if (displayNumber < 0)
            return false;

        xvfb.start ({ "Xvfb", ":" + std::to_string (displayNumber), "-screen", "0", "1600x1200x24", "-nolisten", "tcp" },
                    TestProcess::environmentWith ({}),
                    outputFolder.getChildFile ("xvfb.log").getFullPathName().toStdString());

        for (int i = 0; i < 100 && xvfb.isRunning(); ++i)
        {
            if (TestProcess::run ({ "xwininfo", "-root" }, displayEnvironment()) == 0)
                return true;

            sleepMs (50);
        }

        xvfb.stop();
    }

    return false;
}

bool AppSession::startJack()
{
    return jack.start ({ "jackd", "-n", jackServerName, "-d", "dummy", "-r", "48000", "-p", "256" },
                       TestProcess::environmentWith ({ { "JACK_NO_AUDIO_RESERVATION", "1" } }),
                       outputFolder.getChildFile ("jackd.log").getFullPathName().toStdString());
}

bool AppSession::startApp (TestProcess& process, const std::string& logName)
{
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

    if (TestProcess::run ({ "xwininfo", "-root", "-children" }, displayEnvironment(), &out) != 0)
        return {};

    // e.g.      0x200008 "Torvane - Vexa": ("Torvane - Vexa" "Torvane - Vexa")  436x388+585+410  +585+410
    static const std::regex line (R"re(^\s+(0x[0-9a-f]+) "([^"]*)":.*?\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s)re");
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

std::optional<AppSession::Window> AppSession::waitForWindow (const std::string& name, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    do
    {
        for (const auto& w : listWindows())
            if (w.name == name)
                return w;

        sleepMs (50);
    } while (std::chrono::steady_clock::now() < deadline);

    return std::nullopt;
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

juce::Image AppSession::screenshot (const std::string& name) const
{
    const auto file = outputFolder.getChildFile (name + ".png");
    TestProcess::run ({ "import", "-window", "root", file.getFullPathName().toStdString() }, displayEnvironment());
    return juce::ImageFileFormat::loadFrom (file);
}

bool AppSession::requestClose (const Window& window) const
{
    auto* display = XOpenDisplay ((":" + std::to_string (displayNumber)).c_str());

    if (display == nullptr)
        return false;

    XEvent ev {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = (::Window) window.id;
    ev.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;

    const auto ok = XSendEvent (display, (::Window) window.id, False, NoEventMask, &ev) != 0;
    XFlush (display);
    XCloseDisplay (display);
    return ok;
}

int AppSession::xdotool (const std::vector<std::string>& args) const
{
    std::vector<std::string> argv { "xdotool" };
    argv.insert (argv.end(), args.begin(), args.end());
    return TestProcess::run (argv, displayEnvironment());
}

bool AppSession::chooseOptionsItem (int item)
{
    const auto main = waitForWindow ("Torvane - Vexa", 5000);

    if (! main)
        return false;

    // A click on an empty spot of the window gives it keyboard focus; Tab then lands on the
    // Options button (zero height under the native title bar) and Return opens its menu.
    const auto spot = main->bounds.getBottomRight() - juce::Point<int> (4, 4);
    xdotool ({ "mousemove", std::to_string (spot.x), std::to_string (spot.y), "click", "1" });
    sleepMs (150);
    xdotool ({ "key", "Tab" });
    sleepMs (100);
    xdotool ({ "key", "Return" });

    if (! waitForWindow ("menu", 3000))
        return false;

    for (int i = 0; i < item; ++i)
    {
        xdotool ({ "key", "Down" });
        sleepMs (60);
    }

    xdotool ({ "key", "Return" });
    return waitForNoWindow ("menu", 3000);
}

void AppSession::setChooserAnswer (const juce::File& file) const
{
    chooserAnswer.replaceWithText (file == juce::File() ? "" : file.getFullPathName());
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
    getSettingsFile().replaceWithText (juce::String (contents));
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
