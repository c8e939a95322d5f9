/*
 * Runs the application from start to exit. Construction sets the settings options, initialise()
 * starts the signal relay and builds the window, and shutdown() takes them down in a fixed order.
 * Quit requests from signals meet in systemRequestedQuit(), which saves the plugin state and
 * closes modal windows before the message loop ends. The window borrows the user settings from
 * appProperties, so the settings must stay open until the window is gone.
 */
#include "VelariStandaloneFilterApp.h"

namespace juce
{

VelariStandaloneFilterApp::VelariStandaloneFilterApp()
{
    // Set before a window or processor exists, so code that asks PluginHostType during their
    // creation already sees the standalone wrapper.
    PluginHostType::jucePlugInClientCurrentWrapperType = AudioProcessor::wrapperType_Standalone;
    appProperties.setStorageParameters (makeSettingsOptions (getApplicationName()));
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
    // Changes are written 3 s after they are made; shutdown() saves whatever is still waiting
    // then.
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
    quitSignals = std::make_unique<QuitSignalRelay> ([]
                                                     {
                                                         // The instance is looked up when the signal is
                                                         // handled, not captured, and may be null by then.
                                                         if (auto* app = JUCEApplicationBase::getInstance())
                                                             app->systemRequestedQuit(); });

    mainWindow.reset (createWindow());

    if (mainWindow != nullptr)
    {
        // The native title bar comes without the border that the resizable window had put
        // around its content: the content keeps its own size instead of growing into it.
        auto* content = mainWindow->getContentComponent();
        const auto contentSize = content != nullptr ? content->getBounds() : Rectangle<int>();

        mainWindow->setUsingNativeTitleBar (true);

        // The size was taken before the title bar changed; it is only put back on the same content
        // component.
        if (content != nullptr && mainWindow->getContentComponent() == content)
            mainWindow->setContentComponentSize (contentSize.getWidth(), contentSize.getHeight());

        mainWindow->setVisible (true);
    }
}

VelariStandaloneFilterWindow* VelariStandaloneFilterApp::createWindow()
{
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
    // The window goes first because its destructor writes windowX and windowY into the settings.
    // Saving before that would miss them.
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

    // Cancelled modal components finish asynchronously, so the request is repeated after 100 ms,
    // and again until none is left. Quitting at once would destroy the window underneath them.
    // Each pass saves the plugin state again.
    if (ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        Timer::callAfterDelay (100, []
                               {
                                   if (auto* app = JUCEApplicationBase::getInstance())
                                       app->systemRequestedQuit(); });
    }
    else
    {
        quit();
    }
}

} // namespace juce
