#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The kit's 69 colours, addressed by index. Shared through juce::SharedResourcePointer and
    never changed after construction. */
class VelariColourPalette
{
public:
    static constexpr int numColours = 69;

    VelariColourPalette();

    const juce::Colour& operator[] (int index) const
    {
        jassert (index >= 0 && index < numColours);
        return colours[(size_t) index];
    }

    const std::array<juce::Colour, numColours> colours;

    JUCE_DECLARE_NON_COPYABLE (VelariColourPalette)
};
