#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FilmStripFrames.h"
#include "FloatPrecisionComponent.h"

#include <array>

// The lamp beside the bypass switch, drawn from 24 pictures from dark (0) to lit (23). The
// editor's timer steps it; it takes no mouse clicks.
class BypassLed : public FloatPrecisionComponent
{
public:
    BypassLed() = default;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    juce::Image lampImage;
    int frame = 0;
    bool animating = false;
    bool animatingUp = false;
    int maxFrame = 23;
    int counter = 0;

    /** Above this many pixels per frame the frames are stretched at paint time instead of kept
        ready at the lamp's size (24 of them would take too much memory). */
    static constexpr int maxCachedFramePixels = 700 * 1000;

private:
    /** A frame picture brought to the lamp's size once, so that each animation step copies
        pixels instead of resampling the large picture. */
    struct ScaledFrame
    {
        juce::Image source, scaled;
    };

    std::array<ScaledFrame, FilmStripFrames::lampFrameCount> scaledFrames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassLed)
};
