#include "SimpleDeviceManagerInputLevelMeter.h"

#include <gtest/gtest.h>

TEST (SimpleDeviceManagerInputLevelMeter, FollowsLevelChangesAndAlwaysFallsToSilence)
{
    struct Case
    {
        float shown, latest, expected;
    };

    // The device manager's level decays to exactly 0 once it is below 0.001, so the last value the
    // bar took may be anything under the 0.005 step (0.0049 lights a segment through the cube root).
    const Case cases[] = {
        { 0.0049f, 0.0f, 0.0f },
        { 0.001f, 0.0f, 0.0f },
        { 0.3f, 0.302f, 0.3f },
        { 0.3f, 0.31f, 0.31f },
        { 0.0f, 0.004f, 0.0f },
        { 0.0f, 0.0f, 0.0f },
        { 0.5f, 0.0f, 0.0f },
    };

    juce::AudioDeviceManager manager;
    SimpleDeviceManagerInputLevelMeter meter (manager);

    for (const auto& c : cases)
    {
        meter.level = c.shown;
        meter.takeLevel (c.latest);
        EXPECT_FLOAT_EQ (meter.level, c.expected) << c.shown << " -> " << c.latest;
    }
}
