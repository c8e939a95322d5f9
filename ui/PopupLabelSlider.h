#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ValueBubbleSlider.h"

// A horizontal slider with a value bubble, following the gain knob's hover, click and key
// rules. Derived forms draw the thumb and say where the bubble goes.
class PopupLabelSlider : public ValueBubbleSlider<FloatPrecisionHorizontalSlider>
{
public:
    PopupLabelSlider();

    virtual void placeValueLabel() {}
    void updateValueLabel() override;

protected:
    // Centre x of a thumb of the given width that travels the slider's whole width.
    float thumbCentreX (double thumbWidth);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupLabelSlider)
};
