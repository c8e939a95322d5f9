#include "FilmStripFrames.h"

#include "ImageLoaders.h"

#include <AssetData.h>

#include <array>

namespace FilmStripFrames
{
static juce::String fourDigits (int n)
{
    return juce::String (n).paddedLeft ('0', 4);
}

// Every frame's cache key, hashed once, so a paint that finds its frame cached builds no text.
template <size_t count>
static std::array<juce::int64, count> hashedFrameKeys (const char* prefix)
{
    std::array<juce::int64, count> keys {};

    for (size_t n = 0; n < count; ++n)
        keys[n] = imageAssetCacheKey (prefix + juce::String ((int) n));

    return keys;
}

template <size_t count>
static juce::Image findCachedFrame (const std::array<juce::int64, count>& keys, int frame)
{
    if (frame < 0 || (size_t) frame >= count)
        return {};

    return juce::ImageCache::getFromHashCode (keys[(size_t) frame]);
}

juce::Image loadKnobFrame (int frame)
{
    static const auto keys = hashedFrameKeys<knobFrameCount> ("KnobAsset_");

    if (auto cached = findCachedFrame (keys, frame); cached.isValid())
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

    // Checks the cache again under the key text, which also covers frames outside the strip.
    return loadCachedImageAsset ("KnobAsset_" + juce::String (frame), data, size);
}

juce::Image loadLampFrame (int frame)
{
    static const auto keys = hashedFrameKeys<lampFrameCount> ("LED_");

    if (auto cached = findCachedFrame (keys, frame); cached.isValid())
        return cached;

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
