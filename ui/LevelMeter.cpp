/*
 * Draws a horizontal level bar with an optional background, clip mark and glow. Painting turns the
 * linear level into decibels and then into a fraction of the track, while resizing prepares the
 * glow gradient. Both use the same track length, so the glow stays aligned with the bar.
 */
#include "LevelMeter.h"

#include <cmath>

LevelMeter::LevelMeter (bool shouldShowBackground)
    : showBackground (shouldShowBackground)
{
}

// Leaves room at the right for the clip mark, e wide, and a gap of 1.3 e. At a width of 100, e is
// 4 and the track is 90.8 long.
float LevelMeter::trackLength() const
{
    const float e = 0.04f * localFloatBounds.getWidth();
    return localFloatBounds.getWidth() - e - 1.3f * e;
}

void LevelMeter::paint (juce::Graphics& g)
{
    const auto& b = localFloatBounds;
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();

    // NaN fails the comparison and counts as silence.
    const float db = level > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (level)) : -100.0f;
    // A level of 1.0 is 0 dB and fills 0.96 of the track; -30 dB fills 0.48.
    const float f = juce::jlimit (0.0f, 1.0f, (db + 60.0f) * 0.96f / 60.0f);

    const float e = 0.04f * w;
    const float length = trackLength();
    const float r = 0.25f * h;

    if (showBackground)
    {
        g.setColour (palette->colours[active ? 10 : 11]);
        g.fillRoundedRectangle (x, y, length, h, r);
    }

    if (! active)
        return;

    g.setColour (palette->colours[12]);
    g.fillRoundedRectangle (x, y, f * length, h, r);

    if (clip)
    {
        g.setColour (palette->colours[13]);
        g.fillRoundedRectangle (w - e, y, e, h, r);
    }

    if (showGlow)
    {
        g.setGradientFill (glowGradient);
        g.fillRoundedRectangle (x + 0.17f * length, y, length - 0.34f * length, h, r);
    }
}

void LevelMeter::resized()
{
    const auto& b = localFloatBounds;
    const float length = trackLength();
    const float centreY = b.getY() + 0.55f * b.getHeight();
    const auto glow = palette->colours[20];

    // The gradient is radial around its first point. Along the centre line it rises from
    // transparent to its peak at the middle of the track and fades out again.
    glowGradient = juce::ColourGradient (glow.withAlpha ((juce::uint8) 0),
                                         b.getX() + 0.17f * length,
                                         centreY,
                                         glow.withAlpha ((juce::uint8) 0),
                                         b.getX() + length - 0.17f * length,
                                         centreY,
                                         true);
    glowGradient.addColour (0.5, glow.withAlpha ((juce::uint8) 0xa6));
}
