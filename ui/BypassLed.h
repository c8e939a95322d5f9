#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FloatPrecisionComponent.h"

// The lamp beside the bypass switch, drawn from 24 pictures from dark (0) to lit (23). The
// editor's timer steps it; it takes no mouse clicks.
class BypassLed : public FloatPrecisionComponent
{
public:
    BypassLed() = default;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    juce::Image lampImage;
    int frame = 0;
    bool animating = false;
    bool animatingUp = false;
    int maxFrame = 23;
    int counter = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassLed)
};
