#pragma once

#include "KorvelPopupWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The settings popup of the standalone build: the audio-device settings with the feedback
    protection and the gate panel. The editor shows it from the drop-down entry
    "Gate and Settings" and from the window's "Settings" button.
*/
class KorvelStandaloneSettingsWindow : public KorvelPopupWindow
{
public:
    explicit KorvelStandaloneSettingsWindow (juce::AudioProcessorValueTreeState& state);
    ~KorvelStandaloneSettingsWindow() override;

    void layoutComponents() override;

private:
    juce::AudioProcessorValueTreeState& valueTreeState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelStandaloneSettingsWindow)
};
