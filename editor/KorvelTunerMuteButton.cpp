#include "KorvelTunerMuteButton.h"

#include "ImageLoaders.h"

KorvelTunerMuteButton::KorvelTunerMuteButton()
{
    // One picture holds both states: off in the upper half, on in the lower.
    const auto pictures = loadTunerImageAsset ("TunerMuteButton");
    offImage = pictures.getClippedImage ({ 0, 0, 198, 77 });
    onImage = pictures.getClippedImage ({ 0, 77, 198, 77 });
}

void KorvelTunerMuteButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto& picture = getToggleState() ? onImage : offImage;

    if (picture.isValid() && ! g.getClipBounds().isEmpty())
        sized.draw (g, picture, localFloatBounds);
}
