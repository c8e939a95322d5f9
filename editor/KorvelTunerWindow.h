#pragma once

#include "KorvelFineTuneSliderExtended.h"
#include "KorvelPopupWindow.h"
#include "KorvelTunerMuteButton.h"
#include "KorvelTunerQuitButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** The chromatic tuner: a popup over the editor with the played note as a picture, an arc of
    21 LEDs for the deviation from the nearest semitone (one LED step is 5 cents), an in-tune
    mark, an output-mute switch, its own close button and the reference-pitch control bound to
    "Tuner-Pitch".

    The display state (noteName .. currentNoteImage) is written by the editor's timer and only
    drawn here; referencePitch follows the reference-pitch control. Message thread only.
*/
class KorvelTunerWindow : public KorvelPopupWindow
{
public:
    explicit KorvelTunerWindow (juce::AudioProcessorValueTreeState& parameterTree);
    ~KorvelTunerWindow() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void layoutComponents() override;

    /** LED i in its dark frame, at the current opacity. */
    void drawLedOff (juce::Graphics& g, int index);
    /** LED i at a brightness 0..1: a cross-fade of two neighbouring frames of its strip. */
    void drawLedLit (juce::Graphics& g, int index, float brightness);

    /** True when the in-tune mark is drawn: a note on the centre LED within 0.15 LED step. */
    bool isInTune() const;

    /** Sets referencePitch from the control's value. A value outside the parameter's range
        (a damaged restored state) is brought into it, and one that is not a number gives the
        default, so the timer never takes the logarithm of a bad reference. */
    void setReferencePitch (double value);

    static constexpr int ledCount = 21;
    static constexpr int centreLed = 10;
    static constexpr float lowestReferencePitch = 400.0f;
    static constexpr float highestReferencePitch = 480.0f;
    static constexpr float defaultReferencePitch = 440.0f;
    static constexpr float inTuneTolerance = 0.15f; // of one LED step

    static constexpr int ledFrames = 4; // per LED strip, frame 0 dark .. 3 brightest

    std::function<void (bool)> muteButtonClicked = [] (bool) {};
    juce::AudioProcessorValueTreeState& parameters;
    juce::Image backgroundImage;
    juce::Image inTuneImage;
    juce::Rectangle<float> ledArea { 0.0f, 0.0f, 1.0f, 1.0f };
    juce::Rectangle<float> backgroundArea { 0.0f, 0.0f, 1.0f, 1.0f };
    KorvelTunerMuteButton tunerMuteButton;
    KorvelFineTuneSliderExtended fineTuneSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> pitchAttachment;
    KorvelTunerQuitButton tunerQuitButton;
    juce::String noteName { "-" };
    int ledOffset = 0;
    float deviation = 0.0f;
    float referencePitch = defaultReferencePitch;
    bool noNote = true;
    int noPitchTicks = 0;
    std::array<juce::Rectangle<float>, ledCount> ledBounds {};
    std::array<juce::String, 12> noteNames { "E", "F", "Fsharp", "G", "Gsharp", "A", "Asharp", "B", "C", "Csharp", "D", "Dsharp" };
    juce::Image currentNoteImage;
    std::array<juce::Image, 12> noteImages;

private:
    void drawLedFrame (juce::Graphics& g, int index, int frame);

    /** Every frame of every LED strip, cut once: a repaint at the timer's rate then neither looks
        the strips up in the image cache nor cuts them again, and the window keeps them alive. */
    std::array<std::array<juce::Image, ledFrames>, ledCount> ledFrameImages;

    /** backgroundImage brought to the band's size once per size (and per picture), so that the
        repaints the timer asks for copy pixels instead of resampling the large picture. */
    juce::Image scaledBackgroundSource, scaledBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvelTunerWindow)
};
