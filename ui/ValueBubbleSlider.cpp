/*
 * Shows, refreshes and hides the value bubble around the slider base's own event handling.
 * Hovering shows it after a delay, a press shows it at once, and leaving or releasing hides it
 * unless it is kept. The bubble is optional: valueLabel may be null, and the handlers test it
 * before calling the private helpers, which do not.
 */
#include "ValueBubbleSlider.h"

#include "SliderKeyRules.h"

template <typename SliderBase>
ValueBubbleSlider<SliderBase>::ValueBubbleSlider()
{
    this->setWantsKeyboardFocus (true);
}

template <typename SliderBase>
void ValueBubbleSlider<SliderBase>::mouseEnter (const juce::MouseEvent& e)
{
    // The bubble waits for one second of hovering.
    startTimer (1000);
    SliderBase::mouseEnter (e);
}

template <typename SliderBase>
void ValueBubbleSlider<SliderBase>::timerCallback()
{
    // JUCE timers repeat, so stopping here makes this a single shot.
    stopTimer();

    if (valueLabel != nullptr)
        showValueLabel();
}

template <typename SliderBase>
void ValueBubbleSlider<SliderBase>::mouseExit (const juce::MouseEvent& e)
{
    stopTimer();

    if (valueLabel != nullptr && ! valueLabel->keepVisible)
        valueLabel->setVisible (false);

    SliderBase::mouseExit (e);
}

template <typename SliderBase>
void ValueBubbleSlider<SliderBase>::mouseDown (const juce::MouseEvent& e)
{
    // Runs even when the slider is disabled or has no bubble.
    additionalOnMouseDown();
    SliderBase::mouseDown (e);

    if (! this->isEnabled() || valueLabel == nullptr)
        return;

    showValueLabel();

    if (e.mods.isAltDown())
        keepValueLabel();
}

template <typename SliderBase>
void ValueBubbleSlider<SliderBase>::mouseDrag (const juce::MouseEvent& e)
{
    // The base moves the value first, so the bubble then reads the new one.
    SliderBase::mouseDrag (e);

    if (this->isEnabled() && valueLabel != nullptr)
        updateValueLabel();
}

template <typename SliderBase>
void ValueBubbleSlider<SliderBase>::mouseUp (const juce::MouseEvent& e)
{
    // On Linux Command is Ctrl, so this is a release with Ctrl held.
    if (e.mods.isCtrlDown() && e.mods.isCommandDown())
        return;

    SliderBase::mouseUp (e);

    if (! this->isEnabled() || valueLabel == nullptr)
        return;

    if (e.mods.isAltDown())
        keepValueLabel();
    else
        valueLabel->setVisible (false);
}

template <typename SliderBase>
void ValueBubbleSlider<SliderBase>::mouseDoubleClick (const juce::MouseEvent& e)
{
    SliderBase::mouseDoubleClick (e);

    if (! this->isEnabled() || valueLabel == nullptr)
        return;

    // JUCE reports a double click after mouseUp, which may just have hidden the bubble, so it is
    // shown again and kept.
    showValueLabel();
    keepValueLabel();
}

template <typename SliderBase>
bool ValueBubbleSlider<SliderBase>::keyPressed (const juce::KeyPress& key)
{
    // The base must see the key first, as its answer is an input to the shared rules.
    const bool handledBySlider = SliderBase::keyPressed (key);
    return SliderKeyRules::apply (*this, key, handledBySlider);
}

template <typename SliderBase>
void ValueBubbleSlider<SliderBase>::valueChanged()
{
    if (valueLabel != nullptr)
        updateValueLabel();
}

template <typename SliderBase>
void ValueBubbleSlider<SliderBase>::showValueLabel()
{
    // Must come before the update: MainKnob's updateValueLabel skips placing a hidden bubble.
    valueLabel->setVisible (true);
    updateValueLabel();
}

// A kept bubble outlives a mouse exit until its own hide timer fires.
template <typename SliderBase>
void ValueBubbleSlider<SliderBase>::keepValueLabel()
{
    // Starting a running timer restarts it, so each call gives a full two seconds.
    valueLabel->startTimer (2000);
    valueLabel->keepVisible = true;
}

// The member bodies live only in this file, so another slider base needs its own line here to
// link.
template class ValueBubbleSlider<FloatPrecisionMinimalSlider>;
template class ValueBubbleSlider<FloatPrecisionHorizontalSlider>;
