#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FloatPrecisionHorizontalSlider.h"
#include "FloatPrecisionMinimalSlider.h"
#include "KorvelSliderValueLabel.h"

// The hover, click and key rules that the gain knob and the horizontal sliders share: the
// slider base it is given is the framework slider underneath, the timer is the hover timer.
// Each control says how its bubble is refreshed and placed in updateValueLabel.
template <typename SliderBase>
class ValueBubbleSlider : public SliderBase,
                          public juce::Timer
{
public:
    ValueBubbleSlider();

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void timerCallback() override;

    /** Every change of value, whichever way it came (drag, wheel, keys, reset, the parameter),
        refreshes the bubble, so a bubble on screen never shows an old value. */
    void valueChanged() override;

    virtual void updateValueLabel() = 0;

    std::function<void()> additionalOnMouseDown = [] {};
    KorvelSliderValueLabel* valueLabel = nullptr;

private:
    void showValueLabel();
    void keepValueLabel();

    JUCE_DECLARE_NON_COPYABLE (ValueBubbleSlider)
};

// Built once, in ValueBubbleSlider.cpp, for the two slider bases of the kit.
extern template class ValueBubbleSlider<FloatPrecisionMinimalSlider>;
extern template class ValueBubbleSlider<FloatPrecisionHorizontalSlider>;
