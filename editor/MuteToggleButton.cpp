/*
 * Paints the switch in layers from back to front: black base, coloured face, then the text for the
 * toggle state. The proportions follow the button's height.
 */
#include "MuteToggleButton.h"

void MuteToggleButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto& b = localFloatBounds;
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    const float corner = 0.15f * h;
    const float d = 0.05f * h;

    // At h = 100 the face is 95 high; pressing moves it down by 5, so its lower edge meets the
    // base's.
    faceBounds = { x, shouldDrawButtonAsDown ? y + d : y, w, h - d };

    // The dark base under the face reads as the switch's depth; pressing lowers the face onto it.
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (x, y + h - 4.0f * d, w, 4.0f * d, corner);

    g.setColour (palette->colours[shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown ? 25 : 26]);
    g.fillRoundedRectangle (faceBounds, corner);

    g.setColour (palette->colours[28]);
    g.setFont (fontSet->medium.withHeight (0.55f * h));
    g.drawText (getToggleState() ? onText : offText, faceBounds, juce::Justification::centred, true);
}
