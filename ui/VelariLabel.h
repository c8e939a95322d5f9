#pragma once

#include "FloatPrecisionLabel.h"

/** A static text with fractional bounds, drawn by the installed look-and-feel. */
class VelariLabel : public FloatPrecisionLabel
{
public:
    VelariLabel (const juce::String& componentName, const juce::String& labelText, juce::Justification justification);

    /** Named after its text: the text in lower case followed by "_label". */
    VelariLabel (const juce::String& labelText, juce::Justification justification);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelariLabel)
};

/** Places a label of the float-bounds family around a centre point and sets a copy of the font
    at the label's height. The font passed in is left unchanged. */
void placeLabelCentred (FloatPrecisionLabel& label, const juce::Font& font, float centreX, float centreY, float width, float height);
