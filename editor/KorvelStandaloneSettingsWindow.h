#pragma once

#include "KorvelAudioDeviceSelectorComponent.h"
#include "KorvelPopupWindow.h"
#include "KorvelSettingsComponent.h"
#include "MuteToggleButton.h"
#include "VelariCentredLabel.h"
#include "VelariColourPalette.h"
#include "VelariFontSet.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The settings window of the standalone build: the feedback-protection switch, the audio-device
    panel (added by the editor once the plugin holder is found) and the gate and input-mode panel
    along the bottom.
*/
class KorvelStandaloneSettingsWindow : public KorvelPopupWindow
{
public:
    explicit KorvelStandaloneSettingsWindow (juce::AudioProcessorValueTreeState& state);
    ~KorvelStandaloneSettingsWindow() override;

    void paint (juce::Graphics& g) override;
    void layoutComponents() override;

    KorvelSettingsComponent settingsPanel;
    std::unique_ptr<KorvelAudioDeviceSelectorComponent> deviceSelector;
    VelariCentredLabel feedbackLabel { "Feedback Protection:" };
    MuteToggleButton muteButton;
    float titleStripHeight = 0.0f;
    VelariCentredLabel titleLabel { "Audio Settings" };
    juce::SharedResourcePointer<VelariColourPalette> palette;
    juce::SharedResourcePointer<VelariFontSet> fonts;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelStandaloneSettingsWindow)
};
