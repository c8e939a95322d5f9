/*
 * Looks for a copy with the same source and pixel size, and on a miss shrinks a new one into the
 * next of the four slots in turn.
 */
#include "SizedPicture.h"

#include "ImageShrinker.h"

void SizedPicture::draw (juce::Graphics& g, const juce::Image& source, juce::Rectangle<float> area)
{
    if (! source.isValid())
        return;

    // Rounds the edges, not the width: 10.4 to 15.6 gives 10 to 16, so w is 6 although 5.2 would
    // round to 5.
    const int left = juce::roundToInt (area.getX()), top = juce::roundToInt (area.getY());
    const int w = juce::roundToInt (area.getRight()) - left, h = juce::roundToInt (area.getBottom()) - top;

    if (w <= 0 || h <= 0)
        return;

    for (const auto& entry : entries)
    {
        if (entry.source == source && entry.scaled.getWidth() == w && entry.scaled.getHeight() == h)
        {
            g.drawImageAt (entry.scaled, left, top);
            return;
        }
    }

    auto& entry = entries[nextToReplace];
    nextToReplace = (nextToReplace + 1) % entries.size();
    entry = { source, ImageShrinker::shrink (source, w, h) };
    g.drawImageAt (entry.scaled, left, top);
}
