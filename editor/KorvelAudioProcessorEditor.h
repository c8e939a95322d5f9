#pragma once

#include "BaseLookAndFeel.h"
#include "BurgerDropDownMenu.h"
#include "BypassButton.h"
#include "BypassLed.h"
#include "CabOnButton.h"
#include "HorizontalFader.h"
#include "KorvelAboutWindow.h"
#include "KorvelAudioProcessor.h"
#include "KorvelSettingsWindow.h"
#include "KorvelSliderValueLabel.h"
#include "KorvelStandaloneSettingsWindow.h"
#include "KorvelTunerWindow.h"
#include "KorvelUiTexts.h"
#include "LevelMeter.h"
#include "MainKnob.h"
#include "MenuButton.h"
#include "TunerButton.h"
#include "VelariColourPalette.h"
#include "VelariEditorBase.h"
#include "VelariFontSet.h"
#include "VelariStandalonePluginHolder.h"

/** The amp's whole user interface: gain knob, bypass footswitch with its lamp, cabinet switch,
    tuner and menu buttons, input and output faders over their meters, the drop-down menu and the
    popups, laid out as fractions of the editor's size at the fixed aspect ratio 0.713.
    Message thread only.
*/
class KorvelAudioProcessorEditor : public VelariEditorBase,
                                   public juce::Timer
{
public:
    explicit KorvelAudioProcessorEditor (KorvelAudioProcessor& processor);
    ~KorvelAudioProcessorEditor() override;

    /** Makes the processor's createEditor build this editor. */
    static void installAsProcessorEditor();

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    int getControlParameterIndex (juce::Component& component) override;

    void setAttachments() override;
    void setLambdas() override;
    void hidePopupWindows() override;
    void addAlwaysVisibleComponents() override;
    void addPopupWindows() override;
    void resizedMainUI() override;

    void timerCallback() override;

    /** Schedules the news check 500 ms from now; it does nothing once this editor is gone. */
    void checkWebsiteNews (KorvelAudioProcessor& processor);

    /** The "See our products" entry: opens the site, acknowledges the news, clears the dots. */
    void handleNewsEntryClick();

    /** The action installed in the plugin holder's onAudioSettingsRequested: opens this editor's
        standalone settings window, and does nothing once this editor is gone. */
    static std::function<void()> makeAudioSettingsAction (KorvelAudioProcessorEditor& editor);

    /** One level-meter update with a new linear peak (1.0 = 0 dBFS). */
    static void updateMeter (LevelMeter& meter, float peak);

    /** One step of the bypass lamp's animation. */
    static void stepBypassLed (BypassLed& led);

    static void createButtonAttachment (juce::AudioProcessorValueTreeState& state,
                                        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& attachment,
                                        juce::Button& button,
                                        const juce::String& parameterID);
    static void createSliderAttachment (juce::AudioProcessorValueTreeState& state,
                                        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                                        juce::Slider& slider,
                                        const juce::String& parameterID);

    static constexpr float editorAspectRatio = 0.713f;
    static constexpr int timerPeriodMs = 33;
    static constexpr float meterDecay = 0.95f;
    static constexpr int clipHoldTicks = 60;
    static constexpr int newsCheckDelayMs = 500;
    static constexpr int newsPollPeriodMs = 50;

    KorvelAudioProcessor& audioProcessor;
    double newStoreVersion = 1.0;
    bool deviceSelectorCreated = false;

    BaseLookAndFeel lookAndFeel;
    juce::SharedResourcePointer<VelariColourPalette> palette;
    juce::SharedResourcePointer<VelariFontSet> fonts;
    juce::SharedResourcePointer<KorvelUiTexts> texts;
    juce::Image backgroundImage;

    BurgerDropDownMenu burgerMenu;
    KorvelAboutWindow aboutWindow;
    KorvelSettingsWindow settingsWindow;
    KorvelStandaloneSettingsWindow standaloneSettingsWindow;
    KorvelTunerWindow tunerWindow;

    MenuButton menuButton;
    MainKnob gainKnob;
    BypassButton bypassButton;
    CabOnButton cabOnButton;
    TunerButton tunerButton;
    HorizontalFader inputFader;
    HorizontalFader outputFader;
    KorvelSliderValueLabel gainValueLabel;
    LevelMeter inputMeter { false };
    LevelMeter outputMeter { false };
    KorvelSliderValueLabel inputValueLabel;
    KorvelSliderValueLabel outputValueLabel;
    BypassLed bypassLed;

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> gainAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> outputAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> inputAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> cabOnAttachment;

private:
    // setLambdas, one area at a time.
    void wireMenu();
    void wireFootswitch();
    void wireTuner();
    void wireSettings();
    void wireAbout();
    void wireVeil();

    void updateLevelMeters();
    void updateTuner();
    void stepBypassLamp();
    void createDeviceSelector();
    int deviceChannelCount (bool isInput, const juce::VelariStandalonePluginHolder& holder) const;
    void showMonoState (KorvelSettingsComponent& panel);
    void showInputModeRow (KorvelSettingsComponent& panel);

    /** Feeds the gate meter of whichever settings window is shown. */
    void updateGateMeters (float gatePeak);

    void toggleBurgerMenu();
    void hideBurgerMenu();
    void openTunerWindow();
    void openAboutWindow();
    void openSettingsWindow();
    void showStandaloneSettingsWindow();

    void pollWebsiteNews (double checkStartMs, int waitLimitMs);
    void showNews (const WebsiteNews::NewsRecord& news);

    /** The gate-threshold slider of the running build's settings window, once it exists. */
    juce::Component* runningBuildGateSlider();

    /** backgroundImage stretched to the editor's size once per size, so that a repaint only
        copies the pixels of its dirty region instead of resampling the large picture. */
    juce::Image scaledBackground;

    /** Whether this editor installed the plugin holder's onAudioSettingsRequested. */
    bool installedAudioSettingsAction = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelAudioProcessorEditor)
};
