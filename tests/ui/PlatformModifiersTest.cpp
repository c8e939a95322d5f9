#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

// On Linux the Option key of the kit's mouse rules is Alt, and Command is Ctrl: a release with
// "Ctrl and Command both held" is therefore any release with Ctrl held.
TEST (PlatformModifiers, OptionIsAltAndCommandIsCtrl)
{
    EXPECT_EQ (juce::ModifierKeys::commandModifier, juce::ModifierKeys::ctrlModifier);

    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE (ctrl.isCtrlDown() && ctrl.isCommandDown());

    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);
    EXPECT_TRUE (alt.isAltDown());
    EXPECT_FALSE (alt.isCommandDown());

    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
    EXPECT_FALSE (shift.isCtrlDown() || shift.isCommandDown() || shift.isAltDown());
}
