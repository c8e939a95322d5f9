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
    {
        const auto newLevel = (float) inputLevelGetter->getCurrentLevel();

        if (std::abs (level - newLevel) > 0.005f)
        {
            level = newLevel;
            repaint();
        }
    }
    else
    {
        level = 0.0f;
    }
}

void SimpleDeviceManagerInputLevelMeter::paint (juce::Graphics& g)
{
    // The cube root lifts low levels; a level of 0 stays 0.
    const auto shown = level > 0.0f ? (float) std::exp (std::log ((double) level) / 3.0) : 0.0f;
    getLookAndFeel().drawLevelMeter (g, getWidth(), getHeight(), shown);
}
