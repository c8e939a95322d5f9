#pragma once

#include "FloatPlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** juce::Component that can be placed at a fractional rectangle; paint code draws into its float bounds. */
class FloatPrecisionComponent : public juce::Component
{
public:
    FloatPrecisionComponent();

    /** Places the component at a fractional rectangle in its parent, then lays it out
        (resized runs even when only the sub-pixel offset changed). */
    void setFloatBounds (float x, float y, float width, float height);

    /** Sub-pixel offset inside the integer bounds (x, y) and the placed size (width, height). */
    juce::Rectangle<float> floatBounds;
    /** Always equal to floatBounds: the rectangle that paint code draws into. */
    juce::Rectangle<float> localFloatBounds;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatPrecisionComponent)
};
