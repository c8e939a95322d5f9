/*
 * Draws its text centred at 0.8 of the component's height, cutting text that is too wide with an
 * ellipsis.
 */
#include "KorvelButtonTooltip.h"

KorvelButtonTooltip::KorvelButtonTooltip (const juce::String& tooltipText)
    : text (tooltipText)
{
}

void KorvelButtonTooltip::paint (juce::Graphics& g)
{
    g.setColour (palette->colours[62]);
    g.setFont (fontSet->bold.withHeight (0.8f * localFloatBounds.getHeight()));
    g.drawText (text, localFloatBounds, juce::Justification::centred, true);
}
