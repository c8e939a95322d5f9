#pragma once

#include "KorvelTapButton.h"
#include "SizedPicture.h"

// One entry of the drop-down menu: hover highlight, left-aligned text, a chevron or an icon
// at the right and an optional news dot. Its outline is built on every change of size.
class MenuTapButton : public KorvelTapButton
{
public:
    explicit MenuTapButton (const juce::String& entryText);

    void resized() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    float cornerSize = 1.0f;
    float arrowX = 1.0f;
    bool showNotificationDot = false;
    bool hideArrow = false;
    juce::Image icon;
    bool roundTop = false;
    bool roundBottom = false;
    juce::Path bodyPath;
    juce::Path arrowPath;
    juce::String text;

private:
    /** The picture as drawn at the current size (it holds text or thin strokes). */
    SizedPicture sized;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuTapButton)
};
