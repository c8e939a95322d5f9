/*
 * Checks on synthesized events and software snapshots where two slider classes draw their handle,
 * where they place the value bubble, and how presses, value changes and keys act on both.
 * SliderRig gives nearly all tests the same geometry, so expected positions are worked out by hand
 * from its numbers. Pixel tests set a proportion, take a snapshot and search one row for the
 * handle's colour. No test here runs the message loop, so a started timer stays pending and its
 * callback runs only when called directly.
 */
#include <gtest/gtest.h>

#include "GateHorizontalSlider.h"
#include "HorizontalFader.h"
#include "UiTestSupport.h"

namespace
{
template <typename SliderType>
struct SliderRig
{
    SliderRig (double minimum, double maximum, double interval, double resetValue)
    {
        parent.setSize (600, 300);
        parent.addAndMakeVisible (slider);
        slider.setRange (minimum, maximum, interval);
        slider.setDoubleClickReturnValue (true, resetValue);
        // The quarter pixel in x checks that fractional bounds survive. The component itself sits
        // at whole x 20, and the remaining 0.25 reappears in each expected centre.
        slider.setFloatBounds (20.25f, 50.0f, 200.0f, 40.0f);

        bubble.labelWidth = 40.0f;
        bubble.labelHeight = 16.0f;
        bubble.labelGap = 4.0f;
        // Added hidden, so a test must show the bubble itself or have the slider do it.
        parent.addChildComponent (bubble);
        slider.valueLabel = &bubble;
    }

    void setProportion (double p)
    {
        // Synchronous notification finishes the slider's reaction before this returns, so a test
        // can check the result on its next line.
        slider.setValue (slider.proportionOfLengthToValue (p), juce::sendNotificationSync);
    }

    // The component's position is in whole pixels. Adding the offset held in floatBounds gives the
    // exact edge, which the tight tolerances need.
    float bubbleX() const { return (float) bubble.getX() + bubble.floatBounds.getX(); }
    float bubbleY() const { return (float) bubble.getY() + bubble.floatBounds.getY(); }

    juce::Component parent;
    SliderType slider;
    KorvelSliderValueLabel bubble;
};

juce::MouseEvent press (juce::Component& c, int modifiers = 0)
{
    return uitest::mouseEvent (c, uitest::mods (modifiers));
}
}

TEST (HorizontalFader, HandleAndBubbleFollowTheProportion)
{
    const auto handleColour = juce::Colour (0xff20c020);

    // Handle side 30; its centre runs from 0.25 + 15 to 0.25 + 185 inside the fader.
    for (const double p : { 0.0, 0.5, 1.0 })
    {
        SliderRig<HorizontalFader> rig (-24.0, 12.0, 0.0, 0.0);
        rig.slider.handleImage = uitest::solidImage (handleColour);
        // Red differs from the searched green, so drawing the hover picture without a hover would
        // leave no matching column and fail the test.
        rig.slider.hoverHandleImage = uitest::solidImage (juce::Colours::red);
        rig.setProportion (p);

        // The handle travels 200 - 30 = 170. At p = 0.5 the centre is 0.25 + 85 + 15 = 100.25,
        // with edges at 85.25 and 115.25.
        const float centre = 0.25f + 170.0f * (float) p + 15.0f;
        const auto image = uitest::snapshot (rig.slider);
        const auto columns = uitest::columnsOf (image, 20, handleColour);

        SCOPED_TRACE (testing::Message() << "p " << p);
        EXPECT_NEAR (columns.getStart(), centre - 15.0f, 1.0f);
        // columnsOf returns the last matching column itself, so adding 1 gives the right edge.
        EXPECT_NEAR (columns.getEnd() + 1, centre + 15.0f, 1.0f);
        EXPECT_TRUE (uitest::isTransparent (image.getPixelAt ((int) centre, 2))); // 5 above the handle's top
        EXPECT_TRUE (uitest::near (image.getPixelAt ((int) centre, 7), handleColour));

        rig.bubble.setVisible (true);
        rig.slider.updateValueLabel();
        // The first 20 is the slider's x, the second half the bubble's width of 40.
        EXPECT_NEAR (rig.bubbleX(), 20.0f + centre - 20.0f, 1.0e-3f);
        EXPECT_NEAR (rig.bubbleY(), 50.0f - 4.0f - 16.0f, 1.0e-4f);
    }
}

TEST (GateHorizontalSlider, TriangleAndOffsetBubble)
{
    juce::SharedResourcePointer<VelariColourPalette> palette;

    // Drawn thumb 22 wide; the bubble follows a thumb of 12 so it sits 5 (0.125 h) off at the ends.
    struct Case
    {
        double p;
        float bubbleOffset;
    };

    // The bubble's thumb of 12 travels 188 and the drawn one of 22 travels 178. At p = 0 their
    // centres are 6 and 11, hence -5; at p = 1 they are 194 and 189, hence +5.
    for (const auto& c : { Case { 0.0, -5.0f }, Case { 0.5, 0.0f }, Case { 1.0, 5.0f } })
    {
        SliderRig<GateHorizontalSlider> rig (-127.0, 20.0, 0.5, -60.0);
        // At p = 0.5 the value is -127 + 73.5 = -53.5, a multiple of the 0.5 interval, so snapping
        // does not shift the thumb.
        rig.setProportion (c.p);

        const float centre = 0.25f + 178.0f * (float) c.p + 11.0f;
        const auto image = uitest::snapshot (rig.slider);

        // The flat side is on top (y = 20 - 9.35), the tip points down to y = 29.35.
        const auto top = uitest::columnsOf (image, 11, palette->colours[14]);
        const auto tip = uitest::columnsOf (image, 26, palette->colours[14]);

        SCOPED_TRACE (testing::Message() << "p " << c.p);
        EXPECT_NEAR (top.getStart(), centre - 11.0f, 1.5f);
        EXPECT_NEAR (top.getEnd() + 1, centre + 11.0f, 1.5f);
        EXPECT_NEAR ((float) (tip.getStart() + tip.getEnd() + 1) / 2.0f, centre, 1.0f);
        // Around y = 26.5 the triangle is about 22 * 2.85 / 18.7 = 3.4 wide. A missing tip would
        // also pass here with length 0, but the centre check above rejects it.
        EXPECT_LT (tip.getLength(), 6);
        EXPECT_TRUE (uitest::isTransparent (image.getPixelAt ((int) centre, 8)));

        rig.bubble.setVisible (true);
        rig.slider.updateValueLabel();
        // Bubble centre in the slider's coordinates: bubble x + half its width - the slider's x.
        EXPECT_NEAR (rig.bubbleX() + 20.0f - 20.0f, centre + c.bubbleOffset, 1.0e-3f);
        // The result is 38, which is 8 lower than the fader's bubble at 30.
        EXPECT_NEAR (rig.bubbleY(), 50.0f + 8.0f - 4.0f - 16.0f, 1.0e-4f);
    }
}

TEST (GateHorizontalSlider, DisabledThumbTurnsDark)
{
    juce::SharedResourcePointer<VelariColourPalette> palette;

    for (const bool enabled : { true, false })
    {
        SliderRig<GateHorizontalSlider> rig (-127.0, 20.0, 0.5, -60.0);
        rig.setProportion (0.5);
        // Disabling the parent is enough, because a JUCE component counts as enabled only while
        // its parents are too.
        rig.parent.setEnabled (enabled);

        const auto image = uitest::snapshot (rig.slider);
        EXPECT_TRUE (uitest::near (image.getPixelAt (100, 15), palette->colours[enabled ? 14 : 15]));
    }
}

TEST (PopupLabelSlider, ValueChangeEndsAKeptBubbleAndMovesAVisibleOne)
{
    SliderRig<HorizontalFader> rig (-12.0, 6.0, 0.1, 0.0);
    // Starting away from the default of 0 makes the reset observable.
    rig.slider.setValue (-6.0, juce::dontSendNotification);

    // Option-click resets to the default and keeps the bubble.
    rig.slider.mouseDown (press (rig.slider, uitest::alt));
    // Checked before mouseUp, so the reset must happen on the press.
    EXPECT_DOUBLE_EQ (rig.slider.getValue(), 0.0);
    EXPECT_TRUE (rig.bubble.isVisible());
    EXPECT_TRUE (rig.bubble.keepVisible);
    EXPECT_TRUE (rig.bubble.isTimerRunning());
    rig.slider.mouseUp (press (rig.slider, uitest::alt));

    // A change from elsewhere (automation) updates the text, moves it and ends the kept state.
    const float before = rig.bubbleX();
    rig.slider.setValue (6.0, juce::sendNotificationSync);
    EXPECT_EQ (rig.bubble.text, "6.0");
    EXPECT_GT (rig.bubbleX(), before);
    EXPECT_FALSE (rig.bubble.keepVisible);
    EXPECT_FALSE (rig.bubble.isTimerRunning());

    // So leaving now hides it.
    rig.slider.mouseExit (press (rig.slider));
    EXPECT_FALSE (rig.bubble.isVisible());

    // Hidden, a change only renews the text.
    const auto hiddenBounds = rig.bubble.getBounds();
    rig.slider.setValue (-3.0, juce::sendNotificationSync);
    EXPECT_EQ (rig.bubble.text, "-3.0");
    EXPECT_EQ (rig.bubble.getBounds(), hiddenBounds);
}

TEST (PopupLabelSlider, DragAfterResetHidesOnRelease)
{
    SliderRig<HorizontalFader> rig (-12.0, 6.0, 0.1, 0.0);
    rig.slider.setValue (-6.0, juce::dontSendNotification);

    rig.slider.mouseDown (press (rig.slider, uitest::alt));
    rig.slider.mouseUp (press (rig.slider, uitest::alt));
    EXPECT_TRUE (rig.bubble.keepVisible);

    const auto start = juce::Point<float> (100.0f, 20.0f);
    // This press has no Alt, so its release must hide the bubble although the earlier click left
    // it kept.
    rig.slider.mouseDown (uitest::mouseEvent (rig.slider, start));
    auto drag = uitest::mouseEvent (rig.slider, { 160.0f, 20.0f });
    rig.slider.mouseDrag (drag.withNewPosition (juce::Point<float> (160.0f, 20.0f)));
    rig.slider.mouseUp (drag);

    EXPECT_FALSE (rig.bubble.isVisible());
    EXPECT_FALSE (rig.bubble.keepVisible);
}

TEST (PopupLabelSlider, KeysStepByTheInterval)
{
    struct Case
    {
        double minimum, maximum, interval, start, afterPageUp;
    };

    for (const auto& c : { Case { -24.0, 12.0, 0.1, 0.0, 0.1 }, Case { -127.0, 20.0, 0.5, -60.0, -59.5 } })
    {
        // The start value doubles as the reset value, which is what the delete key must return to.
        SliderRig<GateHorizontalSlider> rig (c.minimum, c.maximum, c.interval, c.start);
        rig.slider.setValue (c.start, juce::dontSendNotification);

        EXPECT_TRUE (rig.slider.keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey)));
        EXPECT_NEAR (rig.slider.getValue(), c.afterPageUp, 1.0e-9);
        // With Shift held the key must be reported as unhandled.
        EXPECT_FALSE (rig.slider.keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey, juce::ModifierKeys (uitest::shift), 0)));
        EXPECT_TRUE (rig.slider.keyPressed (juce::KeyPress (juce::KeyPress::endKey)));
        EXPECT_DOUBLE_EQ (rig.slider.getValue(), c.maximum);
        EXPECT_TRUE (rig.slider.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
        EXPECT_DOUBLE_EQ (rig.slider.getValue(), c.start);
    }
}

TEST (PopupLabelSlider, WithoutBubbleNothingBreaks)
{
    HorizontalFader fader;
    fader.setRange (-12.0, 6.0, 0.1);
    fader.setFloatBounds (0.0f, 0.0f, 100.0f, 20.0f);

    fader.mouseEnter (press (fader));
    // Called by hand to run the timer's handler without waiting, here with no bubble assigned.
    fader.timerCallback();
    fader.mouseDown (press (fader, uitest::alt));
    fader.mouseUp (press (fader, uitest::alt));
    fader.mouseExit (press (fader));
    fader.setValue (3.0, juce::sendNotificationSync);
    fader.mouseDoubleClick (press (fader));
    // Unlike SliderRig, this fader was given no double-click return value, so the double click
    // must leave 3.0 alone.
    EXPECT_DOUBLE_EQ (fader.getValue(), 3.0);
}
