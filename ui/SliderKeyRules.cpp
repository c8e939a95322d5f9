/*
 * Turns a few keys into value changes once the slider has had its own turn, and reports whether
 * the key was used. The changes notify synchronously, so listeners have run before the result is
 * returned.
 */
#include "SliderKeyRules.h"

namespace SliderKeyRules
{
bool apply (juce::Slider& slider, const juce::KeyPress& key, bool handledBySlider)
{
    const auto mods = key.getModifiers();

    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    const int code = key.getKeyCode();

    if (code == juce::KeyPress::deleteKey)
    {
        slider.setValue (slider.getDoubleClickReturnValue(), juce::sendNotificationSync);
        return true;
    }

    if (code == juce::KeyPress::homeKey)
    {
        slider.setValue (slider.getMinimum(), juce::sendNotificationSync);
        return true;
    }

    if (code == juce::KeyPress::endKey)
    {
        slider.setValue (slider.getMaximum(), juce::sendNotificationSync);
        return true;
    }

    if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey)
    {
        const double interval = slider.getInterval();

        // A zero interval means a continuous slider, which has no step to move by.
        if (interval == 0.0)
            return false;

        const double step = code == juce::KeyPress::pageUpKey ? interval : -interval;
        // The slider limits the value to its range: with a maximum of 10 and an interval of 1,
        // Page Up at 10 changes nothing but still counts as handled.
        slider.setValue (slider.getValue() + step, juce::sendNotificationSync);
        return true;
    }

    // Keys the table does not name (the arrows) report what the framework's handling did.
    return handledBySlider;
}
}
