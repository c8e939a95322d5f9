/*
 * Both constructors only fix the justification to centred; VelariLabel does the rest, including
 * deriving a missing name.
 */
#include "VelariCentredLabel.h"

VelariCentredLabel::VelariCentredLabel (const juce::String& componentName, const juce::String& labelText)
    : VelariLabel (componentName, labelText, juce::Justification::centred)
{
}

VelariCentredLabel::VelariCentredLabel (const juce::String& labelText)
    : VelariLabel (labelText, juce::Justification::centred)
{
}
