#include "SimpleDeviceManagerInputLevelMeter.h"

#include <cmath>

SimpleDeviceManagerInputLevelMeter::SimpleDeviceManagerInputLevelMeter (juce::AudioDeviceManager& deviceManager)
    : manager (deviceManager)
    , inputLevelGetter (deviceManager.getInputLevelGetter())
{
    startTimer (50);
}

SimpleDeviceManagerInputLevelMeter::~SimpleDeviceManagerInputLevelMeter()
{
    stopTimer();
}

void SimpleDeviceManagerInputLevelMeter::timerCallback()
{
    if (isShowing())
        takeLevel ((float) inputLevelGetter->getCurrentLevel());
    else
        level = 0.0f;
}

void SimpleDeviceManagerInputLevelMeter::takeLevel (float newLevel)
{
    // Small steps are skipped to spare repaints, but the fall to silence never is: the cube root
    // would otherwise keep a last level below the step lit as a segment over a silent input.
    const bool fellSilent = newLevel == 0.0f && level != 0.0f;

    if (std::abs (level - newLevel) > 0.005f || fellSilent)
    {
        level = newLevel;
        repaint();
    }
}

void SimpleDeviceManagerInputLevelMeter::paint (juce::Graphics& g)
{
    // The cube root lifts low levels; a level of 0 stays 0.
    const auto shown = level > 0.0f ? (float) std::exp (std::log ((double) level) / 3.0) : 0.0f;
    getLookAndFeel().drawLevelMeter (g, getWidth(), getHeight(), shown);
}
