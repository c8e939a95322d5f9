#include "FilmStripFrames.h"

#include "ImageLoaders.h"

#include <AssetData.h>

namespace FilmStripFrames
{
static juce::String fourDigits (int n)
{
    return juce::String (n).paddedLeft ('0', 4);
}

juce::Image loadKnobFrame (int frame)
{
    const juce::String keyText = "KnobAsset_" + juce::String (frame);

    if (auto cached = juce::ImageCache::getFromHashCode (imageAssetCacheKey (keyText)); cached.isValid())
        return cached;

    // Looked up by name in the resource list, so a missing frame simply decodes to nothing.
    const auto name = "DialWithRef" + fourDigits (frame) + "_png";
    const char* data = nullptr;
    int size = 0;

    for (int i = 0; i < AssetData::namedResourceListSize; ++i)
    {
        if (name == AssetData::namedResourceList[i])
        {
            data = AssetData::getNamedResource (AssetData::namedResourceList[i], size);
            break;
        }
    }

    return loadCachedImageAsset (keyText, data, size);
}

juce::Image loadLampFrame (int frame)
{
    const juce::String keyText = "LED_" + juce::String (frame);

    if (auto cached = juce::ImageCache::getFromHashCode (imageAssetCacheKey (keyText)); cached.isValid())
        return cached;

    if (frame < 0 || frame >= lampFrameCount)
        return {};

    int size = 0;
    const auto name = "Lamp_" + fourDigits (frame) + "_png";
    const auto* data = AssetData::getNamedResource (name.toRawUTF8(), size);
    return loadCachedImageAsset (keyText, data, size);
}
}
