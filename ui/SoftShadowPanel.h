#pragma once

#include <juce_graphics/juce_graphics.h>

// The rounded panel that the drop-down menu and the popup windows draw, margin inside their
// bounds, with the soft shadow that fills the margin.
namespace SoftShadowPanel
{
// Four faint layers from the bounds inwards that overlap into a soft edge.
void paintShadow (juce::Graphics& g, juce::Rectangle<float> bounds, float margin);

void paintPanel (juce::Graphics& g, juce::Rectangle<float> bounds, float margin, float cornerSize, juce::Colour colour);
}
