/*
 * Sets up a vertical slider without a text box that can sit between pixels.
 */
#include "FloatPrecisionVerticalSlider.h"

FloatPrecisionVerticalSlider::FloatPrecisionVerticalSlider()
    : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox)
{
}

void FloatPrecisionVerticalSlider::setFloatBounds (float x, float y, float width, float height)
{
    // For example, y 10.25 and height 20.5 give whole-pixel top 10, height 21 and offset 0.25.
    const auto placement = FloatPlacement::compute (x, y, width, height);
    floatBounds = placement.local;
    juce::Component::setBounds (placement.bounds);
    resized();
}
