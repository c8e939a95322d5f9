#pragma once

#include "KorvelToggleButton.h"

/** The feedback-protection switch: a raised face that reads "Mute On" while the input is muted. */
class MuteToggleButton : public KorvelToggleButton
{
public:
    MuteToggleButton() = default;
    ~MuteToggleButton() override = default;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::String onText { "Mute On" };
    juce::String offText { "Mute Off" };
    juce::Rectangle<float> faceBounds;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MuteToggleButton)
};
