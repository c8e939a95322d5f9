#pragma once

#include "PopupLabelSlider.h"
#include "SizedPicture.h"

// The input and output level fader: a handle picture that lights up under the mouse, with
// the value bubble centred above it.
class HorizontalFader : public PopupLabelSlider
{
public:
    HorizontalFader();

    void paint (juce::Graphics& g) override;
    void placeValueLabel() override;

    juce::Image handleImage;
    juce::Image hoverHandleImage;

private:
    float handleSide() const;
    /** The picture as drawn at the current size (it holds text or thin strokes). */
    SizedPicture sized;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalFader)
};
