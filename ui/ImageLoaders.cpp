/*
 * Turns short picture names or indexes into decoded images, going through JUCE's process-wide
 * image cache. The public loaders pick a resource name from a table and pass it with a key text to
 * loadNamed(), which tries the cache, fetches the embedded bytes and leaves decoding to
 * loadCachedImageAsset(). Unknown names, missing resources and undecodable data give a null image,
 * so callers test isValid() before drawing.
 */
#include "ImageLoaders.h"

#include <AssetData.h>

#include <cstring>

namespace
{
struct NamedImage
{
    const char* name;
    const char* resource;
};

// The first column is both lookup name and cache key text. It shares one key space with
// tunerImages, so a name used in both tables would return whichever picture was cached first.
const NamedImage mainImages[] = {
    { "Background", "background_png" },
    { "BypassButtonOn", "PowerSwitchDown2_8bit_png" },
    { "SettingsUp", "SettingsOff_png" },
    { "MainMenu", "MainMenu_Icon_png" },
    { "SettingsHover", "SettingsHover_png" },
    { "FaderHandle", "FaderHandle_png" },
    { "FaderHoverHandle", "FaderHandle_hover_png" },
    { "SettingsLogo", "Settings_Logo_png" },
    { "TunerIcon", "TunerIcon_png" },
    { "TunerIcon_hover", "TunerIcon_hover_png" },
    { "TunerIcon_down", "TunerIcon_down_png" },
    { "CAB", "CAB_png" },
    { "CAB_hover", "CAB_hover_png" },
    { "CAB_off", "CAB_off_png" },
    { "CAB_off_hover", "CAB_off_hover_png" },
};

const NamedImage tunerImages[] = {
    { "TunerBackground", "tuner_bg_png" },
    { "TunerArrow", "Arrow_red_56x64_png" },
    { "TunerDelete", "Delete_button_51x51_png" },
    { "TunerDropdown", "Dropdown_arrow_24x18_png" },
    { "TunerUpDownArrow", "Updown_arrow_24x18_png" },
    { "TunerMuteButton", "Mute_button_198x77px_png" },
    { "up_normal", "finetune_up_normal_png" },
    { "up_hover", "finetune_up_hover_png" },
    { "up_down", "finetune_up_down_png" },
    { "down_normal", "finetune_down_normal_png" },
    { "down_hover", "finetune_down_hover_png" },
    { "down_down", "finetune_down_down_png" },
};

// The position is the index given to loadTunerNoteImage(), so reordering changes which note is
// shown: 0 is E, 8 is C, 11 is C sharp.
const char* const noteResources[] = {
    "E_png",
    "F_png",
    "Fsharp_png",
    "G_png",
    "Gsharp_png",
    "A_png",
    "Asharp_png",
    "B_png",
    "C_png",
    "Csharp_png",
    "D_png",
    "Dsharp_png",
};

// Also addressed by position: index 0 is the n10 picture, 10 the middle one (Led_0) and 20 the
// last.
const char* const diodeResources[] = {
    "Led_n10_100x77px_png",
    "Led_n9_107x72px_png",
    "Led_n8_110x71px_png",
    "Led_n7_110x68px_png",
    "Led_n6_108x66px_png",
    "Led_n5_108x65px_png",
    "Led_n4_108x63px_png",
    "Led_n3_104x61px_png",
    "Led_n2_105x59px_png",
    "Led_n1_105x58px_png",
    "Led_0_104x56px_png",
    "Led_1_105x58px_png",
    "Led_2_104x59px_png",
    "Led_3_105x61px_png",
    "Led_4_105x63px_png",
    "Led_5_108x65px_png",
    "Led_6_108x66px_png",
    "Led_7_105x68px_png",
    "Led_8_109x71px_png",
    "Led_9_109x72px_png",
    "Led_10_100x77px_png",
};

// Taking the table by reference lets N follow its length, so rows can be added without updating a
// count. With duplicate names the first row wins.
template <size_t N>
const char* findResource (const NamedImage (&table)[N], const char* name)
{
    if (name == nullptr)
        return nullptr;

    for (auto& entry : table)
        if (std::strcmp (entry.name, name) == 0)
            return entry.resource;

    return nullptr;
}

juce::Image loadNamed (const juce::String& keyText, const char* resource)
{
    // The cache is asked before the resource is checked, so a picture already stored under this
    // key is returned even when resource is null.
    if (auto cached = juce::ImageCache::getFromHashCode (imageAssetCacheKey (keyText)); cached.isValid())
        return cached;

    if (resource == nullptr)
        return {};

    int size = 0;
    const auto* data = AssetData::getNamedResource (resource, size);
    return loadCachedImageAsset (keyText, data, size);
}
} // namespace

juce::int64 imageAssetCacheKey (const juce::String& keyText)
{
    // The suffix keeps these keys apart from those other code puts in the same cache. Lookup and
    // storage must both build keys here, or cached pictures would not be found again.
    return (keyText + "@torvane_vazoveredo_assets").hashCode64();
}

juce::Image loadCachedImageAsset (const juce::String& keyText, const void* data, int size)
{
    const auto key = imageAssetCacheKey (keyText);

    // Callers may have looked already, but this function can also be called directly, and a hit
    // saves the decoding.
    if (auto cached = juce::ImageCache::getFromHashCode (key); cached.isValid())
        return cached;

    if (data == nullptr || size <= 0)
        return {};

    auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    // A failed decode is therefore not remembered and is tried again on the next call. The cache
    // may also drop pictures that nobody else holds, so keep the returned image to avoid decoding
    // it again.
    juce::ImageCache::addImageToCache (image, key); // keeps only valid images
    return image;
}

juce::Image loadImageAsset (const char* name)
{
    return loadNamed (name != nullptr ? juce::String (name) : juce::String(), findResource (mainImages, name));
}

juce::Image loadTunerImageAsset (const char* name)
{
    return loadNamed (name != nullptr ? juce::String (name) : juce::String(), findResource (tunerImages, name));
}

juce::Image loadTunerNoteImage (int index)
{
    // Indexes 0 to 11 are valid; -1 or 12 passes a null resource instead of reading outside the
    // table.
    const bool known = index >= 0 && index < (int) std::size (noteResources);
    return loadNamed ("Tuner_Note_" + juce::String (index), known ? noteResources[index] : nullptr);
}

juce::Image loadTunerDiodeImage (int index)
{
    // The same guard for the diode pictures, where 20 is the last valid index.
    const bool known = index >= 0 && index < (int) std::size (diodeResources);
    return loadNamed ("Tuner_Diode_" + juce::String (index), known ? diodeResources[index] : nullptr);
}
