/*
 * Builds the main window around the processor's editor and keeps editor, notification strip,
 * window size and screen position in step. Sizes travel both ways: a change in the editor makes
 * the content wrap it and the window follow, while a change in the window makes the content lay
 * the editor out inside. The flags preventResizingEditor and layingOutEditor stop one direction
 * from setting off the other. When the window manager holds the size, only the inward direction is
 * used. A timer started by the constructor corrects the position once the native frame is known.
 * The plugin holder has to exist before the content and outlive it, because the content uses it in
 * both its constructor and its destructor.
 */
#include "VelariStandaloneFilterWindow.h"

#include "WindowFit.h"
#include "WindowManagerState.h"

namespace juce
{

namespace
{
    constexpr int noEditorStripHeight = 30;
    const char* const mutedText = "Input muted to avoid feedback";
    const char* const noDeviceText = "No audio device could be opened";
    constexpr int placementCheckIntervalMs = 20;
    constexpr int placementChecks = 250; // 5 s for the window manager to take the window
    // At 20 ms a check this leaves about one more second after the frame is first seen.
    constexpr int placementChecksOnceFramed = 50;
    constexpr uint32 declinedWrapWindowMs = 500;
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

    // The button is a child of the window itself, beside the content, so replacing the content in
    // resetToDefaultState leaves it in place.
    Component::addAndMakeVisible (optionsButton);
    optionsButton.addListener (this);
    optionsButton.setTriggeredOnMouseDown (true);

    pluginHolder = std::make_unique<VelariStandalonePluginHolder> (settingsToUse,
                                                                   takeOwnershipOfSettings,
                                                                   preferredDefaultDeviceName,
                                                                   preferredSetupOptions,
                                                                   constrainToConfiguration,
                                                                   autoOpenMidiDevices);

    // The content's constructor reads the holder, so the holder is made first. The content arrives
    // already sized to its editor, and true makes the window take that size.
    setContentOwned (new MainContentComponent (*this), true);

    const auto* props = pluginHolder->settings.get();
    // -100 stands for "nothing stored". One such coordinate is enough to centre the window: x =
    // -100 with y = 40 is treated as no stored place.
    const int x = props != nullptr ? props->getIntValue ("windowX", -100) : -100;
    const int y = props != nullptr ? props->getIntValue ("windowY", -100) : -100;

    if (x != -100 && y != -100)
    {
        setBoundsConstrained ({ x, y, getWidth(), getHeight() });
        // Read back instead of copying x and y, because the constrainer may have moved the bounds;
        // the timer then aims for a place the window can really have.
        restoredPosition = getPosition();
        hasRestoredPosition = true;
    }
    else
    {
        centreWithSize (getWidth(), getHeight());
    }

    // Also without a stored place: the window is fitted into the screen once its frame is known.
    placementChecksLeft = placementChecks;
    startTimer (placementCheckIntervalMs);

    if (auto* processor = getAudioProcessor())
        if (auto* editor = processor->getActiveEditor())
            setResizable (editor->isResizable(), false);
}

VelariStandaloneFilterWindow::~VelariStandaloneFilterWindow()
{
    // Stored first, while the holder and its settings still exist.
    if (auto* props = pluginHolder->settings.get())
    {
        props->setValue ("windowX", getX());
        props->setValue ("windowY", getY());
    }

    pluginHolder->stopPlaying();
    // The content's destructor removes its listeners from the holder and tells the processor that
    // its editor is going, so it has to run while both are alive.
    clearContentComponent();
    pluginHolder = nullptr;
}

void VelariStandaloneFilterWindow::resetToDefaultState()
{
    // The order matters: playing stops before the processor goes, and the content with its editor
    // is destroyed before deletePlugin. The state is removed before createPlugin, so the new
    // processor is not made with the old state still stored. A new content is needed because the
    // editor belongs to one processor.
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
    // Under a native title bar the title bar height is 0, so jmax gives the button no height and
    // it cannot be seen or clicked; with a drawn bar of 26 it is 18 high.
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

    // The application sets this callback to settle the settings before it quits; without one there
    // is nothing to wait for.
    if (onQuitRequested)
        onQuitRequested();
    else
        JUCEApplicationBase::quit();
}

bool VelariStandaloneFilterWindow::keyPressed (const KeyPress& key)
{
    // Other keys go on to the base class. The shortcut returns true even without an application
    // object, so it is never passed further.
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
    // A frame reported with no thickness on any side counts as not yet known, so the timer goes on
    // looking until its checks run out.
    const bool frameKnown = frame && (frame->getLeftAndRight() > 0 || frame->getTopAndBottom() > 0);

    if (frameKnown)
    {
        // Now the framework subtracts the frame, so this puts the window itself where it was. The
        // frame size may be known before the window manager's own placement arrives, so the
        // place is watched a little longer.
        if (hasRestoredPosition && getPosition() != restoredPosition)
            setTopLeftPosition (restoredPosition);

        if (! fittedWithFrame)
        {
            // Fitting happens once from here. If it moves the window, keepInsideUserArea also
            // replaces restoredPosition, so later ticks do not pull the window back out.
            fittedWithFrame = true;
            keepInsideUserArea();
        }

        // With a restored position, 240 checks left become 50 and then count down as usual, since
        // jmin never raises the count. Without one there is nothing to watch, and 0 stops the
        // timer in this same tick.
        placementChecksLeft = hasRestoredPosition ? jmin (placementChecksLeft, placementChecksOnceFramed) : 0;
    }

    if (--placementChecksLeft <= 0)
        stopTimer();
}

void VelariStandaloneFilterWindow::visibilityChanged()
{
    DocumentWindow::visibilityChanged();

    // The frame may not be known yet; the placement timer fits the window again once it is.
    if (isVisible())
        keepInsideUserArea();
}

void VelariStandaloneFilterWindow::keepInsideUserArea()
{
    auto* content = getMainContent();
    auto* peer = getPeer();

    // A held size is left alone because the window manager decides it. The null checks also cover
    // calls made while the content is being constructed, before the window has taken it.
    if (content == nullptr || peer == nullptr || ! isVisible() || isMinimised() || content->isSizeHeld())
        return;

    const auto* display = Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());

    if (display == nullptr || display->userArea.isEmpty())
        return;

    const auto frameSize = peer->getFrameSizeIfPresent();
    // An unknown frame counts as zero thickness, so the first fit may be too generous; the timer
    // repeats it with the real frame.
    const auto frame = frameSize ? *frameSize : BorderSize<int>();
    const auto room = WindowFit::contentArea (display->userArea, frame);
    const auto border = getContentComponentBorder();

    // The size is settled before the place, because shrinking changes the bounds that keepInside
    // works on. The window's own border is taken off as well, since the limits are for the content
    // alone.
    content->shrinkToFit (room.getWidth() - border.getLeftAndRight(), room.getHeight() - border.getTopAndBottom());

    const auto placed = WindowFit::keepInside (getBounds(), frame, display->userArea);

    if (placed.getPosition() != getPosition())
    {
        setTopLeftPosition (placed.getPosition());

        // The placement timer keeps the window here, not where it was stored.
        restoredPosition = placed.getPosition();
    }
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

    // forComponent watches the window: if it is deleted while the menu is open, menuCallback
    // receives a null pointer, which it checks for.
    m.showMenuAsync (PopupMenu::Options(), ModalCallbackFunction::forComponent (menuCallback, this));
}

void VelariStandaloneFilterWindow::menuCallback (int result, VelariStandaloneFilterWindow* window)
{
    // Result 0 means that the menu was closed without a choice.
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
    // The margin is a tenth of the height on each side. A strip of 600 by 30 has a margin of 3 and
    // an inner area of 594 by 24; the button is 79 wide (3.3 * 24, cut down) and starts at x =
    // 518, leaving 515 for the label.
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

    return WindowFit::stripHeight (editorComponent->getHeight());
}

VelariStandaloneFilterWindow::MainContentComponent::MainContentComponent (VelariStandaloneFilterWindow& filterWindow)
    : owner (filterWindow)
    , notification (this)
{
    auto* processor = owner.getAudioProcessor();

    // The editor is owned here from now on, and the destructor has to report its end to the
    // processor before deleting it. Without a processor or an editor the content holds just the
    // strip.
    if (processor != nullptr)
        editor.reset (processor->createEditorIfNeeded());

    shouldShowNotification = false;

    if (editor != nullptr)
    {
        editor->addComponentListener (this);
        // Called by hand to give the content its first size. The strip's inputMuted starts as
        // true, so room for a strip is included until inputMutedChanged below settles the matter.
        componentMovedOrResized (*editor, false, true);
        addAndMakeVisible (editor.get());
    }

    addChildComponent (notification);

    owner.pluginHolder->getAudioDeviceMissingValue().addListener (this);
    // Read before inputMutedChanged, which uses it for both the text and the strip's height.
    notification.deviceMissing = (bool) owner.pluginHolder->getAudioDeviceMissingValue().getValue();

    if (owner.pluginHolder->getProcessorHasPotentialFeedbackLoop())
    {
        // The mute value matters only to a processor that could feed back; for others valueChanged
        // treats the input as unmuted too.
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
    // Runs even when the constructor did not register for the mute value; removing an absent
    // listener does nothing.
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
    // Measured in the content's coordinates, so a transform on the editor counts: 400 by 300 at
    // scale 2 gives 800 by 600.
    if (editor != nullptr)
        return getLocalArea (editor.get(), editor->getLocalBounds());

    return {};
}

void VelariStandaloneFilterWindow::MainContentComponent::inputMutedChanged (bool newInputMutedValue)
{
    // From here on the strip is enabled for good, and hasMessage alone decides whether it takes
    // any room.
    shouldShowNotification = true;
    notification.setVisible (true);

    notification.inputMuted = newInputMutedValue;
    // A missing device takes precedence over the mute text, since the strip shows one message at a
    // time.
    notification.notificationLabel.setText (notification.deviceMissing ? noDeviceText : (newInputMutedValue ? mutedText : ""), dontSendNotification);

    if (editor == nullptr)
        return;

    const int strip = notification.hasMessage() ? stripHeightFor (editor.get()) : 0;
    // Taken before the limits are set, because setResizeLimits may resize the window and the
    // editor with it.
    const auto size = getSizeToContainEditor();

    // While the window manager holds the window's size, the window keeps it: the limits are
    // only noted for later and the strip and editor are laid out inside.
    const bool held = isSizeHeld();

    if (auto* constrainer = editor->getConstrainer())
    {
        const auto border = owner.getContentComponentBorder();
        const int extraWidth = border.getLeftAndRight();
        // The editor's limits become window limits by adding everything around the editor. With a
        // minimum height of 300, a border of 0, a strip of 12 and a menu bar of 24, the window's
        // minimum is 340.
        const int extraHeight = border.getTopAndBottom() + strip + getLookAndFeel().getDefaultMenuBarHeight() + 4;
        const int minWidth = jmax (10, constrainer->getMinimumWidth() + extraWidth);
        const int minHeight = jmax (10, constrainer->getMinimumHeight() + extraHeight);
        const int maxWidth = constrainer->getMaximumWidth() + extraWidth;
        const int maxHeight = constrainer->getMaximumHeight() + extraHeight;

        // setSizeLimits only records the numbers, whereas setResizeLimits applies them to the
        // window's bounds at once, which would argue with a held size.
        if (held && owner.getConstrainer() != nullptr)
            owner.getConstrainer()->setSizeLimits (minWidth, minHeight, maxWidth, maxHeight);
        else
            owner.setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    }

    if (! held)
        setSize (size.getWidth(), size.getHeight() + strip);

    // Called directly because setSize does nothing when the size is unchanged, while the strip's
    // message or button may still have changed.
    resized();
    notification.resized();

    // A strip that comes or goes changes the window's height.
    owner.keepInsideUserArea();
}

void VelariStandaloneFilterWindow::MainContentComponent::resized()
{
    // A held size has its own layout. The two flags are tested first so that neither a wrap in
    // progress nor a trial layout is restarted from here.
    if (editor != nullptr && ! preventResizingEditor && ! layingOutEditor && isSizeHeld())
    {
        layOutInsideHeldSize();
        return;
    }

    const int width = getWidth();
    const int height = getHeight();
    int top = 0;

    if (shouldShowNotification && notification.hasMessage())
    {
        // Limited to the content's height, so that the area left for the editor never gets a
        // negative height.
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
        // The position has to be given in the editor's own, untransformed coordinates. At scale 2
        // a strip of 40 gives y = 20, which the transform puts back at 40; the size is converted
        // the same way by getLocalArea.
        const auto newPos = area.getTopLeft().toFloat().transformedBy (editor->getTransform().inverted());

        editor->setBoundsConstrained (editor->getLocalArea (this, area.toFloat()).withPosition (newPos).toNearestInt());

        // The strip was sized for the editor's height before this layout; when the new height
        // gives another strip, the strip and the editor are placed once more (the width, which
        // decides the editor's size, stays).
        if (top > 0 && top < height && stripHeightFor (editor.get()) != top)
            resized();
    }
}

void VelariStandaloneFilterWindow::MainContentComponent::valueChanged (Value&)
{
    // Both values are read afresh, because this one listener serves both and either may have
    // changed.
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
    // Sizes tried by our own layout are not the editor's wish.
    if (layingOutEditor || editor == nullptr)
        return;

    // The window's size is not ours to change: the editor goes back inside it.
    if (isSizeHeld())
    {
        // Needed even for a plain move or a small resize, as the window cannot follow and the
        // editor would otherwise sit off centre or be cut off.
        layOutInsideHeldSize();
        return;
    }

    // The editor changed its own size: wrap it without pushing bounds back into it.
    const ScopedValueSetter<bool> guard (preventResizingEditor, true);

    const auto rect = getSizeToContainEditor();
    // An editor of 800 by 500 with a strip of 20 gives 800 by 520. The origin is dropped so that
    // the result can be compared with the local bounds.
    const auto wrapped = rect.withHeight (rect.getHeight() + (notification.hasMessage() ? stripHeightFor (editor.get()) : 0)).withZeroOrigin();

    if (wrapped != getLocalBounds())
    {
        // Noted before the size is requested, so that isSizeHeld can recognise the old size when
        // it returns. The difference it takes is unsigned and stays right when the millisecond
        // counter wraps round.
        sizeBeforeWrap = getLocalBounds();
        wrapRequestTime = Time::getMillisecondCounter();
    }

    setSize (wrapped.getWidth(), wrapped.getHeight());
}

// Not a plain query: it also updates the record of a declined size. Suppose 1000 by 600 asks to
// become 1000 by 640: if it is 1000 by 600 again 300 ms later, that size counts as held, but after
// 600 ms it does not. The record lasts until the content has another size.
bool VelariStandaloneFilterWindow::MainContentComponent::isSizeHeld()
{
    const auto size = getLocalBounds();

    if (size != sizeDeclined)
        sizeDeclined = {};

    // A window manager that gives the same size back at once would answer every further request
    // the same way: asking again would only ping-pong with it.
    if (! size.isEmpty() && size == sizeBeforeWrap && Time::getMillisecondCounter() - wrapRequestTime < declinedWrapWindowMs)
    {
        sizeDeclined = size;
        // Used up here, so that one request is counted as declined once.
        sizeBeforeWrap = {};
    }

    if (! size.isEmpty() && size == sizeDeclined)
        return true;

    auto* peer = owner.getPeer();
    return peer != nullptr && WindowManagerState::holdsSize (peer->getNativeHandle());
}

int VelariStandaloneFilterWindow::MainContentComponent::widestEditorWithin (int maxWidth, int maxHeight)
{
    // The editor knows its own rule (aspect, screen limit): it is asked by trying widths on it,
    // with nothing following the tries.
    const ScopedValueSetter<bool> guard (layingOutEditor, true);

    const auto heightForWidth = [this] (int width)
    {
        // The current height is only a proposal; the height read back is what the editor made of
        // the new width, and the search relies on that answer.
        editor->setSize (width, editor->getHeight());
        return editor->getHeight();
    };

    const int width = jmax (1, WindowFit::widestEditor (maxWidth, maxHeight, isStripShown(), heightForWidth));
    // The search may have ended on a different trial width, so the chosen one is applied again.
    // Callers rely on the editor being left at this size.
    heightForWidth (width);
    return width;
}

void VelariStandaloneFilterWindow::MainContentComponent::layOutInsideHeldSize()
{
    const auto area = getLocalBounds();

    if (area.isEmpty())
        return;

    // Called for its effect on the editor, not for its result. Both callers have already checked
    // that there is an editor.
    widestEditorWithin (area.getWidth(), area.getHeight());

    // The guard inside widestEditorWithin has ended by now. Without this one, moving the editor
    // would reach componentMovedOrResized and start this layout again.
    const ScopedValueSetter<bool> guard (layingOutEditor, true);
    // Worked out after the editor has its final size, since the strip's height follows the
    // editor's.
    const int strip = isStripShown() ? WindowFit::stripHeight (editor->getHeight()) : 0;

    notification.setBounds (area.withHeight (strip));
    editor->setTopLeftPosition (WindowFit::centredEditor (area, strip, editor->getWidth(), editor->getHeight()).getPosition());
}

void VelariStandaloneFilterWindow::MainContentComponent::shrinkToFit (int maxWidth, int maxHeight)
{
    if (editor == nullptr || (getWidth() <= maxWidth && getHeight() <= maxHeight))
        return;

    const int minimumWidth = editor->getConstrainer() != nullptr ? editor->getConstrainer()->getMinimumWidth() : 1;

    // jmin keeps the editor from growing: one 800 wide in a room 1000 wide but too low is searched
    // up to 800 only. Below the editor's own minimum width it is set back to that minimum, and the
    // content may then stay larger than the given size.
    if (widestEditorWithin (jmin (editor->getWidth(), maxWidth), maxHeight) < minimumWidth)
    {
        const ScopedValueSetter<bool> guard (layingOutEditor, true);
        editor->setSize (minimumWidth, editor->getHeight());
    }

    // The tries left the editor at its new width; now the content and the window follow.
    componentMovedOrResized (*editor, false, true);
}

} // namespace juce
