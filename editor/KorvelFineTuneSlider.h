#pragma once

#include "FloatPrecisionVerticalSlider.h"
#include "VelariColourPalette.h"
#include "VelariFontSet.h"

// The reference-pitch slider's key handling: with no modifier held, Delete resets to the
// default, Home and End jump to the ends, Page Up and Page Down step by the interval. Every
// other key, and any key with a modifier, is reported as not handled.
class KorvelFineTuneSlider : public FloatPrecisionVerticalSlider
{
public:
    KorvelFineTuneSlider();

    bool keyPressed (const juce::KeyPress& key) override;

    juce::SharedResourcePointer<VelariFontSet> fontSet;
    juce::SharedResourcePointer<VelariColourPalette> palette;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelFineTuneSlider)
};
