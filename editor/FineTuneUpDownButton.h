#pragma once

#include "TunerButton.h"

// One of the reference-pitch control's step buttons (+1 or -1 Hz). It presses, draws and calls
// additionalOnMouseDown exactly as the tuner button does (a picture each for normal, under the
// mouse and pressed, inset by 0.175 of its height), so it is one with its own pictures.
class FineTuneUpDownButton : public TunerButton
{
public:
    explicit FineTuneUpDownButton (bool isUpButton);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FineTuneUpDownButton)
};
