/*
 * Runs one set of placement checks over seven widget types through a typed suite. A float
 * rectangle passed to setFloatBounds has to give the smallest whole-pixel bounds that cover it,
 * while floatBounds keeps the exact size and the offset inside those bounds. A counting subclass
 * shows when layout runs, and two plain tests at the end cover the label's and sliders' own
 * settings.
 */
#include <gtest/gtest.h>

#include "FloatPrecisionComponent.h"
#include "FloatPrecisionHorizontalSlider.h"
#include "FloatPrecisionLabel.h"
#include "FloatPrecisionMinimalSlider.h"
#include "FloatPrecisionTextButton.h"
#include "FloatPrecisionToggleButton.h"
#include "FloatPrecisionVerticalSlider.h"

namespace
{
// One input rectangle with both results: bounds is the covering integer rectangle, local the
// expected floatBounds. For x 10.25 and width 30.5 the right edge is 40.75, so the cover runs from
// 10 to 41, width 31, with offset 0.25.
struct Placement
{
    const char* what;
    float x, y, w, h;
    juce::Rectangle<int> bounds;
    juce::Rectangle<float> local;
};

// The left edge is rounded down, not towards zero: -0.5 becomes -1 with offset 0.5. A zero width
// at 10.5 still covers one pixel, from 10 to 11, but at 10.0 it covers none.
const Placement placements[] = {
    { "fractional", 10.25f, 20.75f, 30.5f, 10.0f, { 10, 20, 31, 11 }, { 0.25f, 0.75f, 30.5f, 10.0f } },
    { "whole numbers", 10.0f, 20.0f, 30.0f, 10.0f, { 10, 20, 30, 10 }, { 0.0f, 0.0f, 30.0f, 10.0f } },
    { "negative x", -0.5f, 0.0f, 10.0f, 5.0f, { -1, 0, 11, 5 }, { 0.5f, 0.0f, 10.0f, 5.0f } },
    { "zero width off the grid", 10.5f, 0.0f, 0.0f, 5.0f, { 10, 0, 1, 5 }, { 0.5f, 0.0f, 0.0f, 5.0f } },
    { "zero width on the grid", 10.0f, 0.0f, 0.0f, 5.0f, { 10, 0, 0, 5 }, { 0.0f, 0.0f, 0.0f, 5.0f } },
};

/** Counts layout passes of any base of the family. */
template <typename Base>
struct Counting : public Base
{
    // Calls the base first so that its own layout still happens; the counter only observes.
    void resized() override
    {
        Base::resized();
        ++resizedCalls;
    }
    int resizedCalls = 0;
};

template <typename T>
class FloatPrecisionFamily : public ::testing::Test
{
};

using Family = ::testing::Types<FloatPrecisionComponent, FloatPrecisionTextButton, FloatPrecisionToggleButton, FloatPrecisionLabel, FloatPrecisionHorizontalSlider, FloatPrecisionVerticalSlider, FloatPrecisionMinimalSlider>;
TYPED_TEST_SUITE (FloatPrecisionFamily, Family);

// The branch is discarded at compile time for the other types, so they need no localFloatBounds
// member.
template <typename T>
void expectLocalMirrorsFloatBounds (const T& c)
{
    if constexpr (std::is_same_v<T, FloatPrecisionComponent> || std::is_same_v<T, FloatPrecisionTextButton> || std::is_same_v<T, FloatPrecisionToggleButton>)
    {
        EXPECT_EQ (c.localFloatBounds, c.floatBounds);
    }
}
} // namespace

TYPED_TEST (FloatPrecisionFamily, StartsUnplaced)
{
    TypeParam c;
    EXPECT_EQ (c.floatBounds, juce::Rectangle<float>());
    expectLocalMirrorsFloatBounds (c);
}

TYPED_TEST (FloatPrecisionFamily, CoversTheRectangleAndKeepsTheOffset)
{
    for (auto& p : placements)
    {
        TypeParam c;
        c.setFloatBounds (p.x, p.y, p.w, p.h);
        EXPECT_EQ (c.getBounds(), p.bounds) << p.what;
        EXPECT_FLOAT_EQ (c.floatBounds.getX(), p.local.getX()) << p.what;
        EXPECT_FLOAT_EQ (c.floatBounds.getY(), p.local.getY()) << p.what;
        EXPECT_FLOAT_EQ (c.floatBounds.getWidth(), p.local.getWidth()) << p.what;
        EXPECT_FLOAT_EQ (c.floatBounds.getHeight(), p.local.getHeight()) << p.what;
        expectLocalMirrorsFloatBounds (c);
    }
}

TYPED_TEST (FloatPrecisionFamily, LaysOutEvenWhenOnlyTheOffsetMoves)
{
    Counting<TypeParam> c;
    c.setFloatBounds (10.2f, 5.0f, 20.0f, 8.0f);
    const auto bounds = c.getBounds();
    EXPECT_EQ (c.resizedCalls, 2); // once from the framework's setBounds, once explicitly

    c.resizedCalls = 0;
    // Both 10.2 to 30.2 and 10.4 to 30.4 are covered by 10 to 31. The framework sees unchanged
    // bounds and skips resized, so without the explicit call the new offset would never reach the
    // layout.
    c.setFloatBounds (10.4f, 5.0f, 20.0f, 8.0f);
    EXPECT_EQ (c.getBounds(), bounds);
    EXPECT_EQ (c.resizedCalls, 1);
    // 10.4f carries the rounding error of a number near 10, which is too coarse for a few-ulp
    // comparison with 0.4f.
    EXPECT_NEAR (c.floatBounds.getX(), 0.4f, 1.0e-5f);
}

// A plain setBounds bypasses the float geometry, so floatBounds goes on describing the last
// setFloatBounds call.
TYPED_TEST (FloatPrecisionFamily, FrameworkMovesLeaveTheFloatBounds)
{
    TypeParam c;
    c.setFloatBounds (1.5f, 2.5f, 3.0f, 4.0f);
    const auto before = c.floatBounds;
    c.setBounds (50, 60, 70, 80);
    EXPECT_EQ (c.floatBounds, before);
}

TEST (FloatPrecision, LabelIsLeftJustifiedAndKeepsNameAndText)
{
    FloatPrecisionLabel label ("caption", "Gain");
    EXPECT_EQ (label.getJustificationType().getFlags(), juce::Justification::left);
    EXPECT_EQ (label.getName(), "caption");
    EXPECT_EQ (label.getText(), "Gain");
}

TEST (FloatPrecision, SlidersHaveTheirStylesAndNoTextBox)
{
    // These raw pointers own their sliders until the loop moves each one into a unique_ptr, which
    // deletes it at the end of its pass.
    const std::pair<juce::Slider*, juce::Slider::SliderStyle> sliders[] = {
        { new FloatPrecisionHorizontalSlider(), juce::Slider::LinearHorizontal },
        { new FloatPrecisionVerticalSlider(), juce::Slider::LinearVertical },
        { new FloatPrecisionMinimalSlider(), juce::Slider::RotaryVerticalDrag },
    };

    for (auto& [slider, style] : sliders)
    {
        std::unique_ptr<juce::Slider> owner (slider);
        EXPECT_EQ (slider->getSliderStyle(), style);
        EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::NoTextBox);
    }
}
