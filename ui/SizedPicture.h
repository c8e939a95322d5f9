#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Draws a picture stretched over an area from a copy shrunk well to that area's size (see
    ImageShrinker), made once per picture and size: a control's few state pictures each keep
    their copy, so a hover or a click does not shrink again. */
class SizedPicture
{
public:
    /** Draws source over area, at the area's pixel-rounded position and size. */
    void draw (juce::Graphics& g, const juce::Image& source, juce::Rectangle<float> area);

private:
    struct Entry
    {
        juce::Image source, scaled;
    };

    std::array<Entry, 4> entries;
    size_t nextToReplace = 0;
};
