#pragma once

#include "KorvelToggleButton.h"
#include "SizedPicture.h"

// The cabinet switch: four pictures for on and off, each with a hover form. Presses and
// releases made with Ctrl held (the secondary click) do not toggle it.
class CabOnButton : public KorvelToggleButton
{
public:
    CabOnButton() = default;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    std::function<void()> additionalOnMouseDown = [] {};
    juce::Image offImage;
    juce::Image onHoverImage;
    juce::Image onImage;
    juce::Image offHoverImage;

private:
    /** The picture as drawn at the current size (it holds text or thin strokes). */
    SizedPicture sized;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabOnButton)
};
