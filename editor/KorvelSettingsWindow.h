#pragma once

#include "KorvelPopupWindow.h"
#include "KorvelSettingsComponent.h"
#include "VelariCentredLabel.h"
#include "VelariColourPalette.h"
#include "VelariFontSet.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The settings window of the plugin build: a title strip and the gate and input-mode panel. */
class KorvelSettingsWindow : public KorvelPopupWindow
{
public:
    explicit KorvelSettingsWindow (juce::AudioProcessorValueTreeState& state);
    ~KorvelSettingsWindow() override;

    void layoutComponents() override;

    KorvelSettingsComponent settingsPanel;
    float titleStripHeight = 0.0f;
    VelariCentredLabel titleLabel { "Audio Settings" };
    juce::SharedResourcePointer<VelariFontSet> fonts;
    juce::SharedResourcePointer<VelariColourPalette> palette;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelSettingsWindow)
};

/** The height the settings windows size their title strip from: the editor's, or their own when shown alone. */
float settingsWindowReferenceHeight (const juce::Component& window);
