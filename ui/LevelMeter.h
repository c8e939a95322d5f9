#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FloatPrecisionComponent.h"
#include "VelariColourPalette.h"

// A horizontal peak bar from -60 dB (empty) to +2.5 dB (full) with a clip mark at its right
// end and an optional glow. Its owner writes the fields and repaints it.
class LevelMeter : public FloatPrecisionComponent
{
public:
    explicit LevelMeter (bool shouldShowBackground);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::SharedResourcePointer<VelariColourPalette> palette;
    bool active = true;
    float level = 0.0f;
    bool clip = false;
    int clipHoldTicks = 0;
    bool showBackground;
    bool showGlow = false;
    juce::ColourGradient glowGradient;

private:
    float trackLength() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeter)
};
