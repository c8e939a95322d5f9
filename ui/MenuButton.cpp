/*
 * Paints the hover picture while highlighted or pressed, otherwise the normal one, then the dot on
 * top, which needs no valid picture.
 */
#include "MenuButton.h"

void MenuButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto& b = localFloatBounds;
    const float h = b.getHeight();
    const auto& picture = (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown) ? hoverImage : normalImage;

    if (picture.isValid())
        sized.draw (g, picture, b.reduced (0.1f * h));

    if (showNotificationDot)
    {
        // At height 50 the dot is 9 across.
        const float d = 0.18f * h;
        g.setColour (palette->colours[66]);
        g.fillEllipse (b.getX() + 0.7f * d, b.getY() + 0.7f * d, d, d);
    }
}
