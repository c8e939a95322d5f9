#pragma once

#include "KorvelTapButton.h"
#include "SizedPicture.h"

// The tuner button: one picture each for normal, under the mouse and pressed.
class TunerButton : public KorvelTapButton
{
public:
    TunerButton() = default;

    void mouseDown (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    std::function<void()> additionalOnMouseDown = [] {};
    juce::Image normalImage;
    juce::Image hoverImage;
    juce::Image downImage;

private:
    /** The picture as drawn at the current size (it holds text or thin strokes). */
    SizedPicture sized;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerButton)
};
