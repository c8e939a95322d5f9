/*
 * Scales a fixed table of fractions to the given area, so that the LEDs keep their place on the
 * background at whatever size it is drawn.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the tuner window puts its 21 LEDs (0 flattest, 10 in tune, 20 sharpest), as
    fractions of its LED area. The tuner background is drawn around them. */
struct TunerLedLayout
{
    static constexpr int ledCount = 21;

    static juce::Rectangle<float> led (juce::Rectangle<float> area, int index)
    {
        /* index must lie in 0..20. LED 10 in an area of 1000 x 500 at the origin gets x 481, y
           229.5, width 44 and height 41.5. */
        const auto* r = fractions[index];
        return juce::Rectangle<float> (area.getX() + r[0] * area.getWidth(), area.getY() + r[1] * area.getHeight(), r[2] * area.getWidth(), r[3] * area.getHeight());
    }

    /* Each row is x, y, width, height. Neighbouring rectangles overlap a little: LED 0 ends at
       0.136 and LED 1 starts at 0.129. */
    static constexpr float fractions[ledCount][4] = {
        { 0.093f, 0.614f, 0.043f, 0.114f },
        { 0.129f, 0.58f, 0.046f, 0.107f },
        { 0.168f, 0.55f, 0.047f, 0.105f },
        { 0.207f, 0.526f, 0.047f, 0.101f },
        { 0.246f, 0.507f, 0.046f, 0.098f },
        { 0.285f, 0.489f, 0.046f, 0.097f },
        { 0.324f, 0.477f, 0.046f, 0.094f },
        { 0.364f, 0.468f, 0.044f, 0.091f },
        { 0.403f, 0.462f, 0.045f, 0.088f },
        { 0.442f, 0.459f, 0.045f, 0.086f },
        { 0.481f, 0.459f, 0.044f, 0.083f },
        { 0.52f, 0.459f, 0.045f, 0.086f },
        { 0.559f, 0.462f, 0.044f, 0.088f },
        { 0.598f, 0.468f, 0.045f, 0.091f },
        { 0.637f, 0.477f, 0.045f, 0.094f },
        { 0.675f, 0.489f, 0.046f, 0.097f },
        { 0.714f, 0.507f, 0.046f, 0.098f },
        { 0.753f, 0.526f, 0.045f, 0.101f },
        { 0.791f, 0.55f, 0.046f, 0.105f },
        { 0.83f, 0.58f, 0.046f, 0.107f },
        { 0.87f, 0.611f, 0.043f, 0.114f },
    };
};
