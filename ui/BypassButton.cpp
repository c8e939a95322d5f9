#include "BypassButton.h"

void BypassButton::mouseDown (const juce::MouseEvent& e)
{
    // Runs for Ctrl presses too, and must hold a callable, since an empty std::function throws.
    additionalOnMouseDown();

    if (! e.mods.isCtrlDown())
        KorvelToggleButton::mouseDown (e);
}

void BypassButton::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isCtrlDown())
        KorvelToggleButton::mouseUp (e);
}

void BypassButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (! getToggleState() && image.isValid())
        sized.draw (g, image, localFloatBounds);
}
