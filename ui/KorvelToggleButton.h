#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FloatPrecisionToggleButton.h"
#include "VelariColourPalette.h"
#include "VelariFontSet.h"

// An on/off switch drawn by the installed look-and-feel, which shows its component name.
class KorvelToggleButton : public FloatPrecisionToggleButton
{
public:
    KorvelToggleButton() = default;

    juce::SharedResourcePointer<VelariFontSet> fontSet;
    juce::SharedResourcePointer<VelariColourPalette> palette;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelToggleButton)
};
