/*
 * Sets up a rotary slider, turned by vertical drags, that can sit between pixels.
 */
#include "FloatPrecisionMinimalSlider.h"

FloatPrecisionMinimalSlider::FloatPrecisionMinimalSlider()
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
{
}

void FloatPrecisionMinimalSlider::setFloatBounds (float x, float y, float width, float height)
{
    const auto placement = FloatPlacement::compute (x, y, width, height);
    // Must precede setBounds, whose own resized() call may read it.
    floatBounds = placement.local;
    juce::Component::setBounds (placement.bounds);
    resized();
}
