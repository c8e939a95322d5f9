#include "MainKnob.h"

#include "SliderKeyRules.h"
#include "FilmStripFrames.h"

MainKnob::MainKnob()
{
    setWantsKeyboardFocus (true);
}

void MainKnob::mouseEnter (const juce::MouseEvent& e)
{
    startTimer (1000);
    FloatPrecisionMinimalSlider::mouseEnter (e);
}

void MainKnob::timerCallback()
{
    stopTimer();

    if (valueLabel == nullptr)
        return;

    valueLabel->setVisible (true);
    updateValueLabel();
}

void MainKnob::mouseExit (const juce::MouseEvent& e)
{
    stopTimer();

    if (valueLabel != nullptr && ! valueLabel->keepVisible)
        valueLabel->setVisible (false);

    FloatPrecisionMinimalSlider::mouseExit (e);
}

void MainKnob::mouseDown (const juce::MouseEvent& e)
{
    additionalOnMouseDown();
    FloatPrecisionMinimalSlider::mouseDown (e);

    if (! isEnabled() || valueLabel == nullptr)
        return;

    valueLabel->setVisible (true);
    updateValueLabel();

    if (e.mods.isAltDown())
    {
        valueLabel->startTimer (2000);
        valueLabel->keepVisible = true;
    }
}

void MainKnob::mouseDrag (const juce::MouseEvent& e)
{
    FloatPrecisionMinimalSlider::mouseDrag (e);

    if (isEnabled() && valueLabel != nullptr)
        updateValueLabel();
}

void MainKnob::mouseUp (const juce::MouseEvent& e)
{
    // On Linux Command is Ctrl, so this is a release with Ctrl held.
    if (e.mods.isCtrlDown() && e.mods.isCommandDown())
        return;

    FloatPrecisionMinimalSlider::mouseUp (e);

    if (! isEnabled() || valueLabel == nullptr)
        return;

    if (e.mods.isAltDown())
    {
        valueLabel->startTimer (2000);
        valueLabel->keepVisible = true;
    }
    else
    {
        valueLabel->setVisible (false);
    }
}

void MainKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    FloatPrecisionMinimalSlider::mouseDoubleClick (e);

    if (! isEnabled() || valueLabel == nullptr)
        return;

    valueLabel->setVisible (true);
    updateValueLabel();
    valueLabel->startTimer (2000);
    valueLabel->keepVisible = true;
}

void MainKnob::paint (juce::Graphics& g)
{
    const double proportion = valueToProportionOfLength (getValue());
    const int frame = juce::jlimit (0, FilmStripFrames::knobFrameCount - 1, (int) (proportion * (FilmStripFrames::knobFrameCount - 1)));

    frameImage = FilmStripFrames::loadKnobFrame (frame);

    if (frameImage.isValid())
        g.drawImage (frameImage, floatBounds, juce::RectanglePlacement::stretchToFit);
}

bool MainKnob::keyPressed (const juce::KeyPress& key)
{
    const bool handledBySlider = FloatPrecisionMinimalSlider::keyPressed (key);
    return SliderKeyRules::apply (*this, key, handledBySlider);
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
