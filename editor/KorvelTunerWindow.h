#pragma once

#include "KorvelPopupWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The chromatic tuner popup. The editor's tuner button opens and closes it; while it is open
    the processor captures the input for the tuner.
*/
class KorvelTunerWindow : public KorvelPopupWindow
{
public:
    explicit KorvelTunerWindow (juce::AudioProcessorValueTreeState& state);
    ~KorvelTunerWindow() override;

    void layoutComponents() override;

    /** Called with the mute switch's new state; the editor installs its action. */
    std::function<void (bool)> muteButtonClicked = [] (bool) {};

private:
    juce::AudioProcessorValueTreeState& valueTreeState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelTunerWindow)
};
