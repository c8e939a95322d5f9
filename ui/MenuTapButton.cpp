/*
 * Builds the outline and chevron when the size changes and only draws them when painting. Both
 * steps share arrowX, the centre of whatever stands at the right: the chevron, or the icon when
 * hideArrow is set. Colours, text and dot are read afresh at each paint.
 */
#include "MenuTapButton.h"

MenuTapButton::MenuTapButton (const juce::String& entryText)
    : text (entryText)
{
    bodyPath.preallocateSpace (22);
    arrowPath.preallocateSpace (22);
}

void MenuTapButton::resized()
{
    const auto& b = localFloatBounds;
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();

    bodyPath.clear();
    // The corner settings are baked into the path here, so changing them shows only after the next
    // resized.
    bodyPath.addRoundedRectangle (x, y, w, h, cornerSize, cornerSize, roundTop, roundTop, roundBottom, roundBottom);

    // Set before the early return because the icon is centred on it too.
    arrowX = x + 0.9f * w;

    if (hideArrow)
        return;

    const float c = y + 0.5f * h;
    arrowPath.clear();
    arrowPath.startNewSubPath (arrowX - 0.052f * h, c - 0.065f * h);
    arrowPath.lineTo (arrowX + 0.052f * h, c);
    arrowPath.lineTo (arrowX - 0.052f * h, c + 0.065f * h);
}

void MenuTapButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto& b = localFloatBounds;
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();

    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
    {
        // Pressed wins over highlighted when both are set.
        g.setColour (palette->colours[shouldDrawButtonAsDown ? 5 : 6].withAlpha ((juce::uint8) 0xcc));
        g.fillPath (bodyPath);
    }

    g.setColour (palette->colours[58]);
    g.setFont (fontSet->regular.withHeight (0.45f * h));
    // Text ends at 80% of the width, short of the arrow at 90%, and is cut with an ellipsis if
    // longer.
    g.drawText (text, (int) (x + 0.1f * w), (int) y, (int) (0.7f * w), (int) h, juce::Justification::left, true);

    if (showNotificationDot)
    {
        const float d = 0.23f * h;
        g.setColour (palette->colours[66]);
        g.fillEllipse (x + 0.028f * w, y + (h - d) / 2.0f, d, d);
    }

    if (! hideArrow)
    {
        g.setColour (palette->colours[59]);
        g.strokePath (arrowPath, juce::PathStrokeType (0.025f * h, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else if (icon.isValid())
    {
        const float s = 0.425f * h;
        sized.draw (g, icon, { arrowX - s / 2.0f, y + h / 2.0f - s / 2.0f, s, s });
    }
}
