/*
 * Keeps the value label in step with the slider and computes the thumb's centre. The constructor
 * takes onValueChange, so assigning another handler later replaces this one.
 */
#include "PopupLabelSlider.h"

PopupLabelSlider::PopupLabelSlider()
{
    // Any change of value (mouse, keys, attachment, host) ends a kept bubble.
    onValueChange = [this]
    {
        if (valueLabel == nullptr)
            return;

        updateValueLabel();
        valueLabel->stopTimer();
        valueLabel->keepVisible = false;
    };
}

void PopupLabelSlider::updateValueLabel()
{
    if (valueLabel == nullptr)
        return;

    setValueLabelText (*valueLabel, (float) getValue());

    if (valueLabel->isVisible())
        placeValueLabel();
}

float PopupLabelSlider::thumbCentreX (double thumbWidth)
{
    const double p = valueToProportionOfLength (getValue());
    // At x 0, width 200 and thumb width 20, proportions 0, 0.5 and 1 give 10, 100 and 190.
    return (float) ((double) floatBounds.getX() + ((double) floatBounds.getWidth() - thumbWidth) * p + thumbWidth / 2.0);
}
