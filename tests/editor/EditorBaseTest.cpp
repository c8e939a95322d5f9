/*
 * Checks the editor base class through a subclass that logs its hooks and counts its layouts. The
 * tests cover the order of the hooks and the stacking that results, the size that follows from a
 * requested width and the display, and the veil's bounds as it is shown, hidden and resized. The
 * tests that resize set aspectRatio first, because the height is worked out from it during
 * setSize.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using editortest::ScopedMainDisplay;

namespace
{
/** A subclass that records its hooks: every child added below the veil and one above. */
class HookProbeEditor : public VelariEditorBase
{
public:
    explicit HookProbeEditor (KorvelAudioProcessor& p)
        : VelariEditorBase (p, p.apvts)
    {
        // This has to run in the subclass: during the base constructor, virtual calls would not
        // reach the overrides below. The members that the hooks use are already constructed here.
        initialiseEditor();
    }

    void setAttachments() override { calls.add ("setAttachments"); }
    void setLambdas() override { calls.add ("setLambdas"); }
    void addAlwaysVisibleComponents() override
    {
        calls.add ("addAlwaysVisibleComponents");
        addAndMakeVisible (below);
    }
    void afterComponentsAdded() override { calls.add ("afterComponentsAdded"); }
    void beforeVeilAdded() override
    {
        calls.add ("beforeVeilAdded");
        veilWasChild = backgroundVeil.getParentComponent() != nullptr;
    }
    void addPopupWindows() override
    {
        calls.add ("addPopupWindows");
        addChildComponent (above);
    }
    void afterPopupWindowsAdded() override { calls.add ("afterPopupWindowsAdded"); }
    void resizedMainUI() override { ++layouts; }

    juce::StringArray calls;
    juce::Component below, above;
    // Starts as true, so the test also fails if beforeVeilAdded never runs.
    bool veilWasChild = true;
    int layouts = 0;
};

// One resize request and its result. Without a value for userAreaHeight there is no main display;
// 0 stands for a display with an empty user area.
struct SizeCase
{
    const char* name;
    std::optional<int> userAreaHeight;
    int requestedWidth, requestedHeight;
    int width, height;
};
} // namespace

TEST (EditorBase, HooksRunInOrderAndTheVeilLiesBetweenControlsAndPopups)
{
    KorvelAudioProcessor processor;
    HookProbeEditor editor (processor);

    // Comparing the joined list also catches a hook that is missing or runs twice.
    EXPECT_EQ (editor.calls.joinIntoString (","),
               "setAttachments,setLambdas,addAlwaysVisibleComponents,afterComponentsAdded,beforeVeilAdded,addPopupWindows,afterPopupWindowsAdded");
    EXPECT_FALSE (editor.veilWasChild);
    EXPECT_FALSE (editor.backgroundVeil.isVisible());
    // A child with a higher index is drawn in front of those with lower ones.
    EXPECT_LT (editor.getIndexOfChildComponent (&editor.below), editor.getIndexOfChildComponent (&editor.backgroundVeil));
    EXPECT_GT (editor.getIndexOfChildComponent (&editor.above), editor.getIndexOfChildComponent (&editor.backgroundVeil));
    EXPECT_FALSE (editor.isStandalone);
}

TEST (EditorBase, TheWidthAloneDecidesTheSizeWithinTheScreenLimit)
{
    // The height is the width times 0.713 without the fraction: 500 gives 356.5, so 356. Under the
    // 1050 limit the width itself shrinks from 2000 to 1325, and 944.725 becomes 944.
    const SizeCase cases[] = {
        { "1000 wide", std::nullopt, 1000, 5, 1000, 713 },
        { "500 wide", std::nullopt, 500, 700, 500, 356 },
        { "height request undone", 1050, 1000, 300, 1000, 713 },
        { "limited by a 1050 user area", 1050, 2000, 1426, 1325, 944 },
        { "no main display: no limit", std::nullopt, 2000, 1, 2000, 1426 },
        { "empty user area: no limit", 0, 2000, 1, 2000, 1426 },
    };

    KorvelAudioProcessor processor;

    for (const auto& c : cases)
    {
        ScopedMainDisplay display (c.userAreaHeight);
        HookProbeEditor editor (processor);
        editor.aspectRatio = 0.713f;
        editor.setSize (c.requestedWidth, c.requestedHeight);

        EXPECT_EQ (editor.getWidth(), c.width) << c.name;
        EXPECT_EQ (editor.getHeight(), c.height) << c.name;
        EXPECT_GT (editor.layouts, 0) << c.name;
    }
}

TEST (EditorBase, AZeroWidthChangesNothing)
{
    KorvelAudioProcessor processor;
    HookProbeEditor editor (processor);
    editor.aspectRatio = 0.713f;
    // With no width to derive a height from, the requested 300 stays and no layout runs.
    editor.setSize (0, 300);

    EXPECT_EQ (editor.getHeight(), 300);
    EXPECT_EQ (editor.layouts, 0);
}

TEST (EditorBase, ShowingAVisibleVeilKeepsItsBoundsAndHidingAHiddenOneDoesNothing)
{
    KorvelAudioProcessor processor;
    HookProbeEditor editor (processor);
    editor.aspectRatio = 0.713f;
    editor.setSize (1000, 713);

    editor.hideBackgroundVeil();
    EXPECT_FALSE (editor.backgroundVeil.isVisible());

    editor.showBackgroundVeil();
    EXPECT_EQ (editor.backgroundVeil.getBounds(), juce::Rectangle<int> (0, 0, 1000, 713));

    // The veil is moved off its place so that a second fitting would show.
    editor.backgroundVeil.setBounds (5, 5, 10, 10);
    editor.showBackgroundVeil();
    EXPECT_EQ (editor.backgroundVeil.getBounds(), juce::Rectangle<int> (5, 5, 10, 10));

    // A visible veil follows the resize: 800 times 0.713 is 570.4, so 570.
    editor.setSize (800, 1);
    EXPECT_EQ (editor.backgroundVeil.getBounds(), juce::Rectangle<int> (0, 0, 800, 570));

    editor.hideBackgroundVeil();
    editor.setSize (1000, 1);
    EXPECT_EQ (editor.backgroundVeil.getBounds(), juce::Rectangle<int> (0, 0, 800, 570)) << "a hidden veil is not fitted";
    // The bounds left over from 800 are corrected on showing, so a hidden veil need not follow
    // resizes.
    editor.showBackgroundVeil();
    EXPECT_EQ (editor.backgroundVeil.getBounds(), juce::Rectangle<int> (0, 0, 1000, 713));
}
