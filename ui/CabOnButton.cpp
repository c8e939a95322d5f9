#include "CabOnButton.h"

void CabOnButton::mouseDown (const juce::MouseEvent& e)
{
    additionalOnMouseDown();

    if (! e.mods.isCtrlDown())
        KorvelToggleButton::mouseDown (e);
}

void CabOnButton::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isCtrlDown())
        KorvelToggleButton::mouseUp (e);
}

void CabOnButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const bool on = getToggleState();
    const auto& picture = on ? (shouldDrawButtonAsHighlighted ? onHoverImage : onImage)
                             : (shouldDrawButtonAsHighlighted ? offHoverImage : offImage);

    if (picture.isValid())
        sized.draw (g, picture, localFloatBounds.reduced (0.15f * localFloatBounds.getHeight()));
}
