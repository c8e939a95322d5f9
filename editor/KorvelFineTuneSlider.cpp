#include "KorvelFineTuneSlider.h"

#include "SliderKeyRules.h"

KorvelFineTuneSlider::KorvelFineTuneSlider()
{
    setWantsKeyboardFocus (true);
}

bool KorvelFineTuneSlider::keyPressed (const juce::KeyPress& key)
{
    // The framework's own handling (the arrow keys) runs, but only the keys of the table count as handled.
    FloatPrecisionVerticalSlider::keyPressed (key);
    return SliderKeyRules::apply (*this, key, false);
}
