#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FloatPrecisionComponent.h"
#include "VelariColourPalette.h"
#include "VelariFontSet.h"

// The small floating bubble that shows the value of the gain knob or a slider. It lives in
// the control's parent (a sibling of the control); the control places and shows it.
class KorvelSliderValueLabel : public FloatPrecisionComponent,
                               public juce::Timer
{
public:
    KorvelSliderValueLabel();

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    bool keepVisible = false;
    juce::String text;
    float labelWidth = 1.0f;
    float labelHeight = 1.0f;
    float labelGap = 1.0f;
    juce::SharedResourcePointer<VelariFontSet> fontSet;
    juce::SharedResourcePointer<VelariColourPalette> palette;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelSliderValueLabel)
};

// Writes the value with one decimal, truncated toward zero (the sign of a small negative stays).
void setValueLabelText (KorvelSliderValueLabel& label, float value);
