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
    /** The last frame drawn, brought to the knob's size once: a repaint that does not turn the
        knob (a neighbour's animation, a bubble) copies pixels instead of resampling. */
    juce::Image scaledSource, scaledFrame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainKnob)
};
