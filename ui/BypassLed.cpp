#include "BypassLed.h"

#include "FilmStripFrames.h"

bool BypassLed::hitTest (int, int)
{
    return false;
}

void BypassLed::paint (juce::Graphics& g)
{
    lampImage = FilmStripFrames::loadLampFrame (frame);

    if (lampImage.isValid())
        g.drawImage (lampImage, localFloatBounds, juce::RectanglePlacement::stretchToFit);
}
