/*
 * Paints a rounded box with centred text and hides itself when its timer fires; a free function
 * turns a number into that text.
 */
#include "KorvelSliderValueLabel.h"

#include <cstdio>

KorvelSliderValueLabel::KorvelSliderValueLabel() = default;

void KorvelSliderValueLabel::paint (juce::Graphics& g)
{
    g.setColour (palette->colours[52]);
    g.fillRoundedRectangle (localFloatBounds, 0.1f * localFloatBounds.getHeight());

    g.setColour (palette->colours[62]);
    g.setFont (fontSet->bold.withHeight (0.8f * localFloatBounds.getHeight()));
    g.drawText (text, localFloatBounds, juce::Justification::centred, true);
}

void KorvelSliderValueLabel::timerCallback()
{
    // A JUCE timer repeats until it is stopped, so this makes the hiding happen once per start.
    stopTimer();
    keepVisible = false;
    setVisible (false);
}

void setValueLabelText (KorvelSliderValueLabel& label, float value)
{
    // Six rounded decimals first, then cut after the first one: 0.2999999 shows as 0.3.
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%.6f", (double) value);

    juce::String formatted (buffer);
    const int point = formatted.indexOfChar ('.');

    // In "0.300000" the point is at index 1, so the first three characters stay.
    if (point >= 0)
        formatted = formatted.substring (0, point + 2);

    // This does not repaint the label; that is left to the caller.
    label.text = formatted;
}
