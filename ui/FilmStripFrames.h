#pragma once

#include <juce_graphics/juce_graphics.h>

// Frame pictures of the two film strips (gain knob and bypass lamp), decoded once and
// served from the image cache afterwards.
namespace FilmStripFrames
{
constexpr int knobFrameCount = 127;
constexpr int lampFrameCount = 24;

// Frame n of "DialWithRef0000_png" .. "DialWithRef0126_png", cached as "KnobAsset_<n>".
juce::Image loadKnobFrame (int frame);

// Frame n of "Lamp_0000_png" .. "Lamp_0023_png", cached as "LED_<n>"; other n give a null image.
juce::Image loadLampFrame (int frame);
}
