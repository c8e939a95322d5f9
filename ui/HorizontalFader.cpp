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

float HorizontalFader::handleCentreX()
{
    const double p = valueToProportionOfLength (getValue());
    const double s = handleSide();
    return (float) ((double) floatBounds.getX() + ((double) floatBounds.getWidth() - s) * p + s / 2.0);
}

void HorizontalFader::paint (juce::Graphics& g)
{
    const auto& picture = isMouseOverOrDragging (false) ? hoverHandleImage : handleImage;

    if (! picture.isValid())
        return;

    const float s = handleSide();
    const float cx = handleCentreX();
    const float top = floatBounds.getY() + floatBounds.getHeight() / 2.0f - s / 2.0f;

    g.drawImage (picture, { cx - s / 2.0f, top, s, s }, juce::RectanglePlacement::stretchToFit);
}

void HorizontalFader::placeValueLabel()
{
    if (valueLabel == nullptr)
        return;

    const float x = (float) getX() + handleCentreX() - valueLabel->labelWidth / 2.0f;
    const float y = (float) getY() - valueLabel->labelGap - valueLabel->labelHeight;

    valueLabel->setFloatBounds (x, y, valueLabel->labelWidth, valueLabel->labelHeight);
}
