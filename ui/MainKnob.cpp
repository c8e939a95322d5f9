#include "MainKnob.h"

#include "FilmStripFrames.h"

void MainKnob::paint (juce::Graphics& g)
{
    const double proportion = valueToProportionOfLength (getValue());
    const int frame = juce::jlimit (0, FilmStripFrames::knobFrameCount - 1, (int) (proportion * (FilmStripFrames::knobFrameCount - 1)));

    frameImage = FilmStripFrames::loadKnobFrame (frame);

    if (frameImage.isValid())
        g.drawImage (frameImage, floatBounds, juce::RectanglePlacement::stretchToFit);
}

void MainKnob::updateValueLabel()
{
    if (valueLabel == nullptr)
        return;

    setValueLabelText (*valueLabel, (float) getValue());

    if (! valueLabel->isVisible())
        return;

    const float x = (float) getX() + floatBounds.getX() + 0.44f * floatBounds.getWidth() - valueLabel->labelWidth / 2.0f;
    const float y = (float) getY() + 1.05f * floatBounds.getHeight() - valueLabel->labelGap - valueLabel->labelHeight;

    valueLabel->setFloatBounds (x, y, valueLabel->labelWidth, valueLabel->labelHeight);
    valueLabel->repaint();
}
