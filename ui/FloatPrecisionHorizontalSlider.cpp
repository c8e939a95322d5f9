/*
 * Sets up a horizontal slider without a text box that can sit between pixels.
 */
#include "FloatPrecisionHorizontalSlider.h"

FloatPrecisionHorizontalSlider::FloatPrecisionHorizontalSlider()
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
{
}

void FloatPrecisionHorizontalSlider::setFloatBounds (float x, float y, float width, float height)
{
    const auto placement = FloatPlacement::compute (x, y, width, height);
    floatBounds = placement.local;
    juce::Component::setBounds (placement.bounds);
    // Needed because setBounds skips resized() when the whole-pixel size stays the same.
    resized();
}
