/*
 * Computes window and editor geometry as plain arithmetic, keeping no state between calls. The
 * strip's height follows the editor's, so widestEditor has to search for a width whose combined
 * height fits, while the other functions place the framed window and centre the editor below the
 * strip.
 */
#include "WindowFit.h"

namespace
{
constexpr float stripFraction = 0.04f;
}

int WindowFit::stripHeight (int editorHeight)
{
    // Rounds down: an editor 130 high gets 5, from 5.2.
    return (int) (stripFraction * (float) editorHeight);
}

int WindowFit::contentHeight (int editorHeight, bool withStrip)
{
    return editorHeight + (withStrip ? stripHeight (editorHeight) : 0);
}

// The height must not shrink as the width grows, or halving could miss the widest fit. With height
// equal to width, no strip, maxWidth 8 and a limit of 5, it tries 4, 6, 5 and returns 5.
int WindowFit::widestEditor (int maxWidth, int maxContentHeight, bool withStrip, const HeightForWidth& editorHeightForWidth)
{
    auto fits = [&] (int width)
    { return contentHeight (editorHeightForWidth (width), withStrip) <= maxContentHeight; };

    if (maxWidth < 1 || ! fits (1))
        return 0;

    if (fits (maxWidth))
        return maxWidth;

    // fits (low) holds and fits (high) does not.
    int low = 1, high = maxWidth;

    while (high - low > 1)
    {
        const int mid = low + (high - low) / 2;
        (fits (mid) ? low : high) = mid;
    }

    return low;
}

juce::Rectangle<int> WindowFit::contentArea (juce::Rectangle<int> userArea, juce::BorderSize<int> frame)
{
    return frame.subtractedFrom (userArea);
}

juce::Rectangle<int> WindowFit::keepInside (juce::Rectangle<int> window, juce::BorderSize<int> frame, juce::Rectangle<int> userArea)
{
    const auto framed = frame.addedTo (window);
    int x = juce::jmin (framed.getX(), userArea.getRight() - framed.getWidth());
    int y = juce::jmin (framed.getY(), userArea.getBottom() - framed.getHeight());
    // Applied last, so a window too large for the area keeps its left and top edges inside.
    x = juce::jmax (x, userArea.getX());
    y = juce::jmax (y, userArea.getY());

    return window.withPosition (x + frame.getLeft(), y + frame.getTop());
}

juce::Rectangle<int> WindowFit::centredEditor (juce::Rectangle<int> content, int stripHeight, int editorWidth, int editorHeight)
{
    const auto below = content.withTrimmedTop (stripHeight);

    return { below.getX() + (below.getWidth() - editorWidth) / 2,
             below.getY() + (below.getHeight() - editorHeight) / 2,
             editorWidth,
             editorHeight };
}
