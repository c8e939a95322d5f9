/*
 * Declares a button that paints nothing but its text, using shared colours and fonts.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FloatPrecisionTextButton.h"
#include "VelariColourPalette.h"
#include "VelariFontSet.h"

// A hyperlink-style text that is underlined and brighter under the mouse.
class LinkButton : public FloatPrecisionTextButton
{
public:
    explicit LinkButton (const juce::String& linkText);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // Read at each paint, so a text changed later shows after the next repaint, without a new
    // layout.
    juce::String text;
    juce::SharedResourcePointer<VelariColourPalette> palette;
    juce::SharedResourcePointer<VelariFontSet> fontSet;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkButton)
};
