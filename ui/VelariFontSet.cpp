/*
 * Builds the fonts from TrueType data embedded in the binary. The constructor calls makeFont once
 * for each member, so variants of one face, such as the light ones, still load its data
 * separately.
 */
#include "VelariFontSet.h"

#include <AssetData.h>

juce::Font VelariFontSet::makeFont (const char* resourceName, float extraKerning, bool underlined)
{
    // Stays 0 unless the lookup fills it in, and the check below needs both a pointer and a
    // positive size.
    int size = 0;
    const auto* data = AssetData::getNamedResource (resourceName, size);

    juce::Font font;

    if (data != nullptr && size > 0)
        font = juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));

    if (underlined)
        font.setUnderline (true);

    // The factor is a proportion of the font height: 0.4 at height 20 adds 8 units after each
    // character.
    if (extraKerning != 0.0f)
        font.setExtraKerningFactor (extraKerning);

    return font;
}

VelariFontSet::VelariFontSet()
    : bold (makeFont ("Montserrat_Bold_ttf"))
    , medium (makeFont ("Montserrat_Medium_ttf"))
    , regular (makeFont ("Montserrat_Regular_ttf"))
    , light (makeFont ("Montserrat_Light_ttf"))
    , tunerDigital (makeFont ("tuner_digital_font_ttf"))
    , lightUnderlined (makeFont ("Montserrat_Light_ttf", 0.0f, true))
    , boldSpaced40 (makeFont ("Montserrat_Bold_ttf", 0.4f))
    , regularSpaced40 (makeFont ("Montserrat_Regular_ttf", 0.4f))
    , lightSpaced40 (makeFont ("Montserrat_Light_ttf", 0.4f))
    , boldSpaced10 (makeFont ("Montserrat_Bold_ttf", 0.1f))
    , regularSpaced10 (makeFont ("Montserrat_Regular_ttf", 0.1f))
    , lightSpaced10 (makeFont ("Montserrat_Light_ttf", 0.1f))
    , boldSpaced5 (makeFont ("Montserrat_Bold_ttf", 0.05f))
    , regularSpaced5 (makeFont ("Montserrat_Regular_ttf", 0.05f))
    , lightSpaced5 (makeFont ("Montserrat_Light_ttf", 0.05f))
{
}
