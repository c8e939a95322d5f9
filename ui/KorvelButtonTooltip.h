#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FloatPrecisionComponent.h"
#include "VelariColourPalette.h"
#include "VelariFontSet.h"

// A plain hover text shown next to a small button while the mouse is over it.
class KorvelButtonTooltip : public FloatPrecisionComponent
{
public:
    explicit KorvelButtonTooltip (const juce::String& tooltipText);

    void paint (juce::Graphics& g) override;

    juce::String text;
    juce::SharedResourcePointer<VelariFontSet> fontSet;
    juce::SharedResourcePointer<VelariColourPalette> palette;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelButtonTooltip)
};
