#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** The main window's size arithmetic: how wide the editor may be so that the window, its
    notification strip and the window manager's frame fit a screen's user area, where the window
    then goes, and where the editor sits in a window whose size the window manager imposes.

    The editor decides its own height from its width (fixed aspect, screen limit), so the editor's
    rule comes in as a function; it must not fall as the width grows.
*/
class WindowFit
{
public:
    using HeightForWidth = std::function<int (int)>;

    /** The strip's height over an editor of this height: 4 % of it, truncated. */
    static int stripHeight (int editorHeight);

    /** Height of the content (strip and editor) for an editor of this height. */
    static int contentHeight (int editorHeight, bool withStrip);

    /** The widest editor, at most maxWidth, whose content (editor and, when shown, the strip above
        it) is at most maxContentHeight high; 0 when not even a width of 1 fits. */
    static int widestEditor (int maxWidth, int maxContentHeight, bool withStrip, const HeightForWidth& editorHeightForWidth);

    /** The area a window's content may take inside a user area, once the frame is around it. */
    static juce::Rectangle<int> contentArea (juce::Rectangle<int> userArea, juce::BorderSize<int> frame);

    /** The window's bounds moved, not resized, so that it and its frame lie inside the user area;
        a window too large for it keeps its frame's top-left corner inside. */
    static juce::Rectangle<int> keepInside (juce::Rectangle<int> window, juce::BorderSize<int> frame, juce::Rectangle<int> userArea);

    /** Where an editor of the given size goes in a content of the given size with a strip of
        stripHeight across its top: centred in what lies below the strip. */
    static juce::Rectangle<int> centredEditor (juce::Rectangle<int> content, int stripHeight, int editorWidth, int editorHeight);
};
