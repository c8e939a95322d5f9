#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FloatPrecisionHorizontalSlider.h"
#include "KorvelSliderValueLabel.h"

// A horizontal slider with a value bubble, following the gain knob's hover, click and key
// rules. Derived forms draw the thumb and say where the bubble goes.
class PopupLabelSlider : public FloatPrecisionHorizontalSlider,
                         public juce::Timer
{
public:
    PopupLabelSlider();

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    virtual void placeValueLabel() {}
    void timerCallback() override;
    virtual void updateValueLabel();

    std::function<void()> additionalOnMouseDown = [] {};
    KorvelSliderValueLabel* valueLabel = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupLabelSlider)
};
