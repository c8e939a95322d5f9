#pragma once

#include "FloatPlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** juce::Label that can be placed at a fractional rectangle; left-justified unless a derived
    class says otherwise. */
class FloatPrecisionLabel : public juce::Label
{
public:
    FloatPrecisionLabel (const juce::String& componentName = {}, const juce::String& labelText = {});

    /** Places the label at a fractional rectangle in its parent, then lays it out. */
    void setFloatBounds (float x, float y, float width, float height);

    /** Sub-pixel offset inside the integer bounds (x, y) and the placed size (width, height). */
    juce::Rectangle<float> floatBounds;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatPrecisionLabel)
};
