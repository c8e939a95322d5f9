#pragma once

#include "VelariColourPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A list box with fractional bounds, drawn as a dark rounded panel without an outline. */
class KorvelListBox : public juce::ListBox
{
public:
    KorvelListBox();

    /** Places the list at a fractional rectangle in its parent, then lays it out. */
    void setFloatBounds (float x, float y, float width, float height);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    juce::Rectangle<float> floatBounds;
    juce::SharedResourcePointer<VelariColourPalette> palette;
    bool contentUpdated = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelListBox)
};
