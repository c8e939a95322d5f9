#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FloatPrecisionComponent.h"

// The translucent black layer laid behind an open popup; a press on it is reported to the owner.
class VelariBackgroundVeil : public FloatPrecisionComponent
{
public:
    VelariBackgroundVeil() = default;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void()> callbackOnMouseDown = [] {};
    bool rounded = false;
    bool fixedCorner = false;
    float cornerProportion = 0.0f;
    float cornerSize = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelariBackgroundVeil)
};
