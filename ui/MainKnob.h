#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FloatPrecisionMinimalSlider.h"
#include "KorvelSliderValueLabel.h"

// The large film-strip gain knob. It shows its value in a value bubble while hovered,
// pressed, dragged or reset.
class MainKnob : public FloatPrecisionMinimalSlider,
                 public juce::Timer
{
public:
    MainKnob();

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void timerCallback() override;

    virtual void updateValueLabel();

    std::function<void()> additionalOnMouseDown = [] {};
    KorvelSliderValueLabel* valueLabel = nullptr;
    juce::Image frameImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainKnob)
};
