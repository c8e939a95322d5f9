/*
 * Turns the slider's value into a film-strip frame, draws that frame from a copy kept at the
 * knob's size, and writes and places the value bubble.
 */
#include "MainKnob.h"

#include "FilmStripFrames.h"
#include "ImageShrinker.h"

void MainKnob::paint (juce::Graphics& g)
{
    const double proportion = valueToProportionOfLength (getValue());
    // The cast truncates, so the last frame appears only when the proportion reaches 1.
    const int frame = juce::jlimit (0, FilmStripFrames::knobFrameCount - 1, (int) (proportion * (FilmStripFrames::knobFrameCount - 1)));

    frameImage = FilmStripFrames::loadKnobFrame (frame);

    if (! frameImage.isValid())
        return;

    const int w = juce::roundToInt (floatBounds.getWidth()), h = juce::roundToInt (floatBounds.getHeight());

    if (w <= 0 || h <= 0)
        return;

    // JUCE compares images by their shared pixel data, not their content, so the copy is reused
    // only while the loader returns the same image.
    if (scaledSource != frameImage || scaledFrame.getWidth() != w || scaledFrame.getHeight() != h)
    {
        scaledSource = frameImage;
        scaledFrame = ImageShrinker::shrink (frameImage, w, h);
    }

    g.drawImageAt (scaledFrame, juce::roundToInt (floatBounds.getX()), juce::roundToInt (floatBounds.getY()));
}

void MainKnob::updateValueLabel()
{
    if (valueLabel == nullptr)
        return;

    setValueLabelText (*valueLabel, (float) getValue());

    // A hidden bubble gets its new text but no position.
    if (! valueLabel->isVisible())
        return;

    const float x = (float) getX() + floatBounds.getX() + 0.44f * floatBounds.getWidth() - valueLabel->labelWidth / 2.0f;
    const float y = (float) getY() + 1.05f * floatBounds.getHeight() - valueLabel->labelGap - valueLabel->labelHeight;

    valueLabel->setFloatBounds (x, y, valueLabel->labelWidth, valueLabel->labelHeight);
    valueLabel->repaint();
}
