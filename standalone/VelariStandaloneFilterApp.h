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

    /** Stores and writes the settings, then quits; when they cannot be written and the user has
        not been told yet, says so in a message box first and quits once it is closed.
    */
    void quitOnceSettingsSaved();

protected:
    // Declared before mainWindow and so destroyed after it: the window holds a plain pointer to
    // these settings and writes to them in its destructor.
    StandaloneSettingsFiles appProperties;
    std::unique_ptr<VelariStandaloneFilterWindow> mainWindow;

private:
    /** Says once per run, in a message box (or the output when quitting by signal), that the
        settings could not be written to the file, and why.
    */
    void tellSettingsNotSaved (const File& file, const String& reason);
    static String describeSettingsNotSaved (const File& file, const String& reason);

    std::unique_ptr<QuitSignalRelay> quitSignals;
    bool settingsFailureTold = false, messageShowing = false, quitWhenMessageClosed = false;
    bool quitRequestedBySignal = false;
};

} // namespace juce
