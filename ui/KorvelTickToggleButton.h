#pragma once

#include "KorvelToggleButton.h"

// A tick box: a dark rounded box, and when on an inner square with a light tick.
class KorvelTickToggleButton : public KorvelToggleButton
{
public:
    KorvelTickToggleButton();

    void resized() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Path tickPath;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelTickToggleButton)
};
