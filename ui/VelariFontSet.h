#pragma once

#include <juce_graphics/juce_graphics.h>

/** The kit's fonts, each built from its own typeface over the embedded TrueType data.
    Shared through juce::SharedResourcePointer; users copy a member before setting a height. */
class VelariFontSet
{
public:
    VelariFontSet();

    const juce::Font bold;
    const juce::Font medium;
    const juce::Font regular;
    const juce::Font light;
    const juce::Font tunerDigital;
    const juce::Font lightUnderlined;
    const juce::Font boldSpaced40;
    const juce::Font regularSpaced40;
    const juce::Font lightSpaced40;
    const juce::Font boldSpaced10;
    const juce::Font regularSpaced10;
    const juce::Font lightSpaced10;
    const juce::Font boldSpaced5;
    const juce::Font regularSpaced5;
    const juce::Font lightSpaced5;

    /** A font over a fresh typeface made from the named embedded resource, with extra kerning
        and underline applied. An unknown resource gives the default font. */
    static juce::Font makeFont (const char* resourceName, float extraKerning = 0.0f, bool underlined = false);

    JUCE_DECLARE_NON_COPYABLE (VelariFontSet)
};
