#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FloatPrecisionTextButton.h"
#include "VelariColourPalette.h"
#include "VelariFontSet.h"

// A momentary button drawn by the installed look-and-feel, which shows its component name.
class KorvelTapButton : public FloatPrecisionTextButton
{
public:
    KorvelTapButton() = default;

    juce::SharedResourcePointer<VelariFontSet> fontSet;
    juce::SharedResourcePointer<VelariColourPalette> palette;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelTapButton)
};
