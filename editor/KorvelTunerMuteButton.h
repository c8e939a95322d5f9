#pragma once

#include "KorvelToggleButton.h"
#include "SizedPicture.h"

// The tuner's output-mute switch: one picture for off, one for on, no hover or pressed look.
class KorvelTunerMuteButton : public KorvelToggleButton
{
public:
    KorvelTunerMuteButton();

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Image offImage;
    juce::Image onImage;

private:
    /** The picture as drawn at the current size (it holds text or thin strokes). */
    SizedPicture sized;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelTunerMuteButton)
};
