/*
 * Builds the editor on a real processor and checks where its controls land, comparing float
 * positions with tables worked out in advance. The width drives everything: it comes from
 * processor.uiWidth or setSize, the height is the width times 0.713 cut to a whole number, and the
 * width really used is written back to the processor. The tests also pin that hidden popups are
 * skipped by a layout and that a size without height leaves the previous layout standing.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using editortest::placed;

namespace
{
// The rows below fill these fields by position, so the order here must match the order of the
// numbers there. The last three values are shared by the three value bubbles.
struct Expected
{
    juce::Rectangle<float> bypassButton, menuButton, inputFader, burgerMenu, aboutWindow, tunerWindow;
    float tunerButtonX;
    float bubbleWidth, bubbleHeight, bubbleGap;
};

void expectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, const char* what, int width)
{
    constexpr float tolerance = 1.0e-3f;
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what << " at " << width;
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what << " at " << width;
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << what << " at " << width;
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << what << " at " << width;
}
} // namespace

TEST (EditorLayout, ElementsLandWhereTheTablePutsThemAtTwoSizes)
{
    // Worked out by hand in single precision from the layout table.
    const std::pair<int, Expected> cases[] = {
        { 1000, { { 188.99518f, 286.66165f, 142.00964f, 175.7545f }, { 935.4735f, 648.4735f, 49.91f, 49.91f }, { 67.11281f, 662.7335f, 177.85442f, 19.964f }, { 740.361f, 507.47775f, 245.02246f, 126.735756f }, { 155.0f, 117.64499f, 690.0f, 477.71002f }, { 21.5f, 206.05698f, 957.0f, 288.765f }, 823.9603f, 77.859604f, 25.953201f, 5.1906404f } },
        { 2000, { { 377.99036f, 573.3233f, 284.0193f, 351.509f }, { 1870.947f, 1296.947f, 99.82f, 99.82f }, { 134.22562f, 1325.467f, 355.70883f, 39.928f }, { 1480.722f, 1014.9555f, 490.04492f, 253.47151f }, { 310.0f, 235.28998f, 1380.0f, 955.42004f }, { 43.0f, 412.11395f, 1914.0f, 577.53f }, 1647.9207f, 155.71921f, 51.906403f, 10.381281f } },
    };

    KorvelAudioProcessor processor;

    for (const auto& [width, e] : cases)
    {
        processor.uiWidth = width;
        KorvelAudioProcessorEditor editor (processor);
        // The product is truncated, not rounded: 1000 gives 713 and 2000 gives 1426. A wrong
        // height stops the test here, before a long list of position failures that would follow
        // from it.
        ASSERT_EQ (editor.getHeight(), (int) ((float) width * 0.713f));

        // Popups are placed only while they are visible: opened now, laid out on the next pass.
        editor.burgerMenu.setVisible (true);
        editor.aboutWindow.setVisible (true);
        editor.tunerWindow.setVisible (true);
        editor.resizedMainUI();

        expectNear (placed (editor.bypassButton), e.bypassButton, "bypassButton", width);
        expectNear (placed (editor.menuButton), e.menuButton, "menuButton", width);
        expectNear (placed (editor.inputFader), e.inputFader, "inputFader", width);
        expectNear (placed (editor.burgerMenu), e.burgerMenu, "burgerMenu", width);
        expectNear (placed (editor.aboutWindow), e.aboutWindow, "aboutWindow", width);
        expectNear (placed (editor.tunerWindow), e.tunerWindow, "tunerWindow", width);
        EXPECT_NEAR (placed (editor.tunerButton).getX(), e.tunerButtonX, 1.0e-3f);

        for (auto* bubble : { &editor.gainValueLabel, &editor.inputValueLabel, &editor.outputValueLabel })
        {
            EXPECT_NEAR (bubble->labelWidth, e.bubbleWidth, 1.0e-3f);
            EXPECT_NEAR (bubble->labelHeight, e.bubbleHeight, 1.0e-3f);
            EXPECT_NEAR (bubble->labelGap, e.bubbleGap, 1.0e-3f);
        }

        // Neither building the editor nor laying it out again may alter a saved width that already
        // fits.
        EXPECT_EQ (processor.uiWidth, width);
    }
}

TEST (EditorLayout, APopupShownWithoutALayoutKeepsItsOldBoundsUntilTheNextOne)
{
    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor (processor);

    editor.settingsWindow.setVisible (true);
    // Becoming visible does not trigger a layout, so the window still has the empty bounds it was
    // built with.
    EXPECT_TRUE (editor.settingsWindow.getBounds().isEmpty());

    // The height passed in is a placeholder, since the editor derives its own from the width. The
    // new width makes a layout run, which now includes the visible window: 0.68 * 800 = 544.
    editor.setSize (800, 1);
    EXPECT_NEAR (placed (editor.settingsWindow).getWidth(), 0.68f * 800.0f, 1.0e-3f);
}

TEST (EditorLayout, OpensAtTheSavedWidthWithinTheScreenAndRemembersTheRealWidth)
{
    struct Case
    {
        const char* name;
        std::optional<int> userAreaHeight;
        int savedWidth, width, height;
    };

    // A saved 2000 would need a height of 1426, more than the 1050 available, so the editor
    // narrows to 1325, and 1325 * 0.713 = 944.7 becomes 944. With no display there is no height to
    // fit into, and 99999 is just cut to 5000, giving 3565.
    const Case cases[] = {
        { "first start", 1050, 1000, 1000, 713 },
        { "too wide for the screen", 1050, 2000, 1325, 944 },
        { "out-of-range saved width", std::nullopt, 99999, 5000, 3565 },
    };

    KorvelAudioProcessor processor;

    for (const auto& c : cases)
    {
        // Must come before the editor, which picks its size while it is being built. Declared
        // first, it also restores the real display list after the editor has gone.
        editortest::ScopedMainDisplay display (c.userAreaHeight);
        processor.uiWidth = c.savedWidth;
        KorvelAudioProcessorEditor editor (processor);

        EXPECT_EQ (editor.getWidth(), c.width) << c.name;
        EXPECT_EQ (editor.getHeight(), c.height) << c.name;
        EXPECT_EQ (processor.uiWidth, c.width) << c.name;
    }
}

TEST (EditorLayout, ADegenerateSizeKeepsTheLastValidLayout)
{
    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor (processor);
    const auto knob = placed (editor.gainKnob);
    const auto menu = placed (editor.menuButton);

    // One pixel wide makes the height 0.713, truncated to nothing.
    editor.setSize (1, 1);
    ASSERT_EQ (editor.getHeight(), 0);

    EXPECT_EQ (placed (editor.gainKnob), knob);
    EXPECT_EQ (placed (editor.menuButton), menu);
    // The one-pixel width must not be remembered, or the next editor would open with it.
    EXPECT_EQ (processor.uiWidth, 1000);

    // Going back to the old width gives the same knob position, so nothing from the degenerate
    // size lingers.
    editor.setSize (1000, 1);
    EXPECT_EQ (placed (editor.gainKnob), knob);
}
