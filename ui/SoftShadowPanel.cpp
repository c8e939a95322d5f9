/*
 * Fills a panel inset by the margin, and a shadow of stacked translucent rectangles. The shadow
 * has to be painted first, so that the panel covers its middle.
 */
#include "SoftShadowPanel.h"

namespace SoftShadowPanel
{
void paintShadow (juce::Graphics& g, juce::Rectangle<float> bounds, float margin)
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    // A margin of 5 gives insets of 0, 1, 2 and 3, so all layers overlap before the panel's edge
    // at 5.
    const float s = 0.2f * margin;
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x0d));

    for (int k = 0; k < 4; ++k)
    {
        const float inset = (float) k * s;
        const float layerHeight = h - 2.0f * inset;
        g.fillRoundedRectangle (x + inset, y + inset, w - 2.0f * inset, layerHeight, 0.015f * layerHeight);
    }
}

void paintPanel (juce::Graphics& g, juce::Rectangle<float> bounds, float margin, float cornerSize, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRoundedRectangle (bounds.getX() + margin, bounds.getY() + margin, bounds.getWidth() - 2.0f * margin, bounds.getHeight() - 2.0f * margin, cornerSize);
}
}
