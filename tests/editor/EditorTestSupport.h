#pragma once

#include "KorvelAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace editortest
{
/** Replaces the desktop's display list for one test: the unit tests run without an X display,
    where the framework finds no display at all. With a height, one main display whose user
    area is that high. */
class ScopedMainDisplay
{
public:
    explicit ScopedMainDisplay (std::optional<int> userAreaHeight)
        : displays (const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()))
        , saved (displays.displays)
    {
        displays.displays.clear();

        if (userAreaHeight.has_value())
        {
            juce::Displays::Display d;
            d.isMain = true;
            d.totalArea = { 0, 0, 2560, *userAreaHeight + 30 };
            d.userArea = { 0, 30, 2560, *userAreaHeight };
            d.scale = 1.0;
            d.dpi = 96.0;
            displays.displays.add (d);
        }
    }

    ~ScopedMainDisplay() { displays.displays = saved; }

private:
    juce::Displays& displays;
    juce::Array<juce::Displays::Display> saved;
};

/** Where a float-bounds control was placed, in its parent's coordinates. */
template <typename Control>
juce::Rectangle<float> placed (const Control& c)
{
    return c.floatBounds + c.getPosition().toFloat();
}

/** Runs the message loop for a while (timers, async updates, the news check). */
inline void runLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** The raw value of a parameter. */
inline float raw (KorvelAudioProcessor& p, const juce::ParameterID& id)
{
    return p.apvts.getRawParameterValue (id.getParamID())->load();
}

/** Sets a parameter from its denormalised value, as a host would. */
inline void setParameter (KorvelAudioProcessor& p, const juce::ParameterID& id, float value)
{
    auto* parameter = p.apvts.getParameter (id.getParamID());
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace editortest
