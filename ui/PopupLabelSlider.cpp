#include "PopupLabelSlider.h"

#include "SliderKeyRules.h"

PopupLabelSlider::PopupLabelSlider()
{
    setWantsKeyboardFocus (true);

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

void PopupLabelSlider::mouseEnter (const juce::MouseEvent& e)
{
    startTimer (1000);
    FloatPrecisionHorizontalSlider::mouseEnter (e);
}

void PopupLabelSlider::timerCallback()
{
    stopTimer();

    if (valueLabel == nullptr)
        return;

    valueLabel->setVisible (true);
    updateValueLabel();
}

void PopupLabelSlider::mouseExit (const juce::MouseEvent& e)
{
    stopTimer();

    if (valueLabel != nullptr && ! valueLabel->keepVisible)
        valueLabel->setVisible (false);

    FloatPrecisionHorizontalSlider::mouseExit (e);
}

void PopupLabelSlider::mouseDown (const juce::MouseEvent& e)
{
    additionalOnMouseDown();
    FloatPrecisionHorizontalSlider::mouseDown (e);

    if (! isEnabled() || valueLabel == nullptr)
        return;

    valueLabel->setVisible (true);
    updateValueLabel();

    if (e.mods.isAltDown())
    {
        valueLabel->startTimer (2000);
        valueLabel->keepVisible = true;
    }
}

void PopupLabelSlider::mouseDrag (const juce::MouseEvent& e)
{
    FloatPrecisionHorizontalSlider::mouseDrag (e);

    if (isEnabled() && valueLabel != nullptr)
        updateValueLabel();
}

void PopupLabelSlider::mouseUp (const juce::MouseEvent& e)
{
    // On Linux Command is Ctrl, so this is a release with Ctrl held.
    if (e.mods.isCtrlDown() && e.mods.isCommandDown())
        return;

    FloatPrecisionHorizontalSlider::mouseUp (e);

    if (! isEnabled() || valueLabel == nullptr)
        return;

    if (e.mods.isAltDown())
    {
        valueLabel->startTimer (2000);
        valueLabel->keepVisible = true;
    }
    else
    {
        valueLabel->setVisible (false);
    }
}

void PopupLabelSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    FloatPrecisionHorizontalSlider::mouseDoubleClick (e);

    if (! isEnabled() || valueLabel == nullptr)
        return;

    valueLabel->setVisible (true);
    updateValueLabel();
    valueLabel->startTimer (2000);
    valueLabel->keepVisible = true;
}

bool PopupLabelSlider::keyPressed (const juce::KeyPress& key)
{
    const bool handledBySlider = FloatPrecisionHorizontalSlider::keyPressed (key);
    return SliderKeyRules::apply (*this, key, handledBySlider);
}

void PopupLabelSlider::updateValueLabel()
{
    if (valueLabel == nullptr)
        return;

    setValueLabelText (*valueLabel, (float) getValue());

    if (valueLabel->isVisible())
        placeValueLabel();
}
