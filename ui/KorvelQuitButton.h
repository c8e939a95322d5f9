/*
 * Declares a button that does its own painting with shared colours.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FloatPrecisionTextButton.h"
#include "VelariColourPalette.h"
#include "VelariFontSet.h"

// The round red close button of a popup window.
class KorvelQuitButton : public FloatPrecisionTextButton
{
public:
    KorvelQuitButton() = default;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // Every SharedResourcePointer of one type refers to the same object, which is created with the
    // first pointer and destroyed with the last.
    juce::SharedResourcePointer<VelariColourPalette> palette;
    juce::SharedResourcePointer<VelariFontSet> fontSet;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelQuitButton)
};
