/*
 * Draws a rounded box and, when toggled on, an inner square with a tick over it. The tick's path
 * is rebuilt on each resize and only stroked while painting, so it always matches the last layout.
 */
#include "KorvelTickToggleButton.h"

KorvelTickToggleButton::KorvelTickToggleButton()
{
    tickPath.preallocateSpace (12);
}

void KorvelTickToggleButton::resized()
{
    const auto& b = localFloatBounds;
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();

    tickPath.clear();
    tickPath.startNewSubPath (x + 0.33f * h, y + 0.5f * h);
    tickPath.lineTo (x + 0.45f * w, y + 0.93f * h - 0.33f * h);
    // In a 20 by 20 box at the origin the tick runs from (6.6, 10) down to (9, 12) and up to
    // (13.4, 8).
    tickPath.lineTo (x + w - 0.33f * h, y + 0.07f * h + 0.33f * h);
}

void KorvelTickToggleButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto& b = localFloatBounds;
    const float h = b.getHeight();

    g.setColour (palette->colours[1]);
    g.fillRoundedRectangle (b, 0.13f * h);

    // When off, the box alone is shown, so the hover and pressed shades have no effect.
    if (! getToggleState())
        return;

    const int shade = shouldDrawButtonAsDown ? 45 : (shouldDrawButtonAsHighlighted ? 46 : 47);
    g.setColour (palette->colours[(size_t) shade]);
    g.fillRoundedRectangle (b.reduced (0.2f * h), 0.12f * h);

    g.setColour (palette->colours[62]);
    g.strokePath (tickPath, juce::PathStrokeType (0.07f * h, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
