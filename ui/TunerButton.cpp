/*
 * Picks the picture by state, pressed before highlighted, and adds a hook to the press.
 */
#include "TunerButton.h"

void TunerButton::mouseDown (const juce::MouseEvent& e)
{
    // Runs before the base class handles the press; it must hold a callable, since calling an
    // empty std::function throws.
    additionalOnMouseDown();
    KorvelTapButton::mouseDown (e);
}

void TunerButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto& picture = shouldDrawButtonAsDown ? downImage
                                                 : (shouldDrawButtonAsHighlighted ? hoverImage : normalImage);

    if (picture.isValid())
        sized.draw (g, picture, localFloatBounds.reduced (0.175f * localFloatBounds.getHeight()));
}
