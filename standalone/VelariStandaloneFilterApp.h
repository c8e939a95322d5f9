/*
 * Declares the application object that ties the signal relay, the settings and the main window
 * together. The window is made through a virtual factory, so a subclass can supply its own.
 */
#pragma once

#include "QuitSignalRelay.h"
#include "StandaloneSettingsFiles.h"
#include "VelariStandaloneFilterWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** The application object: one instance, one main window, the standalone settings. */
class VelariStandaloneFilterApp : public JUCEApplication
{
public:
    VelariStandaloneFilterApp();

    const String getApplicationName() override;
    const String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise (const String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const String& commandLine) override;
    void systemRequestedQuit() override;

    virtual VelariStandaloneFilterWindow* createWindow();

    /** The options of the standalone settings file. */
    static PropertiesFile::Options makeSettingsOptions (const String& applicationName);

protected:
    // Declared before mainWindow and so destroyed after it: the window holds a plain pointer to
    // these settings and writes to them in its destructor.
    StandaloneSettingsFiles appProperties;
    std::unique_ptr<VelariStandaloneFilterWindow> mainWindow;

private:
    std::unique_ptr<QuitSignalRelay> quitSignals;
};

} // namespace juce
