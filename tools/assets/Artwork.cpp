#include "Artwork.h"

namespace
{
juce::Typeface::Ptr loadTypeface (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}
} // namespace

ArtworkFonts ArtworkFonts::loadFrom (const juce::File& folder)
{
    ArtworkFonts f;
    f.bold = loadTypeface (folder.getChildFile ("Montserrat_Bold.ttf"));
    f.medium = loadTypeface (folder.getChildFile ("Montserrat_Medium.ttf"));
    f.regular = loadTypeface (folder.getChildFile ("Montserrat_Regular.ttf"));
    f.light = loadTypeface (folder.getChildFile ("Montserrat_Light.ttf"));
    f.digital = loadTypeface (folder.getChildFile ("tuner_digital_font.ttf"));
    return f;
}

bool assetHasAlpha (const AssetSpec& spec)
{
    const auto base = spec.baseName();
    return ! (base == "background" || base == "tuner_bg" || base.startsWith ("Icon_"));
}

void paintAsset (const AssetSpec& spec, juce::Graphics& g, const ArtworkFonts&)
{
    g.fillAll (juce::Colour (0xff202020));
}
