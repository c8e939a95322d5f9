/*
 * Loads the three pictures of one step button, the up or the down set by the constructor's flag.
 */
#include "FineTuneUpDownButton.h"

#include "ImageLoaders.h"

FineTuneUpDownButton::FineTuneUpDownButton (bool isUpButton)
{
    normalImage = loadTunerImageAsset (isUpButton ? "up_normal" : "down_normal");
    hoverImage = loadTunerImageAsset (isUpButton ? "up_hover" : "down_hover");
    downImage = loadTunerImageAsset (isUpButton ? "up_down" : "down_down");
}
