#include "HorizontalFader.h"

#include "ImageLoaders.h"

HorizontalFader::HorizontalFader()
    : handleImage (loadImageAsset ("FaderHandle"))
    , hoverHandleImage (loadImageAsset ("FaderHoverHandle"))
{
}

float HorizontalFader::handleSide() const
{
    return 0.75f * floatBounds.getHeight();
}

void HorizontalFader::paint (juce::Graphics& g)
{
    const auto& picture = isMouseOverOrDragging (false) ? hoverHandleImage : handleImage;

    if (! picture.isValid())
        return;

    const float s = handleSide();
    const float cx = thumbCentreX (s);
    const float top = floatBounds.getY() + floatBounds.getHeight() / 2.0f - s / 2.0f;

    sized.draw (g, picture, { cx - s / 2.0f, top, s, s });
}

void HorizontalFader::placeValueLabel()
{
    if (valueLabel == nullptr)
        return;

    // Adding getX() turns the slider's own coordinate into one of its parent, where the label is
    // placed.
    const float x = (float) getX() + thumbCentreX (handleSide()) - valueLabel->labelWidth / 2.0f;
    const float y = (float) getY() - valueLabel->labelGap - valueLabel->labelHeight;

    valueLabel->setFloatBounds (x, y, valueLabel->labelWidth, valueLabel->labelHeight);
}
