/*
 * Paints a filled ellipse with a white cross over it; the pressed shade wins over the hover shade.
 */
#include "KorvelQuitButton.h"

void KorvelQuitButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto& b = localFloatBounds;
    const int shade = shouldDrawButtonAsDown ? 42 : (shouldDrawButtonAsHighlighted ? 43 : 44);

    g.setColour (palette->colours[(size_t) shade]);
    g.fillEllipse (b);

    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    g.setColour (juce::Colours::white);
    // Both strokes run from 0.31 to 0.69 of each side, which keeps the cross centred at any size.
    g.drawLine (x + 0.31f * w, y + 0.31f * h, x + 0.69f * w, y + 0.69f * h, 1.0f);
    g.drawLine (x + 0.31f * w, y + 0.69f * h, x + 0.69f * w, y + 0.31f * h, 1.0f);
}
