#pragma once

#include "KorvelToggleButton.h"
#include "SizedPicture.h"

// The bypass footswitch: its picture shows only while the switch is off. Presses and
// releases made with Ctrl held (the secondary click) do not toggle it.
class BypassButton : public KorvelToggleButton
{
public:
    BypassButton() = default;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    std::function<void()> additionalOnMouseDown = [] {};
    juce::Image image;

private:
    /** The picture as drawn at the current size (it holds text or thin strokes). */
    SizedPicture sized;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassButton)
};
