#pragma once

#include "KorvelTapButton.h"
#include "SizedPicture.h"

// The burger menu button: a picture that changes under the mouse, and a red news dot.
class MenuButton : public KorvelTapButton
{
public:
    MenuButton() = default;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Image normalImage;
    juce::Image hoverImage;
    bool showNotificationDot = false;

private:
    /** The picture as drawn at the current size (it holds text or thin strokes). */
    SizedPicture sized;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuButton)
};
