/*
 * Draws the tuner's close button from one picture loaded at construction, whatever the hover or
 * pressed state.
 */
#include "KorvelTunerQuitButton.h"

#include "ImageLoaders.h"

KorvelTunerQuitButton::KorvelTunerQuitButton()
    : deleteImage (loadTunerImageAsset ("TunerDelete"))
{
}

void KorvelTunerQuitButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (deleteImage.isValid() && ! g.getClipBounds().isEmpty())
        sized.draw (g, deleteImage, localFloatBounds);
}
