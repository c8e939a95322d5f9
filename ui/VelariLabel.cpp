/*
 * Sets up a label's name, text and justification, and offers a helper that positions and sizes a
 * label with its font.
 */
#include "VelariLabel.h"

VelariLabel::VelariLabel (const juce::String& componentName, const juce::String& labelText, juce::Justification justification)
    : FloatPrecisionLabel (componentName, labelText)
{
    setJustificationType (justification);
}

VelariLabel::VelariLabel (const juce::String& labelText, juce::Justification justification)
    : VelariLabel (labelText.toLowerCase() + "_label", labelText, justification)
{
}

// Centre (100, 50) with size 40 by 20 puts the top left at (80, 40) and the font height at 20.
void placeLabelCentred (FloatPrecisionLabel& label, const juce::Font& font, float centreX, float centreY, float width, float height)
{
    label.setFloatBounds (centreX - 0.5f * width, centreY - 0.5f * height, width, height);

    auto sized = font;
    sized.setHeight (height);
    label.setFont (sized);
}
