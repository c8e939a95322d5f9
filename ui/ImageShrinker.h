#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Brings a picture to a smaller size without losing thin strokes and small letters. The
    framework's resampling reads at most the four source pixels around each target pixel, so a
    picture shrunk by more than two drops whole strokes. Here every target pixel is the mean of
    the source area it covers (each source pixel weighted by how much of it lies there), in two
    passes, down and then across. Meant to run once per size, not per repaint. */
class ImageShrinker
{
public:
    /** The picture at w x h, in its own pixel format (a null picture stays null). A target
        larger than the source in either direction is left to the framework's resampling. */
    static juce::Image shrink (const juce::Image& source, int w, int h);

    /** Which source pixels make up each of `targetSize` target pixels along one side, and by
        how much: weights in 256ths, summing to 256 for every target pixel. */
    struct Taps
    {
        std::vector<int> first, count; // per target pixel
        std::vector<int> weights; // count[i] weights for target pixel i, one after another
        std::vector<int> offset; // where target pixel i's weights start
    };

    static Taps tapsFor (int sourceSize, int targetSize);
};
