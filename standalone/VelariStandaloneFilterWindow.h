#pragma once

#include "VelariStandalonePluginHolder.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** The application's main window: owns the plugin holder and shows the processor's editor with the
    notification strip above it, plus the (keyboard-only under a native title bar) Options menu.
*/
class VelariStandaloneFilterWindow : public DocumentWindow,
                                     private Button::Listener,
                                     private Timer
{
public:
    using PluginInOuts = VelariStandalonePluginHolder::PluginInOuts;

    VelariStandaloneFilterWindow (const String& title,
                                  Colour backgroundColour,
                                  PropertySet* settingsToUse,
                                  bool takeOwnershipOfSettings,
                                  const String& preferredDefaultDeviceName = String(),
                                  const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions = nullptr,
                                  const Array<PluginInOuts>& constrainToConfiguration = {},
                                  bool autoOpenMidiDevices = false);

    ~VelariStandaloneFilterWindow() override;

    AudioProcessor* getAudioProcessor() const noexcept { return pluginHolder->processor.get(); }
    AudioDeviceManager& getDeviceManager() const noexcept { return pluginHolder->deviceManager; }

    /** Options item 4: a fresh processor and editor with the defaults; "filterState" is removed. */
    void resetToDefaultState();

    /** Stores what the window, the holder and the processor keep in the settings, as their
        destruction would (position, processor state, device setup, input mute).
    */
    void storeSettings();

    /** Run by the close button after the processor state is stored; quits at once when empty. */
    std::function<void()> onQuitRequested;

    void resized() override;
    void closeButtonPressed() override;

    /** Ctrl+Q quits the way the system's quit request does (state saved, modal windows closed). */
    bool keyPressed (const KeyPress& key) override;

    /** Makes the window, its strip and the window manager's frame fit the user area of the
        screen it is on: the editor narrows when the window is too large, then the window moves
        inside. Nothing while it is hidden, minimised or its size is the window manager's. */
    void keepInsideUserArea();

    virtual VelariStandalonePluginHolder* getPluginHolder() { return pluginHolder.get(); }

    static void menuCallback (int result, VelariStandaloneFilterWindow* window);

    std::unique_ptr<VelariStandalonePluginHolder> pluginHolder;

    /** The window's content: the editor, with the notification strip lying above it. */
    class MainContentComponent : public Component,
                                 private Value::Listener,
                                 private Button::Listener,
                                 private ComponentListener
    {
    public:
        explicit MainContentComponent (VelariStandaloneFilterWindow& filterWindow);
        ~MainContentComponent() override;

        void resized() override;

        AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }
        void inputMutedChanged (bool newInputMutedValue);

        /** The yellow strip telling that the input is muted or that no audio device could be
            opened, with the "Settings" button.
        */
        class NotificationArea : public Component
        {
        public:
            explicit NotificationArea (Button::Listener* settingsButtonListener);

            void paint (Graphics& g) override;
            void resized() override;

            /** True while something is to be told: background painted, button laid out. */
            bool hasMessage() const noexcept { return inputMuted || deviceMissing; }

            bool inputMuted = true;
            bool deviceMissing = false;
            Label notificationLabel;
            TextButton settingsButton;

            static constexpr uint32 backgroundColour = 0xfffafad2;
        };

        /** Strip height for an editor height: 4 % of it, or 30 without an editor. */
        static int stripHeightFor (const Component* editorComponent);

        NotificationArea& getNotificationArea() noexcept { return notification; }
        bool isShowingNotification() const noexcept { return shouldShowNotification; }

        /** True while the window manager imposes the window's size (maximized, full screen, or
            a size it gave back when the window asked for another): the editor is then laid out
            inside at the largest size of its aspect, centred, and the window is never asked to
            change its size. */
        bool isSizeHeld();

        /** Narrows the editor (never widens it) until the content fits the given size. */
        void shrinkToFit (int maxWidth, int maxHeight);

    private:
        void valueChanged (Value& value) override;
        void buttonClicked (Button* button) override;
        void componentMovedOrResized (Component& component, bool wasMoved, bool wasResized) override;

        Rectangle<int> getSizeToContainEditor() const;
        bool isStripShown() const noexcept { return shouldShowNotification && notification.hasMessage(); }
        int widestEditorWithin (int maxWidth, int maxHeight);
        void layOutInsideHeldSize();

        VelariStandaloneFilterWindow& owner;
        NotificationArea notification;
        std::unique_ptr<AudioProcessorEditor> editor;
        bool shouldShowNotification = false;
        bool preventResizingEditor = false;
        bool layingOutEditor = false;

        // The content's size before it last asked the window to wrap the editor, and when: the
        // same size coming back soon after is the window manager declining the request.
        Rectangle<int> sizeBeforeWrap, sizeDeclined;
        uint32 wrapRequestTime = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
    };

    MainContentComponent* getMainContent() const { return dynamic_cast<MainContentComponent*> (getContentComponent()); }

private:
    void buttonClicked (Button* button) override;
    void timerCallback() override;
    void visibilityChanged() override;

    TextButton optionsButton;

    // Until the window manager's frame size is known, a position set before the window is shown
    // places the frame there, not the window: the window is moved once more when the frame shows.
    Point<int> restoredPosition;
    bool hasRestoredPosition = false;
    bool fittedWithFrame = false;
    int placementChecksLeft = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelariStandaloneFilterWindow)
};

} // namespace juce
