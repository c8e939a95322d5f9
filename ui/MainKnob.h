#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ValueBubbleSlider.h"

// The large film-strip gain knob. It shows its value in a value bubble while hovered,
// pressed, dragged or reset.
class MainKnob : public ValueBubbleSlider<FloatPrecisionMinimalSlider>
{
public:
    MainKnob() = default;

    void paint (juce::Graphics& g) override;
    void updateValueLabel() override;

    juce::Image frameImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainKnob)
};
