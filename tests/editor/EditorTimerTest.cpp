/*
 * Checks the work of one editor timer tick without waiting for real time: the tests call
 * timerCallback, updateMeter or stepBypassLed themselves. A tick takes the peaks from the
 * processor, leaving zero behind, feeds them to the meters and moves the bypass lamp by one frame.
 * The meter and lamp rules are tested on bare LevelMeter and BypassLed objects, with no editor
 * involved.
 */
#include "EditorTestSupport.h"
#include "ParameterIDs.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// The peak is the input of one update; the other three fields are the state expected right after
// it.
struct MeterStep
{
    float peak;
    float level;
    bool clip;
    int hold;
};

// The steps run in order on one meter, so each starts from the state the step before it left.
struct MeterCase
{
    const char* name;
    float startLevel;
    int startHold;
    bool startClip;
    std::vector<MeterStep> steps;
};
} // namespace

TEST (EditorTimer, MeterRules)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // A higher peak is shown at once; otherwise the level is multiplied by 0.95, so 0.5 goes to
    // 0.475 and then 0.45125. A clip sets the hold to 60 and the same update already counts it
    // down to 59. An update whose peak equals the shown level changes nothing, the hold included.
    // NaN equals nothing and is not greater than anything, so it takes the decay path.
    const MeterCase cases[] = {
        { "rises to a higher peak", 0.2f, 0, false, { { 0.5f, 0.5f, false, 0 } } },
        { "decays when the peak is not above it", 0.5f, 0, false, { { 0.3f, 0.475f, false, 0 }, { 0.47f, 0.45125f, false, 0 } } },
        { "a peak of exactly 1.0 clips, the hold counts from 59", 0.0f, 0, false, { { 1.0f, 1.0f, true, 59 }, { 0.5f, 0.95f, true, 58 } } },
        { "just below 1.0 does not clip", 0.0f, 0, false, { { 0.99999f, 0.99999f, false, 0 } } },
        { "zero and below never clip", 0.5f, 0, false, { { 0.0f, 0.475f, false, 0 }, { -2.0f, 0.45125f, false, 0 } } },
        { "a mark with hold 0 goes on the next change", 0.5f, 0, true, { { 0.1f, 0.475f, false, 0 } } },
        { "the same peak changes nothing, the hold stops too", 0.0f, 10, true, { { 0.0f, 0.0f, true, 10 } } },
        { "a NaN peak counts as a change and decays", 0.5f, 3, true, { { nan, 0.475f, true, 2 } } },
    };

    for (const auto& c : cases)
    {
        LevelMeter meter (false);
        meter.level = c.startLevel;
        meter.clipHoldTicks = c.startHold;
        meter.clip = c.startClip;

        for (const auto& step : c.steps)
        {
            KorvelAudioProcessorEditor::updateMeter (meter, step.peak);
            EXPECT_FLOAT_EQ (meter.level, step.level) << c.name;
            EXPECT_EQ (meter.clip, step.clip) << c.name;
            EXPECT_EQ (meter.clipHoldTicks, step.hold) << c.name;
        }
    }
}

TEST (EditorTimer, TheClipMarkLastsSixtyLevelChangingTicks)
{
    LevelMeter meter (false);
    KorvelAudioProcessorEditor::updateMeter (meter, 1.5f);

    // The level must keep changing for the hold to count. From 1.5 it is still about 0.07 after 59
    // decays, well above 0.01, so no update here is skipped. The hold falls from 59 to 0, and the
    // mark survives until the update after that.
    for (int tick = 1; tick <= 59; ++tick)
        KorvelAudioProcessorEditor::updateMeter (meter, 0.01f);

    EXPECT_TRUE (meter.clip);
    EXPECT_EQ (meter.clipHoldTicks, 0);

    KorvelAudioProcessorEditor::updateMeter (meter, 0.01f);
    EXPECT_FALSE (meter.clip);
}

TEST (EditorTimer, AnInactiveMeterIsNotTouched)
{
    // On an active meter a peak of 1.0 would both raise the level and set the clip mark.
    LevelMeter meter (false);
    meter.active = false;
    KorvelAudioProcessorEditor::updateMeter (meter, 1.0f);
    EXPECT_EQ (meter.level, 0.0f);
    EXPECT_FALSE (meter.clip);
}

TEST (EditorTimer, EachTickTakesThePeaksAndFeedsTheMeters)
{
    KorvelAudioProcessor processor;
    KorvelAudioProcessorEditor editor (processor);
    // Leaves the call below as the single tick, so no other one can empty the peaks first.
    editor.stopTimer();

    processor.inputLevel = 0.5f;
    processor.gateLevel = 0.4f;
    processor.outputLevel = 1.0f;
    editor.timerCallback();

    EXPECT_EQ (editor.inputMeter.level, 0.5f);
    EXPECT_EQ (editor.outputMeter.level, 1.0f);
    EXPECT_TRUE (editor.outputMeter.clip);
    EXPECT_FALSE (editor.inputMeter.clip);
    // Taking a peak resets it, so the next tick sees just what arrived in between.
    EXPECT_EQ (processor.inputLevel.load(), 0.0f);
    EXPECT_EQ (processor.gateLevel.load(), 0.0f) << "taken even though no gate meter shows";
    EXPECT_EQ (processor.outputLevel.load(), 0.0f);
}

TEST (EditorTimer, LampStepping)
{
    struct Case
    {
        const char* name;
        int counter;
        bool up;
        int steps;
        int frame;
        bool stillAnimating;
    };

    // Frames run from 0 to 23. From 20, three steps reach 23 and the fourth leaves the lamp there,
    // stopped.
    const Case cases[] = {
        { "up from dark", 0, true, 5, 5, true },
        { "up to the last frame, then stops", 20, true, 4, 23, false },
        { "down from lit", 23, false, 3, 20, true },
        { "at its end upward: stops without moving", 23, true, 1, 23, false },
        { "at its end downward: stops without moving", 0, false, 1, 0, false },
    };

    for (const auto& c : cases)
    {
        BypassLed led;
        led.counter = c.counter;
        led.frame = c.counter;
        led.animatingUp = c.up;
        led.animating = true;

        for (int i = 0; i < c.steps; ++i)
            KorvelAudioProcessorEditor::stepBypassLed (led);

        EXPECT_EQ (led.frame, c.frame) << c.name;
        EXPECT_EQ (led.counter, c.frame) << c.name;
        EXPECT_EQ (led.animating, c.stillAnimating) << c.name;
    }
}

TEST (EditorTimer, AProcessingAmpOpensWithTheLampRisingOverTwentyThreeTicks)
{
    for (const bool processing : { true, false })
    {
        KorvelAudioProcessor processor;
        // A value of 1.0 means the amp is processing, despite the parameter's name. It is set
        // before the editor exists, so the editor opens in that state.
        editortest::setParameter (processor, ParameterIDs::bypass, processing ? 1.0f : 0.0f);
        KorvelAudioProcessorEditor editor (processor);
        editor.stopTimer();
        EXPECT_EQ (editor.bypassLed.frame, 0);

        // The very first tick already moves the lamp, so 23 ticks are enough to get from frame 0
        // to frame 23.
        for (int i = 0; i < 23; ++i)
            editor.timerCallback();

        EXPECT_EQ (editor.bypassLed.frame, processing ? 23 : 0);
    }
}
