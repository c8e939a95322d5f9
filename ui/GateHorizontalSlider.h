#pragma once

#include "PopupLabelSlider.h"
#include "VelariColourPalette.h"

// The gate-threshold slider: a small downward triangle as its thumb.
class GateHorizontalSlider : public PopupLabelSlider
{
public:
    GateHorizontalSlider();

    void paint (juce::Graphics& g) override;
    void placeValueLabel() override;

    juce::Path thumbPath;
    juce::SharedResourcePointer<VelariColourPalette> palette;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GateHorizontalSlider)
};
