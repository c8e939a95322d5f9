#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FloatPrecisionTextButton.h"
#include "KorvelButtonTooltip.h"
#include "VelariColourPalette.h"

// The round gate-reset dot; its hover text appears while the mouse is over it.
class KorvelGateDotButton : public FloatPrecisionTextButton
{
public:
    KorvelGateDotButton() = default;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    KorvelButtonTooltip* tooltip = nullptr;
    juce::SharedResourcePointer<VelariColourPalette> palette;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelGateDotButton)
};
