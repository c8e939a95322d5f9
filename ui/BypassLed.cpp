#include "BypassLed.h"

#include "FilmStripFrames.h"
#include "ImageShrinker.h"

bool BypassLed::hitTest (int, int)
{
    return false;
}

void BypassLed::paint (juce::Graphics& g)
{
    lampImage = FilmStripFrames::loadLampFrame (frame);

    if (! lampImage.isValid())
        return;

    const auto& b = localFloatBounds;
    const int w = juce::roundToInt (b.getWidth()), h = juce::roundToInt (b.getHeight());

    if (frame < 0 || frame >= (int) scaledFrames.size() || w <= 0 || h <= 0 || w * h > maxCachedFramePixels)
    {
        g.drawImage (lampImage, b, juce::RectanglePlacement::stretchToFit);
        return;
    }

    auto& cached = scaledFrames[(size_t) frame];

    if (cached.source != lampImage || cached.scaled.getWidth() != w || cached.scaled.getHeight() != h)
        cached = { lampImage, ImageShrinker::shrink (lampImage, w, h) };

    g.drawImageAt (cached.scaled, juce::roundToInt (b.getX()), juce::roundToInt (b.getY()));
}
