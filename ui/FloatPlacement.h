#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where a fractional rectangle lands: the smallest whole-pixel bounds that cover it, and the
    rectangle itself relative to those bounds (its x and y are the sub-pixel offsets). */
struct FloatPlacement
{
    juce::Rectangle<int> bounds;
    juce::Rectangle<float> local;

    static FloatPlacement compute (float x, float y, float width, float height)
    {
        const auto ix = (int) std::floor (x);
        const auto iy = (int) std::floor (y);
        const float rightEdge = x + width; // summed in single precision before rounding up
        const float bottomEdge = y + height;
        const auto right = (int) std::ceil (rightEdge);
        const auto bottom = (int) std::ceil (bottomEdge);
        const auto fx = juce::jlimit (-1.0f, 1.0f, x - (float) ix);
        const auto fy = juce::jlimit (-1.0f, 1.0f, y - (float) iy);
        return { { ix, iy, right - ix, bottom - iy }, { fx, fy, width, height } };
    }
};
