#include "VelariStandaloneFilterWindow.h"

namespace juce
{

namespace
{
    constexpr float stripFraction = 0.04f;
    constexpr int noEditorStripHeight = 30;
    const char* const mutedText = "Input muted to avoid feedback";
    const char* const noDeviceText = "No audio device could be opened";
    constexpr int placementCheckIntervalMs = 20;
    constexpr int placementChecks = 250; // 5 s for the window manager to take the window
    constexpr int placementChecksOnceFramed = 50;
}

VelariStandaloneFilterWindow::VelariStandaloneFilterWindow (const String& title,
                                                            Colour backgroundColour,
                                                            PropertySet* settingsToUse,
                                                            bool takeOwnershipOfSettings,
                                                            const String& preferredDefaultDeviceName,
                                                            const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                                            const Array<PluginInOuts>& constrainToConfiguration,
                                                            bool autoOpenMidiDevices)
    : DocumentWindow (title, backgroundColour, DocumentWindow::minimiseButton | DocumentWindow::closeButton)
    , optionsButton ("Options")
{
    setTitleBarButtonsRequired (DocumentWindow::minimiseButton | DocumentWindow::closeButton, false);

    Component::addAndMakeVisible (optionsButton);
    optionsButton.addListener (this);
    optionsButton.setTriggeredOnMouseDown (true);

    pluginHolder = std::make_unique<VelariStandalonePluginHolder> (settingsToUse,
                                                                   takeOwnershipOfSettings,
                                                                   preferredDefaultDeviceName,
                                                                   preferredSetupOptions,
                                                                   constrainToConfiguration,
                                                                   autoOpenMidiDevices);

    setContentOwned (new MainContentComponent (*this), true);

    const auto* props = pluginHolder->settings.get();
    const int x = props != nullptr ? props->getIntValue ("windowX", -100) : -100;
    const int y = props != nullptr ? props->getIntValue ("windowY", -100) : -100;

    if (x != -100 && y != -100)
    {
        setBoundsConstrained ({ x, y, getWidth(), getHeight() });
        restoredPosition = getPosition();
        placementChecksLeft = placementChecks;
        startTimer (placementCheckIntervalMs);
    }
    else
    {
        centreWithSize (getWidth(), getHeight());
    }

    if (auto* processor = getAudioProcessor())
        if (auto* editor = processor->getActiveEditor())
            setResizable (editor->isResizable(), false);
}

VelariStandaloneFilterWindow::~VelariStandaloneFilterWindow()
{
    if (auto* props = pluginHolder->settings.get())
    {
        props->setValue ("windowX", getX());
        props->setValue ("windowY", getY());
    }

    pluginHolder->stopPlaying();
    clearContentComponent();
    pluginHolder = nullptr;
}

void VelariStandaloneFilterWindow::resetToDefaultState()
{
    pluginHolder->stopPlaying();
    clearContentComponent();
    pluginHolder->deletePlugin();

    if (auto* props = pluginHolder->settings.get())
        props->removeValue ("filterState");

    pluginHolder->createPlugin();
    setContentOwned (new MainContentComponent (*this), true);
    pluginHolder->startPlaying();
}

void VelariStandaloneFilterWindow::resized()
{
    DocumentWindow::resized();
    optionsButton.setBounds (8, 6, 60, jmax (0, getTitleBarHeight() - 8));
}

void VelariStandaloneFilterWindow::storeSettings()
{
    if (auto* props = pluginHolder->settings.get())
    {
        props->setValue ("windowX", getX());
        props->setValue ("windowY", getY());
    }

    pluginHolder->savePluginState();
    pluginHolder->storeSetupAndMute();
}

void VelariStandaloneFilterWindow::closeButtonPressed()
{
    pluginHolder->savePluginState();

    if (onQuitRequested)
        onQuitRequested();
    else
        JUCEApplicationBase::quit();
}

bool VelariStandaloneFilterWindow::keyPressed (const KeyPress& key)
{
    if (key != KeyPress ('q', ModifierKeys::commandModifier, 0))
        return DocumentWindow::keyPressed (key);

    if (auto* app = JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();

    return true;
}

void VelariStandaloneFilterWindow::timerCallback()
{
    const auto* peer = getPeer();
    const auto frame = peer != nullptr ? peer->getFrameSizeIfPresent() : ComponentPeer::OptionalBorderSize {};
    const bool frameKnown = frame && (frame->getLeftAndRight() > 0 || frame->getTopAndBottom() > 0);

    if (frameKnown)
    {
        // Now the framework subtracts the frame, so this puts the window itself where it was. The
        // frame size may be known before the window manager's own placement arrives, so the
        // place is watched a little longer.
        if (getPosition() != restoredPosition)
            setTopLeftPosition (restoredPosition);

        placementChecksLeft = jmin (placementChecksLeft, placementChecksOnceFramed);
    }

    if (--placementChecksLeft <= 0)
        stopTimer();
}

void VelariStandaloneFilterWindow::buttonClicked (Button*)
{
    PopupMenu m;
    m.addItem (1, "Audio Settings...");
    m.addSeparator();
    m.addItem (2, "Save current state...");
    m.addItem (3, "Load a saved state...");
    m.addSeparator();
    m.addItem (4, "Reset to default state");

    m.showMenuAsync (PopupMenu::Options(), ModalCallbackFunction::forComponent (menuCallback, this));
}

void VelariStandaloneFilterWindow::menuCallback (int result, VelariStandaloneFilterWindow* window)
{
    if (window == nullptr || result == 0)
        return;

    switch (result)
    {
        case 1:
            if (window->pluginHolder->onAudioSettingsRequested)
                window->pluginHolder->onAudioSettingsRequested();
            break;
        case 2:
            window->pluginHolder->askUserToSaveState();
            break;
        case 3:
            window->pluginHolder->askUserToLoadState();
            break;
        case 4:
            window->resetToDefaultState();
            break;
        default:
            break;
    }
}

//==============================================================================
VelariStandaloneFilterWindow::MainContentComponent::NotificationArea::NotificationArea (Button::Listener* settingsButtonListener)
    : notificationLabel ("notification", "Input muted to avoid feedback loop")
    , settingsButton ("Settings")
{
    setOpaque (false);

    notificationLabel.setColour (Label::textColourId, Colours::black);
    settingsButton.addListener (settingsButtonListener);

    // A mouse target only: kept out of the Tab order, so that Shift+Tab from the editor's first
    // control wraps straight round to the Options button whether the strip shows or not (the
    // same settings are in the Options menu).
    settingsButton.setWantsKeyboardFocus (false);

    addAndMakeVisible (notificationLabel);
    addAndMakeVisible (settingsButton);
}

void VelariStandaloneFilterWindow::MainContentComponent::NotificationArea::paint (Graphics& g)
{
    if (hasMessage())
        g.fillAll (Colour (backgroundColour));
}

void VelariStandaloneFilterWindow::MainContentComponent::NotificationArea::resized()
{
    const int margin = (int) (0.1f * (float) getHeight());
    int innerWidth = jmax (0, getWidth() - 2 * margin);
    const int innerHeight = jmax (0, getHeight() - 2 * margin);

    if (hasMessage())
    {
        const int buttonWidth = jmin (innerWidth, (int) (3.3f * (float) innerHeight));
        settingsButton.setBounds (margin + innerWidth - buttonWidth, margin, buttonWidth, innerHeight);
        innerWidth -= buttonWidth;
    }

    notificationLabel.setBounds (margin, margin, innerWidth, innerHeight);
    notificationLabel.setFont (Font (0.7f * (float) innerHeight));
}

//==============================================================================
int VelariStandaloneFilterWindow::MainContentComponent::stripHeightFor (const Component* editorComponent)
{
    if (editorComponent == nullptr)
        return noEditorStripHeight;

    return (int) (stripFraction * (float) editorComponent->getHeight());
}

VelariStandaloneFilterWindow::MainContentComponent::MainContentComponent (VelariStandaloneFilterWindow& filterWindow)
    : owner (filterWindow)
    , notification (this)
{
    auto* processor = owner.getAudioProcessor();

    if (processor != nullptr)
        editor.reset (processor->createEditorIfNeeded());

    shouldShowNotification = false;

    if (editor != nullptr)
    {
        editor->addComponentListener (this);
        componentMovedOrResized (*editor, false, true);
        addAndMakeVisible (editor.get());
    }

    addChildComponent (notification);

    owner.pluginHolder->getAudioDeviceMissingValue().addListener (this);
    notification.deviceMissing = (bool) owner.pluginHolder->getAudioDeviceMissingValue().getValue();

    if (owner.pluginHolder->getProcessorHasPotentialFeedbackLoop())
    {
        owner.pluginHolder->getMuteInputValue().addListener (this);
        shouldShowNotification = true;
        inputMutedChanged ((bool) owner.pluginHolder->getMuteInputValue().getValue());
    }
    else
    {
        inputMutedChanged (false);
    }
}

VelariStandaloneFilterWindow::MainContentComponent::~MainContentComponent()
{
    owner.pluginHolder->getMuteInputValue().removeListener (this);
    owner.pluginHolder->getAudioDeviceMissingValue().removeListener (this);

    if (editor != nullptr)
    {
        editor->removeComponentListener (this);

        if (auto* processor = owner.getAudioProcessor())
            processor->editorBeingDeleted (editor.get());

        editor = nullptr;
    }
}

Rectangle<int> VelariStandaloneFilterWindow::MainContentComponent::getSizeToContainEditor() const
{
    if (editor != nullptr)
        return getLocalArea (editor.get(), editor->getLocalBounds());

    return {};
}

void VelariStandaloneFilterWindow::MainContentComponent::inputMutedChanged (bool newInputMutedValue)
{
    shouldShowNotification = true;
    notification.setVisible (true);

    notification.inputMuted = newInputMutedValue;
    notification.notificationLabel.setText (notification.deviceMissing ? noDeviceText : (newInputMutedValue ? mutedText : ""), dontSendNotification);

    if (editor == nullptr)
        return;

    const int strip = notification.hasMessage() ? stripHeightFor (editor.get()) : 0;
    const auto size = getSizeToContainEditor();

    if (auto* constrainer = editor->getConstrainer())
    {
        const auto border = owner.getContentComponentBorder();
        const int extraWidth = border.getLeftAndRight();
        const int extraHeight = border.getTopAndBottom() + strip + getLookAndFeel().getDefaultMenuBarHeight() + 4;

        owner.setResizeLimits (jmax (10, constrainer->getMinimumWidth() + extraWidth),
                               jmax (10, constrainer->getMinimumHeight() + extraHeight),
                               constrainer->getMaximumWidth() + extraWidth,
                               constrainer->getMaximumHeight() + extraHeight);
    }

    setSize (size.getWidth(), size.getHeight() + strip);

    resized();
    notification.resized();
}

void VelariStandaloneFilterWindow::MainContentComponent::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    int top = 0;

    if (shouldShowNotification && notification.hasMessage())
    {
        top = jmin (height, stripHeightFor (editor.get()));
        notification.setBounds (0, 0, width, top);
    }
    else
    {
        // Unmuted, the strip has nothing to show: it keeps no area, so it neither covers nor
        // blocks the editor.
        notification.setBounds ({});
    }

    if (editor != nullptr && ! preventResizingEditor)
    {
        const Rectangle<int> area (0, top, width, height - top);
        const auto newPos = area.getTopLeft().toFloat().transformedBy (editor->getTransform().inverted());

        editor->setBoundsConstrained (editor->getLocalArea (this, area.toFloat()).withPosition (newPos).toNearestInt());
    }
}

void VelariStandaloneFilterWindow::MainContentComponent::valueChanged (Value&)
{
    auto& holder = *owner.pluginHolder;
    notification.deviceMissing = (bool) holder.getAudioDeviceMissingValue().getValue();
    inputMutedChanged (holder.getProcessorHasPotentialFeedbackLoop() && (bool) holder.getMuteInputValue().getValue());
}

void VelariStandaloneFilterWindow::MainContentComponent::buttonClicked (Button*)
{
    if (owner.pluginHolder->onAudioSettingsRequested)
        owner.pluginHolder->onAudioSettingsRequested();
}

void VelariStandaloneFilterWindow::MainContentComponent::componentMovedOrResized (Component&, bool, bool)
{
    // The editor changed its own size: wrap it without pushing bounds back into it.
    const ScopedValueSetter<bool> guard (preventResizingEditor, true);

    if (editor != nullptr)
    {
        const auto rect = getSizeToContainEditor();
        setSize (rect.getWidth(), rect.getHeight() + (notification.hasMessage() ? stripHeightFor (editor.get()) : 0));
    }
}

} // namespace juce
