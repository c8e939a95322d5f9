/*
 * Drives MainKnob by calling its mouse, key and timer handlers directly, then checks the value,
 * the value bubble and the frame it paints. A rig joins a knob and a bubble under one parent; run
 * translates a Step into handler calls, and a table lists step sequences with the state expected
 * at the end. Calling the timer callbacks by hand avoids waiting for real delays. Tables build a
 * fresh knob for each row, so no row depends on the one before it.
 */
#include <gtest/gtest.h>

#include "FilmStripFrames.h"
#include "UiTestSupport.h"
#include "MainKnob.h"

#include <functional>
#include <vector>

namespace
{
// The knob as the editor wires it: the gain range, its default as the reset value, and a
// bubble that is a hidden sibling in the same parent.
struct KnobRig
{
    explicit KnobRig (bool withBubble = true)
    {
        parent.setSize (400, 400);
        parent.addAndMakeVisible (knob);
        knob.setNormalisableRange (juce::NormalisableRange<double> (0.0, 1.3, 0.01, 1.8));
        knob.setDoubleClickReturnValue (true, 0.0);
        // Differs from the reset value 0.0, so a reset can be seen; no listener is told.
        knob.setValue (1.0, juce::dontSendNotification);
        // The fractional x lets a test check that half a pixel is carried over to the bubble.
        knob.setFloatBounds (10.5f, 20.0f, 100.0f, 120.0f);

        if (withBubble)
        {
            bubble.labelWidth = 40.0f;
            bubble.labelHeight = 15.0f;
            bubble.labelGap = 5.0f;
            // Added without being made visible, so the bubble starts hidden.
            parent.addChildComponent (bubble);
            // The knob holds a plain pointer to the rig's bubble. With withBubble false it is
            // never assigned, and the bubble has no parent either.
            knob.valueLabel = &bubble;
        }
    }

    // Declared first and so destroyed last, after the two components it contains.
    juce::Component parent;
    MainKnob knob;
    KorvelSliderValueLabel bubble;
};

// One user action or timer tick. The endings Alt and Ctrl name the modifier held during it.
enum class Step
{
    enter,
    hoverTimer,
    exit,
    down,
    downAlt,
    up,
    upAlt,
    upCtrl,
    doubleClick,
    hideTimer
};

// A template, so that any control with these handlers can go through the same steps. The bubble is
// passed separately because its hide timer belongs to it and not to the control.
template <typename Control>
void run (Control& control, KorvelSliderValueLabel& bubble, Step step)
{
    switch (step)
    {
        case Step::enter:
            control.mouseEnter (uitest::mouseEvent (control));
            break;
        case Step::hoverTimer:
            // Acts as if the hover delay had run out, whether or not the timer is running.
            control.timerCallback();
            break;
        case Step::exit:
            control.mouseExit (uitest::mouseEvent (control));
            break;
        case Step::down:
            control.mouseDown (uitest::mouseEvent (control));
            break;
        case Step::downAlt:
            control.mouseDown (uitest::mouseEvent (control, uitest::mods (uitest::alt)));
            break;
        case Step::up:
            control.mouseUp (uitest::mouseEvent (control));
            break;
        case Step::upAlt:
            control.mouseUp (uitest::mouseEvent (control, uitest::mods (uitest::alt)));
            break;
        case Step::upCtrl:
            // On Linux Command is Ctrl: Ctrl alone is "Ctrl and Command both held".
            control.mouseUp (uitest::mouseEvent (control, uitest::mods (uitest::ctrl)));
            break;
        case Step::doubleClick:
            // The framework delivers the double click after the second release.
            control.mouseDown (uitest::mouseEvent (control));
            control.mouseUp (uitest::mouseEvent (control));
            control.mouseDoubleClick (uitest::mouseEvent (control, uitest::mods(), 2));
            break;
        case Step::hideTimer:
            bubble.timerCallback();
            break;
    }
}

// The steps to run on a fresh rig and the four states expected after the last one: bubble visible,
// its keepVisible flag, the control's hover timer and the bubble's hide timer.
struct BubbleCase
{
    const char* name;
    std::vector<Step> steps;
    bool visible, kept, hoverTimerRunning, hideTimerRunning;
};

using S = Step;

// The flag and the visibility are separate. After an Option press and a plain release the bubble
// is hidden, but the flag is still set and the hide timer still runs. That is why, in the last
// row, a bubble shown again by hovering survives the exit. An Option press also leaves a hover
// timer already started running.
const std::vector<BubbleCase> bubbleCases {
    { "enter starts the hover timer only", { S::enter }, false, false, true, false },
    { "hover timer shows the bubble", { S::enter, S::hoverTimer }, true, false, false, false },
    { "leaving hides it", { S::enter, S::hoverTimer, S::exit }, false, false, false, false },
    { "leaving early shows nothing", { S::enter, S::exit }, false, false, false, false },
    { "plain press shows it", { S::down }, true, false, false, false },
    { "plain release hides it", { S::down, S::up }, false, false, false, false },
    { "Option press keeps it", { S::enter, S::downAlt }, true, true, true, true },
    { "kept bubble survives exit", { S::downAlt, S::upAlt, S::exit }, true, true, false, true },
    { "hide timer ends a kept bubble", { S::downAlt, S::upAlt, S::exit, S::hideTimer }, false, false, false, false },
    { "plain release hides a kept bubble but its timer runs on", { S::downAlt, S::up }, false, true, false, true },
    { "Option release keeps it", { S::down, S::upAlt }, true, true, false, true },
    { "Ctrl release changes nothing", { S::down, S::upCtrl }, true, false, false, false },
    { "double click keeps it", { S::doubleClick }, true, true, false, true },
    { "hover after a kept release is not hidden by exit", { S::downAlt, S::up, S::enter, S::hoverTimer, S::exit }, true, true, false, true },
};

// Rig must be default constructible and offer control() and bubble.
template <typename Rig>
void checkBubbleTable (const std::vector<BubbleCase>& cases)
{
    for (const auto& c : cases)
    {
        // A new rig for each row keeps flags and timers from leaking into the next one.
        Rig rig;
        SCOPED_TRACE (c.name);

        for (auto step : c.steps)
            run (rig.control(), rig.bubble, step);

        EXPECT_EQ (rig.bubble.isVisible(), c.visible);
        EXPECT_EQ (rig.bubble.keepVisible, c.kept);
        EXPECT_EQ (rig.control().isTimerRunning(), c.hoverTimerRunning);
        EXPECT_EQ (rig.bubble.isTimerRunning(), c.hideTimerRunning);
        // Several rows end with the hide timer running; it is stopped before the rig goes away.
        rig.bubble.stopTimer();
    }
}

// Adds only the accessor by which the table check finds the control under test.
struct KnobTableRig : KnobRig
{
    MainKnob& control() { return knob; }
};
}

TEST (MainKnob, ValueBubbleStateMachine)
{
    checkBubbleTable<KnobTableRig> (bubbleCases);
}

TEST (MainKnob, BubbleSitsUnderTheKnob)
{
    KnobRig rig;
    run (rig.knob, rig.bubble, Step::down);

    // x = 10 + 0.5 + 0.44 x 100 - 40 / 2; y = 20 + 1.05 x 120 - 5 - 15 (the sub-pixel y is not added).
    EXPECT_NEAR ((float) rig.bubble.getX() + rig.bubble.floatBounds.getX(), 34.5f, 1.0e-4f);
    // The position is split between the component's whole-pixel bounds and the offset in
    // floatBounds, so both are added to get the real one.
    EXPECT_NEAR ((float) rig.bubble.getY() + rig.bubble.floatBounds.getY(), 126.0f, 1.0e-4f);
    EXPECT_EQ (rig.bubble.text, "1.0");
}

TEST (MainKnob, OptionClickResetsAndDisabledKnobShowsNothing)
{
    KnobRig rig;
    run (rig.knob, rig.bubble, Step::downAlt);
    // Only the press has been sent, so the reset does not wait for the release.
    EXPECT_DOUBLE_EQ (rig.knob.getValue(), 0.0);
    EXPECT_EQ (rig.bubble.text, "0.0");

    // A second rig, still at 1.0, shows that a plain press on a disabled knob neither moves it nor
    // shows the bubble.
    KnobRig disabled;
    disabled.knob.setEnabled (false);
    run (disabled.knob, disabled.bubble, Step::down);
    EXPECT_FALSE (disabled.bubble.isVisible());
    EXPECT_DOUBLE_EQ (disabled.knob.getValue(), 1.0);
}

TEST (MainKnob, CtrlReleaseLeavesTheDragOpen)
{
    KnobRig rig;
    int dragEnds = 0;
    rig.knob.onDragEnd = [&dragEnds]
    { ++dragEnds; };

    // On Linux the Command modifier is the Control key, so Ctrl alone is "Ctrl and Command".
    EXPECT_TRUE (juce::ModifierKeys (uitest::ctrl).isCommandDown());

    run (rig.knob, rig.bubble, Step::down);
    run (rig.knob, rig.bubble, Step::upCtrl);
    // The Ctrl release returns without closing the gesture, so whoever listens for the end of a
    // drag hears nothing until the plain release below, which reports it exactly once.
    EXPECT_EQ (dragEnds, 0);
    EXPECT_TRUE (rig.bubble.isVisible());

    run (rig.knob, rig.bubble, Step::up);
    EXPECT_EQ (dragEnds, 1);
}

TEST (MainKnob, WithoutBubbleNothingBreaks)
{
    KnobRig rig (false);

    // Goes through hover, Option press, plain press, Ctrl release and double click, as each of
    // them may reach for the bubble.
    for (auto step : { S::enter, S::hoverTimer, S::exit, S::downAlt, S::upAlt, S::down, S::up, S::upCtrl, S::doubleClick })
        run (rig.knob, rig.bubble, step);

    // Called directly as well, since it too must cope with having no bubble.
    rig.knob.updateValueLabel();
    EXPECT_FALSE (rig.bubble.isVisible());
}

TEST (MainKnob, FrameFollowsTheSkewedProportion)
{
    // Drops cached frames that nobody holds, so that a real one is not found in place of a seeded
    // one.
    juce::ImageCache::releaseUnusedImages();
    std::vector<juce::Image> seeded;

    // Puts an image with its own colour into the cache for each frame. The vector keeps a
    // reference to each, so the cache does not discard them during the test.
    for (int n = 0; n < FilmStripFrames::knobFrameCount; ++n)
        seeded.push_back (uitest::seedCache ("KnobAsset_" + juce::String (n), uitest::indexColour (n)));

    struct Case
    {
        double interval, value;
        int frame;
    };

    // Skew 1.8: 0.65 is proportion 0.5^1.8 = 0.287 (frame 36), 1.0 is (1 / 1.3)^1.8 = 0.624 (frame 78).
    const double at0999 = 1.3 * std::pow (0.999, 1.0 / 1.8);
    // The frame is the proportion times 126, cut off and not rounded: 0.624 x 126 = 78.6 gives 78.
    // at0999 undoes the skew to reach a proportion of 0.999, and 125.87 gives 125. That row has no
    // interval because a step of 0.01 would snap its 1.2993 to 1.3 and so to frame 126.
    const std::vector<Case> cases {
        { 0.01, 0.0, 0 },
        { 0.01, 1.3, 126 },
        { 0.0, at0999, 125 },
        { 0.01, 0.65, 36 },
        { 0.01, 1.0, 78 },
    };

    for (const auto& c : cases)
    {
        MainKnob knob;
        knob.setNormalisableRange (juce::NormalisableRange<double> (0.0, 1.3, c.interval, 1.8));
        knob.setValue (c.value, juce::dontSendNotification);
        knob.setFloatBounds (0.25f, 0.0f, 40.0f, 50.0f);

        const auto image = uitest::snapshot (knob);
        SCOPED_TRACE (testing::Message() << "value " << c.value);
        // Comparing Image objects asks whether they share the same pixel data, so this proves the
        // very cached frame was used and not a copy.
        EXPECT_TRUE (knob.frameImage == seeded[(size_t) c.frame]);
        EXPECT_TRUE (uitest::near (image.getPixelAt (20, 25), uitest::indexColour (c.frame), 0));
        // Near the bottom right corner of the 40 by 50 knob, so the frame has to fill the bounds
        // and not just the middle.
        EXPECT_TRUE (uitest::near (image.getPixelAt (38, 48), uitest::indexColour (c.frame), 0));
    }
}

TEST (MainKnob, RealFramesComeFromTheEmbeddedStrip)
{
    // Frames seeded by another test are no longer held there and are dropped, so the embedded ones
    // get loaded.
    juce::ImageCache::releaseUnusedImages();
    const auto first = FilmStripFrames::loadKnobFrame (0);
    const auto last = FilmStripFrames::loadKnobFrame (126);

    EXPECT_TRUE (first.isValid());
    EXPECT_TRUE (last.isValid());
    // The same pixel data, not just equal pixels: a second load returns the cached frame.
    EXPECT_TRUE (FilmStripFrames::loadKnobFrame (0) == first);
    // The frames run from 0 to 126, so 127 is the first index past the end and gives a null image.
    EXPECT_FALSE (FilmStripFrames::loadKnobFrame (127).isValid());
}

TEST (ValueText, OneDecimalTruncatedTowardZero)
{
    // Digits after the first decimal are cut off, so 12.99 shows as 12.9. The float nearest to 1.3
    // lies slightly below it and must still show as 1.3, not 1.2. The sign survives even when the
    // digits are zero, as in "-0.0".
    const std::vector<std::pair<float, const char*>> cases {
        { 1.3f, "1.3" },
        { 1.29999995f, "1.3" },
        { 12.99f, "12.9" },
        { 0.05f, "0.0" },
        { -0.05f, "-0.0" },
        { -12.34f, "-12.3" },
        { 0.2999999f, "0.3" },
        { -127.0f, "-127.0" },
    };

    KorvelSliderValueLabel bubble;

    for (const auto& [value, text] : cases)
    {
        setValueLabelText (bubble, value);
        EXPECT_EQ (bubble.text, juce::String (text)) << value;
    }
}

TEST (MainKnob, KeyTable)
{
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        double interval, expected;
        bool handled;
    };

    using K = juce::KeyPress;
    const juce::ModifierKeys none;
    // Starting from 0.5, a page key moves by one interval, to 0.51 or 0.49. With a modifier held,
    // or with an interval of 0 that gives no step, the key is reported as not handled and the
    // value stays.
    const std::vector<Case> cases {
        { "page up", K (K::pageUpKey, none, 0), 0.01, 0.51, true },
        { "page down", K (K::pageDownKey, none, 0), 0.01, 0.49, true },
        { "home", K (K::homeKey, none, 0), 0.01, 0.0, true },
        { "end", K (K::endKey, none, 0), 0.01, 1.3, true },
        { "delete resets", K (K::deleteKey, none, 0), 0.01, 0.2, true },
        { "shift page up", K (K::pageUpKey, juce::ModifierKeys (uitest::shift), 0), 0.01, 0.5, false },
        { "ctrl home", K (K::homeKey, juce::ModifierKeys (uitest::ctrl), 0), 0.01, 0.5, false },
        { "alt end", K (K::endKey, juce::ModifierKeys (uitest::alt), 0), 0.01, 0.5, false },
        { "page up without interval", K (K::pageUpKey, none, 0), 0.0, 0.5, false },
        { "other key", K ('a', none, 'a'), 0.01, 0.5, false },
        { "arrow keeps the framework's step", K (K::upKey, none, 0), 0.01, 0.51, true },
    };

    for (const auto& c : cases)
    {
        MainKnob knob;
        knob.setNormalisableRange (juce::NormalisableRange<double> (0.0, 1.3, c.interval, 1.8));
        // Unlike both the minimum and the starting value, so delete cannot be confused with home
        // or with doing nothing.
        knob.setDoubleClickReturnValue (true, 0.2);
        knob.setValue (0.5, juce::dontSendNotification);

        // Lies outside the range, so a callback that never came is noticed.
        double seenInCallback = -1.0;
        knob.onValueChange = [&]
        { seenInCallback = knob.getValue(); };

        SCOPED_TRACE (c.name);
        EXPECT_EQ (knob.keyPressed (c.key), c.handled);
        EXPECT_NEAR (knob.getValue(), c.expected, 1.0e-9);

        // Rows that expect 0.5 leave the value alone and have no change to report.
        if (c.expected != 0.5)
        {
            EXPECT_NEAR (seenInCallback, c.expected, 1.0e-9); // delivered synchronously
        }
    }
}

TEST (MainKnob, ShownBubbleFollowsEveryKindOfValueChange)
{
    using K = juce::KeyPress;

    struct Case
    {
        const char* name;
        std::function<void (MainKnob&)> change;
    };

    // Each entry changes the value by a different route, and the bubble has to follow without any
    // help from the caller.
    const std::vector<Case> cases {
        { "drag", [] (MainKnob& k)
          {
        k.mouseDown (uitest::mouseEvent (k, { 50.0f, 60.0f }));
        // Fifty pixels upwards from the press.
        k.mouseDrag (uitest::mouseEvent (k, { 50.0f, 10.0f }));
         } },
        { "wheel", [] (MainKnob& k)
          {
        juce::MouseWheelDetails wheel { 0.0f, -0.5f, false, false, false };
        // A slider ignores the wheel while a mouse button is down, so the event is built without
        // buttons.
        k.mouseWheelMove (uitest::mouseEvent (k, uitest::mods (0).withoutMouseButtons()), wheel);
         } },
        { "arrow key", [] (MainKnob& k)
          { k.keyPressed (K (K::downKey, juce::ModifierKeys(), 0)); } },
        { "page key", [] (MainKnob& k)
          { k.keyPressed (K (K::pageDownKey, juce::ModifierKeys(), 0)); } },
        { "delete key resets", [] (MainKnob& k)
          { k.keyPressed (K (K::deleteKey, juce::ModifierKeys(), 0)); } },
        { "value set as the parameter attachment does", [] (MainKnob& k)
          { k.setValue (0.37, juce::sendNotificationSync); } },
        { "value set with a later notification", [] (MainKnob& k)
          {
        k.setValue (0.42, juce::sendNotificationAsync);
        // The asynchronous notification arrives through the message loop, which has to run briefly
        // before the bubble can be checked.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
         } },
        };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KnobRig rig;
        rig.knob.setValue (1.2, juce::dontSendNotification);
        // Shows the bubble with the starting value before the change is made.
        run (rig.knob, rig.bubble, Step::hoverTimer);
        ASSERT_TRUE (rig.bubble.isVisible());
        ASSERT_EQ (rig.bubble.text, "1.2");

        c.change (rig.knob);
        // If the value had not moved, the old text would still match and the check below would
        // prove nothing.
        ASSERT_NE (rig.knob.getValue(), 1.2) << "the change did not move the knob";

        // The expected text comes from the same formatter, so this checks that the bubble is up to
        // date, not how it formats. One step down is enough to see it: 1.19 is cut to "1.1".
        KorvelSliderValueLabel expected;
        setValueLabelText (expected, (float) rig.knob.getValue());
        EXPECT_EQ (rig.bubble.text, expected.text);
    }
}
