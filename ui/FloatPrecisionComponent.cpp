/*
 * Splits a fractional rectangle into whole-pixel bounds and a sub-pixel remainder for painting.
 */
#include "FloatPrecisionComponent.h"

FloatPrecisionComponent::FloatPrecisionComponent()
{
}

void FloatPrecisionComponent::setFloatBounds (float x, float y, float width, float height)
{
    const auto placement = FloatPlacement::compute (x, y, width, height);
    // Stored before setBounds, which may itself call resized() and would otherwise lay out from
    // old values.
    floatBounds = placement.local;
    localFloatBounds = placement.local;
    juce::Component::setBounds (placement.bounds);
    resized();
}
