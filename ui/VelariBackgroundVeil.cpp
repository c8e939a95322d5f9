/*
 * Hands mouse presses to the owner's callback and paints the component's area in black at alpha
 * 0xcc, 204 of 255 or 80% opaque.
 */
#include "VelariBackgroundVeil.h"

void VelariBackgroundVeil::mouseDown (const juce::MouseEvent&)
{
    callbackOnMouseDown();
}

void VelariBackgroundVeil::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));

    if (rounded)
    {
        // Overwrites cornerSize on each paint so the corner follows the size: 200 by 100 at
        // proportion 0.1 gives 10.
        if (! fixedCorner)
            cornerSize = juce::jmin (localFloatBounds.getWidth(), localFloatBounds.getHeight()) * cornerProportion;

        g.fillRoundedRectangle (localFloatBounds, cornerSize);
    }
    else
    {
        g.fillRect (floatBounds);
    }
}
