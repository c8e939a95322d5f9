/*
 * Both constructors only fix the justification to centred and pass the rest to the matching
 * VelariLabel constructor.
 */
#include "VelariCentredLabel.h"

VelariCentredLabel::VelariCentredLabel (const juce::String& labelName, const juce::String& labelText)
    : VelariLabel (labelName, labelText, juce::Justification::centred)
{
}

VelariCentredLabel::VelariCentredLabel (const juce::String& labelText)
    : VelariLabel (labelText, juce::Justification::centred)
{
}
