/*
 * Turns the lines of the asset list into picture records, skipping whatever does not start with
 * the images folder.
 */
#include "AssetCatalogue.h"

std::vector<AssetSpec> readAssetCatalogue (const juce::File& assetList)
{
    juce::StringArray lines;
    assetList.readLines (lines);

    std::vector<AssetSpec> pictures;

    for (const auto& line : lines)
    {
        const auto fields = juce::StringArray::fromTokens (line, " ", "");

        if (line.trim().isEmpty() || line.startsWithChar ('#') || ! fields[0].startsWith ("images/"))
            continue;

        const AssetSpec spec { fields[0].fromFirstOccurrenceOf ("/", false, false), fields[1].getIntValue(), fields[2].getIntValue() };

        // A missing field reads as 0 and fails here too. Two spaces in a row make an empty field,
        // which also breaks the count.
        if (fields.size() != 3 || spec.width <= 0 || spec.height <= 0)
            return {};

        pictures.push_back (spec);
    }

    return pictures;
}
