#pragma once

#include "VelariLabel.h"

/** A VelariLabel whose text is centred. */
class VelariCentredLabel : public VelariLabel
{
public:
    VelariCentredLabel (const juce::String& componentName, const juce::String& labelText);

    /** Named after its text: the text in lower case followed by "_label". */
    explicit VelariCentredLabel (const juce::String& labelText);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelariCentredLabel)
};
