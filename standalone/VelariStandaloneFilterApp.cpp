/*
 * Runs the standalone application from start to quit: it opens the settings, builds the main
 * window on them and tries to store them before the process ends. The close button and the
 * system's quit request, which a signal also uses, both lead to quitOnceSettingsSaved, which
 * gathers the window's values, writes them and then quits. A failed write comes back through
 * onSaveFailed to tellSettingsNotSaved, and flags shared by these methods decide whether a message
 * is shown and whether the quit waits for it to close.
 */
#include "VelariStandaloneFilterApp.h"

#include "VelariSettingsManager.h"

namespace juce
{

VelariStandaloneFilterApp::VelariStandaloneFilterApp()
{
    // Set before initialise builds the window and its processor, so that code asking for the
    // wrapper type from then on finds the standalone one.
    PluginHostType::jucePlugInClientCurrentWrapperType = AudioProcessor::wrapperType_Standalone;
    appProperties.setStorageParameters (makeSettingsOptions (getApplicationName()));
    appProperties.onSaveFailed = [this] (const File& file, const String& reason)
    { tellSettingsNotSaved (file, reason); };
}

PropertiesFile::Options VelariStandaloneFilterApp::makeSettingsOptions (const String& applicationName)
{
    PropertiesFile::Options options;

    options.applicationName = applicationName;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = "Tarnwick Digital/Torvane - Vexa"; // unused: StandaloneSettingsFiles takes the folders from VexaPaths
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    return options;
}

const String VelariStandaloneFilterApp::getApplicationName()
{
    return "Torvane - Vexa";
}

const String VelariStandaloneFilterApp::getApplicationVersion()
{
    return "1.2.1";
}

void VelariStandaloneFilterApp::initialise (const String&)
{
    // Installed here, after the single-instance check: a second start never gets this far.
    quitSignals = std::make_unique<QuitSignalRelay> ([this]
                                                     {
                                                         // Set first, because systemRequestedQuit can run
                                                         // straight through to quitOnceSettingsSaved, which
                                                         // reads the flag to decide whether to wait for a
                                                         // message.
                                                         quitRequestedBySignal = true;
                                                         systemRequestedQuit(); });

    mainWindow.reset (createWindow());

    if (mainWindow != nullptr)
    {
        mainWindow->onQuitRequested = [this]
        { quitOnceSettingsSaved(); };

        // The native title bar comes without the border that the resizable window had put
        // around its content: the content keeps its own size instead of growing into it.
        auto* content = mainWindow->getContentComponent();
        const auto contentSize = content != nullptr ? content->getBounds() : Rectangle<int>();

        mainWindow->setUsingNativeTitleBar (true);

        if (content != nullptr && mainWindow->getContentComponent() == content)
            mainWindow->setContentComponentSize (contentSize.getWidth(), contentSize.getHeight());

        mainWindow->setVisible (true);
    }
}

VelariStandaloneFilterWindow* VelariStandaloneFilterApp::createWindow()
{
    // The first false leaves the settings with appProperties: the window only borrows the pointer,
    // so it has to go before they do.
    return new VelariStandaloneFilterWindow (getApplicationName(),
                                             LookAndFeel::getDefaultLookAndFeel().findColour (ResizableWindow::backgroundColourId),
                                             appProperties.getUserSettings(),
                                             false,
                                             {},
                                             nullptr,
                                             {},
                                             false);
}

void VelariStandaloneFilterApp::shutdown()
{
    // Nothing can be shown any more; quitOnceSettingsSaved has told what there was to tell.
    appProperties.onSaveFailed = nullptr;
    // The window's destructor still puts its position into the settings, so it has to run before
    // the save below.
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
    quitSignals = nullptr;
}

void VelariStandaloneFilterApp::anotherInstanceStarted (const String&)
{
}

void VelariStandaloneFilterApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    // Cancelled modal components need the message loop to finish closing, so the request is
    // repeated after 100 ms until none is left to cancel. The delayed call looks the application
    // up again and does nothing if it has gone.
    if (ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        Timer::callAfterDelay (100, []
                               {
                                   if (auto* app = JUCEApplicationBase::getInstance())
                                       app->systemRequestedQuit(); });
    }
    else
    {
        quitOnceSettingsSaved();
    }
}

void VelariStandaloneFilterApp::quitOnceSettingsSaved()
{
    if (mainWindow != nullptr)
        mainWindow->storeSettings();

    // A failure reaches tellSettingsNotSaved through onSaveFailed.
    appProperties.saveIfNeeded();

    if (auto* maker = VelariSettingsManager::getInstanceWithoutCreating())
        if (maker->getLastWriteResult().failed())
            tellSettingsNotSaved (maker->getSettingsFile(), maker->getLastWriteResult().getErrorMessage());

    // A quit asked for by a signal (a session ending) does not wait for anyone to read it.
    if (messageShowing && ! quitRequestedBySignal)
    {
        quitWhenMessageClosed = true;
        return;
    }

    quit();
}

String VelariStandaloneFilterApp::describeSettingsNotSaved (const File& file, const String& reason)
{
    // Only the text after the last colon and space of the reason is kept: "a: b: disk full"
    // becomes "disk full", and a reason without a colon and space is kept whole.
    return "The settings could not be saved in the folder " + file.getParentDirectory().getFullPathName()
           + " (file " + file.getFileName() + ": " + reason.fromLastOccurrenceOf (": ", false, false)
           + "). Changes not yet saved will be lost if it still cannot be written when the program quits.";
}

void VelariStandaloneFilterApp::tellSettingsNotSaved (const File& file, const String& reason)
{
    // Once per run, whichever write fails first; later retries fail silently.
    if (settingsFailureTold)
        return;

    settingsFailureTold = true;
    const auto text = describeSettingsNotSaved (file, reason);
    Logger::writeToLog (text);

    if (quitRequestedBySignal)
        return;

    // These two flags hand the quit over to the callback: while the box is open
    // quitOnceSettingsSaved holds back, and closing the box quits only if a quit was asked for
    // meanwhile.
    messageShowing = true;
    AlertWindow::showMessageBoxAsync (MessageBoxIconType::WarningIcon,
                                      "Error whilst saving",
                                      text,
                                      {},
                                      nullptr,
                                      ModalCallbackFunction::create ([this] (int)
                                                                     {
                                                                         messageShowing = false;

                                                                         if (quitWhenMessageClosed)
                                                                             quit(); }));
}

} // namespace juce
