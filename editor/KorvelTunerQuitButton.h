#pragma once

#include "FloatPrecisionTextButton.h"
#include "VelariColourPalette.h"
#include "VelariFontSet.h"
#include "SizedPicture.h"

// The tuner window's close button: one picture in every state.
class KorvelTunerQuitButton : public FloatPrecisionTextButton
{
public:
    KorvelTunerQuitButton();

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::SharedResourcePointer<VelariColourPalette> palette;
    juce::SharedResourcePointer<VelariFontSet> fontSet;
    // While this is not a valid image, paintButton draws nothing.
    juce::Image deleteImage;

private:
    /** The picture as drawn at the current size (it holds text or thin strokes). */
    SizedPicture sized;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelTunerQuitButton)
};
