#pragma once

#include "GateHorizontalSlider.h"
#include "KorvelButtonTooltip.h"
#include "KorvelGateDotButton.h"
#include "KorvelPopupWindow.h"
#include "KorvelSliderValueLabel.h"
#include "KorvelTickToggleButton.h"
#include "KorvelUiTexts.h"
#include "LevelMeter.h"
#include "VelariColourPalette.h"
#include "VelariFontSet.h"
#include "VelariLabel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The gate and input-mode panel: "Input Mode:" with Mono and Stereo, "Gate:" with ON and OFF,
    and "Threshold:" with the level after the gate, the threshold slider and its reset dot.
    The window around it draws the shadow and the close button.
*/
class KorvelSettingsComponent : public KorvelPopupWindow
{
public:
    explicit KorvelSettingsComponent (juce::AudioProcessorValueTreeState& state);
    ~KorvelSettingsComponent() override;

    void layoutComponents() override;

    /** Makes the threshold section follow the gate switch. */
    void updateGateControls();

    static constexpr int inputModeRadioGroup = 121;
    static constexpr int gateRadioGroup = 122;

    std::function<void (bool)> setMonoStatus = [] (bool) {};
    bool showInputMode = false;
    GateHorizontalSlider gateSlider;
    KorvelTickToggleButton monoButton;
    KorvelTickToggleButton stereoButton;
    VelariLabel inputModeLabel { "Input Mode:", juce::Justification::right };
    VelariLabel monoLabel { "Mono", juce::Justification::left };
    VelariLabel stereoLabel { "Stereo", juce::Justification::left };
    VelariLabel gateLabel { "Gate:", juce::Justification::right };
    VelariLabel gateOnLabel { "ON", juce::Justification::left };
    VelariLabel gateOffLabel { "OFF", juce::Justification::left };
    KorvelTickToggleButton gateOnButton;
    KorvelTickToggleButton gateOffButton;
    VelariLabel thresholdLabel { "Threshold:", juce::Justification::right };
    LevelMeter gateMeter { true };
    KorvelGateDotButton gateResetButton;
    KorvelButtonTooltip gateResetTooltip { "Reset gate" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> gateEnableAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> gateThresholdAttachment;
    KorvelSliderValueLabel gateValueLabel;
    juce::SharedResourcePointer<VelariFontSet> fonts;
    juce::SharedResourcePointer<VelariColourPalette> palette;
    juce::SharedResourcePointer<KorvelUiTexts> texts;

private:
    void placeRow (float centreY, VelariLabel& caption, KorvelTickToggleButton& first, VelariLabel& firstText, KorvelTickToggleButton& second, VelariLabel& secondText);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelSettingsComponent)
};

/** Places a label with its left edge at x, centred on centreY, with a copy of the font at the label's height. */
void placeLabelAt (FloatPrecisionLabel& label, const juce::Font& font, float x, float centreY, float width, float height);
