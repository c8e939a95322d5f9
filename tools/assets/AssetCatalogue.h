#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** One generated picture: its file name (without folder) and its pixel size. */
struct AssetSpec
{
    juce::String fileName; // e.g. "background.png", "DialWithRef0005.png"
    int width = 0;
    int height = 0;

    juce::String baseName() const { return fileName.upToLastOccurrenceOf (".", false, false); }
    bool isJpeg() const { return fileName.endsWithIgnoreCase (".jpg"); }
};

/** Every picture of the user interface, in the order of the resource table, read from the asset
    list (resources/assets/asset-list.txt). Empty when the list cannot be read or a picture's
    line is malformed.
*/
std::vector<AssetSpec> readAssetCatalogue (const juce::File& assetList);
