/*
 * Draws centred text in a light font and changes to the underlined font and another palette colour
 * while hovered or pressed. Text that is too wide ends in an ellipsis.
 */
#include "LinkButton.h"

LinkButton::LinkButton (const juce::String& linkText)
    : text (linkText)
{
}

void LinkButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const bool active = shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown;
    const auto& font = active ? fontSet->lightUnderlined : fontSet->light;

    g.setColour (palette->colours[active ? 61 : 62]);
    g.setFont (font.withHeight (0.6f * localFloatBounds.getHeight()));
    g.drawText (text, localFloatBounds, juce::Justification::centred, true);
}
