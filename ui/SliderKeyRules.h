#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The keyboard rules shared by the gain knob and the value-bubble sliders: after the
// framework's own handling, Delete resets, Home and End jump to the ends and Page Up and
// Page Down step by the interval. Any held modifier makes the key unhandled.
namespace SliderKeyRules
{
bool apply (juce::Slider& slider, const juce::KeyPress& key, bool handledBySlider);
}
