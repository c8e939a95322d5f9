/*
 * Sets a label's name, text and justification, and places a label around a centre point with its
 * font as tall as its box.
 */
#include "VelariLabel.h"

VelariLabel::VelariLabel (const juce::String& labelName, const juce::String& labelText, juce::Justification textJustification)
    : FloatPrecisionLabel (labelName, labelText)
{
    setJustificationType (textJustification);
}

// The text "Gain" gives the name "gain_label".
VelariLabel::VelariLabel (const juce::String& labelText, juce::Justification textJustification)
    : VelariLabel (labelText.toLowerCase() + "_label", labelText, textJustification)
{
}

void placeLabelCentred (FloatPrecisionLabel& label, const juce::Font& font, float centreX, float centreY, float width, float height)
{
    label.setFloatBounds (centreX - 0.5f * width, centreY - 0.5f * height, width, height);

    // The height goes on a copy, leaving the caller's font unchanged.
    auto sized = font;
    sized.setHeight (height);
    label.setFont (sized);
}
