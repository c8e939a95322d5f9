#pragma once

#include "AssetCatalogue.h"

/** The typefaces the artwork captions are set in (the same files the program embeds). */
struct ArtworkFonts
{
    juce::Typeface::Ptr bold, medium, regular, light, digital;

    static ArtworkFonts loadFrom (const juce::File& fontFolder);
};

/** Whether the picture keeps an alpha channel (overlays) or is opaque (backgrounds, icons). */
bool assetHasAlpha (const AssetSpec& spec);

/** Draws one picture of the catalogue into a cleared image of its size. */
void paintAsset (const AssetSpec& spec, juce::Graphics& g, const ArtworkFonts& fonts);
