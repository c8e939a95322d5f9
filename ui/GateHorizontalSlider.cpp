/*
 * Draws the slider's thumb as a triangle built afresh at each paint, and places the value bubble
 * from the same slider position.
 */
#include "GateHorizontalSlider.h"

GateHorizontalSlider::GateHorizontalSlider()
{
    thumbPath.setUsingNonZeroWinding (true);
    thumbPath.preallocateSpace (12);
}

void GateHorizontalSlider::paint (juce::Graphics& g)
{
    const auto& b = floatBounds;
    // At a height of 40 the triangle is 22 wide and 18.7 high, centred vertically with its point
    // down.
    const float t = 0.55f * b.getHeight();
    const float cx = thumbCentreX (t);
    const float a = 0.85f * t / 2.0f;
    const float m = b.getY() + b.getHeight() / 2.0f;

    thumbPath.clear();
    thumbPath.startNewSubPath (cx - t / 2.0f, m - a);
    thumbPath.lineTo (cx + t / 2.0f, m - a);
    thumbPath.lineTo (cx, m + a);
    thumbPath.closeSubPath();

    g.setColour (palette->colours[isEnabled() ? 14 : 15]);
    g.fillPath (thumbPath);
}

void GateHorizontalSlider::placeValueLabel()
{
    if (valueLabel == nullptr)
        return;

    // The bubble follows a narrower thumb than the one drawn, so it drifts toward the ends.
    const auto& b = floatBounds;
    const float c = thumbCentreX (0.3 * b.getHeight());
    const float x = (float) getX() + c - valueLabel->labelWidth / 2.0f;
    const float y = (float) getY() + 0.2f * b.getHeight() - valueLabel->labelGap - valueLabel->labelHeight;

    valueLabel->setFloatBounds (x, y, valueLabel->labelWidth, valueLabel->labelHeight);
}
