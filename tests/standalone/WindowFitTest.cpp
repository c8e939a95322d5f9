/*
 * Checks the window geometry with plain numbers, so no window or display is needed. The helpers
 * supply a width-to-height rule and a window frame, and the tests feed them through the steps of
 * fitting: strip and content height, widest editor, usable area, window position and editor
 * position. Sizes are whole pixels, and the truncation behind them decides several of the expected
 * values.
 */
#include "WindowFit.h"

#include <gtest/gtest.h>

namespace
{
// The editor's rule: height 0.713 x width, the height kept to 0.9 of a display's user area.
WindowFit::HeightForWidth editorRule (float userAreaHeight)
{
    // The limit is captured by value because the rule outlives this call. On a 1024 high screen it
    // is 921.6: width 1278 gives 911, while width 3000 would give 2139 and is held to 921.
    return [userAreaHeight] (int width)
    {
        float b = (float) width;
        const float limit = 0.9f * userAreaHeight;

        if (b * 0.713f > limit)
            b = limit / 0.713f;

        return (int) (0.713f * b);
        };
}

// The frame openbox puts around the window: title bar 20, border 1, handle 5.
const juce::BorderSize<int> openboxFrame (20, 1, 5, 1);
}

// 4% of 713 is 28.52 and of 898 is 35.92; both lose their fraction. Rounding up instead would make
// the content a pixel taller than expected.
TEST (WindowFit, StripIsFourPercentOfTheEditorTruncated)
{
    EXPECT_EQ (WindowFit::stripHeight (713), 28);
    EXPECT_EQ (WindowFit::stripHeight (898), 35);
    EXPECT_EQ (WindowFit::contentHeight (898, true), 933);
    EXPECT_EQ (WindowFit::contentHeight (898, false), 898);
}

TEST (WindowFit, WidestEditorIsTheLargestThatFitsWithItsStrip)
{
    struct Case
    {
        const char* what;
        int maxWidth, maxHeight;
        bool strip;
        float screenHeight;
        int expected;
    };

    const Case cases[] = {
        // 775 high: 1047 gives 746 + 29 = 775, 1048 gives 747 + 29 = 776.
        { "height decides, with the strip", 1278, 775, true, 1024.0f, 1047 },
        // Without the strip: 1088 gives 775.7 (775), 1089 gives 776.5.
        { "height decides, no strip", 1278, 775, false, 1024.0f, 1088 },
        // A 1280 x 1024 screen: the whole width fits (911 + 36 <= 999).
        { "width decides", 1278, 999, true, 1024.0f, 1278 },
        // The editor's own screen limit already keeps it low enough: any width fits.
        { "screen limit of the editor", 3000, 999, true, 1024.0f, 3000 },
        { "no room", 1278, -5, true, 1024.0f, 0 },
        { "no width", 0, 999, true, 1024.0f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto rule = editorRule (c.screenHeight);
        const int width = WindowFit::widestEditor (c.maxWidth, c.maxHeight, c.strip, rule);
        EXPECT_EQ (width, c.expected);

        if (width > 0)
        {
            // Together with the check one pixel wider, this proves the result is the largest fit
            // without repeating the search. A width of 0 means nothing fits and is left out.
            EXPECT_LE (WindowFit::contentHeight (rule (width), c.strip), c.maxHeight);

            // At the full allowed width the next pixel may fit as well: 1279 gives 911 + 36 = 947,
            // well under 999.
            if (width < c.maxWidth)
            {
                EXPECT_GT (WindowFit::contentHeight (rule (width + 1), c.strip), c.maxHeight);
            }
        }
    }
}

// Left and right borders take 1280 to 1278, top and bottom take 1024 to 999. An empty frame leaves
// the area and its offset unchanged.
TEST (WindowFit, ContentAreaIsTheUserAreaLessTheFrame)
{
    EXPECT_EQ (WindowFit::contentArea ({ 0, 0, 1280, 1024 }, openboxFrame), juce::Rectangle<int> (1, 20, 1278, 999));
    EXPECT_EQ (WindowFit::contentArea ({ 0, 30, 1280, 994 }, {}), juce::Rectangle<int> (0, 30, 1280, 994));
}

// Positions are those of the content, so the frame is added before comparing. At the far corner a
// 1260 x 933 window ends up at x = 1280 - 1 - 1260 = 19 and y = 1024 - 5 - 933 = 86.
TEST (WindowFit, KeepInsideMovesTheFramedWindowIntoTheUserArea)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> window, userArea;
        juce::Point<int> expected;
    };

    const juce::Rectangle<int> screen (0, 0, 1280, 1024);

    const Case cases[] = {
        // 1260 wide, 898 + 35 strip high: the frame's bottom edge would be 35 pixels below.
        { "below the bottom", { 19, 121, 1260, 933 }, screen, { 19, 86 } },
        { "past the right edge", { 100, 50, 1260, 933 }, screen, { 19, 50 } },
        { "above and left of the area", { -50, -30, 500, 400 }, screen, { 1, 20 } },
        { "inside already", { 140, 148, 1000, 741 }, screen, { 140, 148 } },
        { "exactly at the bottom right", { 19, 86, 1260, 933 }, screen, { 19, 86 } },
        { "larger than the area: top-left stays inside", { 300, 300, 2000, 1500 }, screen, { 1, 20 } },
        { "below a panel", { 100, 0, 1000, 741 }, { 0, 30, 1280, 994 }, { 100, 50 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto placed = WindowFit::keepInside (c.window, openboxFrame, c.userArea);
        EXPECT_EQ (placed.getPosition(), c.expected);
        EXPECT_EQ (placed.getWidth(), c.window.getWidth());
        EXPECT_EQ (placed.getHeight(), c.window.getHeight());

        // The 2 and 25 are the frame's total width and height. A window too large for the area
        // cannot be contained, so just its corner position is checked.
        if (c.window.getWidth() + 2 <= c.userArea.getWidth() && c.window.getHeight() + 25 <= c.userArea.getHeight())
        {
            EXPECT_TRUE (c.userArea.contains (openboxFrame.addedTo (placed)));
        }
    }
}

// The space left under the strip is halved and truncated: 1005 - 36 - 912 = 57 gives 28, so the
// editor starts at 36 + 28 = 64.
TEST (WindowFit, CentredEditorSitsMidwayBelowTheStrip)
{
    // A maximized window on 1280 x 1024: 1280 x 1005, the editor 1280 x 912 under a 36 strip.
    EXPECT_EQ (WindowFit::centredEditor ({ 0, 0, 1280, 1005 }, 36, 1280, 912), juce::Rectangle<int> (0, 64, 1280, 912));
    // Height decides: the editor is centred across.
    EXPECT_EQ (WindowFit::centredEditor ({ 0, 0, 1600, 1031 }, 39, 1391, 992), juce::Rectangle<int> (104, 39, 1391, 992));
    // Without a strip the spare 39 pixels are shared out, giving 19 above. Across, 1600 - 1391 =
    // 209 gives 104.
    EXPECT_EQ (WindowFit::centredEditor ({ 0, 0, 1600, 1031 }, 0, 1391, 992), juce::Rectangle<int> (104, 19, 1391, 992));
}
