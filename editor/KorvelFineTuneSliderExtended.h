#pragma once

#include "FineTuneUpDownButton.h"
#include "KorvelFineTuneSlider.h"
#include "VelariLabel.h"

/** The tuner's reference-pitch control: an invisible vertical slider dragged up and down, its
    value shown as "<n> Hz" in the digital face, +1 and -1 Hz step buttons at its right, and a
    double-click that turns the value into a three-digit entry field.
*/
class KorvelFineTuneSliderExtended : public KorvelFineTuneSlider
{
public:
    KorvelFineTuneSliderExtended();

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Wires the value label to the slider: value display, text entry and its reading. */
    void attachValueLabel();

    /** The whole number an entered text starts with (read as atoi reads it), brought into the range. */
    static int parseEnteredPitch (const juce::String& text, double minimum, double maximum);

    std::function<void()> onValueChangeExtra = [] {};
    std::function<void()> onDoubleClick = [] {};
    FineTuneUpDownButton upButton { true };
    FineTuneUpDownButton downButton { false };
    VelariLabel pitchValueLabel { "fineTuneValueLabel", "_ Hz", juce::Justification::left };

private:
    void beginTextEntry();
    void showValue();
    void acceptEnteredText();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelFineTuneSliderExtended)
};
