#pragma once

#include "KorvelPopupWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The settings popup of the plugin build. The editor shows it from the drop-down entry
    "Gate and Settings"; it closes through its close button or a click on the veil.
*/
class KorvelSettingsWindow : public KorvelPopupWindow
{
public:
    explicit KorvelSettingsWindow (juce::AudioProcessorValueTreeState& state);
    ~KorvelSettingsWindow() override;

    void layoutComponents() override;

private:
    juce::AudioProcessorValueTreeState& valueTreeState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelSettingsWindow)
};
