/*
 * Paints a filled dot and shows or hides a separate tooltip component as the mouse enters and
 * leaves, passing both events on to the base button.
 */
#include "KorvelGateDotButton.h"

void KorvelGateDotButton::mouseEnter (const juce::MouseEvent& e)
{
    // The pointer is null until an owner assigns it, so hovering has to work without a tooltip.
    if (tooltip != nullptr)
        tooltip->setVisible (true);

    // The framework's enter handling is exactly the state change to "over".
    FloatPrecisionTextButton::mouseEnter (e);
}

void KorvelGateDotButton::mouseExit (const juce::MouseEvent& e)
{
    if (tooltip != nullptr)
        tooltip->setVisible (false);

    FloatPrecisionTextButton::mouseExit (e);
}

void KorvelGateDotButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const int shade = shouldDrawButtonAsDown ? 22 : (shouldDrawButtonAsHighlighted ? 23 : 24);
    g.setColour (palette->colours[(size_t) shade]);
    // Taking 0.15 of the height off each side leaves a dot 0.7 of the height tall.
    g.fillEllipse (localFloatBounds.reduced (0.15f * localFloatBounds.getHeight()));
}
