// Gain knob, faders and the gate slider, each with its value bubble.
#include "GalleryRegistry.h"

#include "GateHorizontalSlider.h"
#include "HorizontalFader.h"
#include "MainKnob.h"

namespace
{
// Every sequence below calls this before its first updateValueLabel(), so the sizes are in place
// when the bubble is refreshed.
void sizeBubble (KorvelSliderValueLabel& bubble, float width, float height, float gap)
{
    bubble.labelWidth = width;
    bubble.labelHeight = height;
    bubble.labelGap = gap;
}

// Constructing this object during static initialisation hands over the name and the drawing
// function, so nothing else in the file has to call it.
const GalleryRegistration mainKnob ("MainKnob", [] (GallerySink& sink)
                                    {
    MainKnob knob;
    KorvelSliderValueLabel bubble;
    GalleryStage stage (knob, 320, 400);
    stage.addChildComponent (bubble);
    // The skew of 1.8 gives the upper values more of the travel: 0.65 is half the range but sits
    // at 0.5^1.8, about 0.29 of the way round.
    knob.setNormalisableRange (juce::NormalisableRange<double> (0.0, 1.3, 0.01, 1.8));
    knob.setFloatBounds (30.4f, 10.0f, 255.0f, 303.0f);
    knob.valueLabel = &bubble;
    sizeBubble (bubble, 80.0f, 30.0f, 4.0f);

    for (const double value : { 0.0, 0.3, 0.65, 1.0, 1.3 })
    {
        knob.setValue (value, juce::dontSendNotification);
        bubble.setVisible (false);
        sink.snapshot ("MainKnob", "value-" + juce::String (value, 2), stage);
    }

    knob.setValue (0.65, juce::dontSendNotification);
    bubble.setVisible (true);
    // The value was set without a notification, so the bubble is refreshed by an explicit call.
    knob.updateValueLabel();
    sink.snapshot ("MainKnob", "bubble", stage); });

// A template because it needs setFloatBounds(), valueLabel and updateValueLabel(), which
// juce::Slider itself does not have.
template <typename SliderType>
void sliderStates (GallerySink& sink, const juce::String& className, SliderType& slider, double minimum, double maximum, double interval)
{
    KorvelSliderValueLabel bubble;
    GalleryStage stage (slider, 460, 110);
    stage.addChildComponent (bubble);
    slider.setRange (minimum, maximum, interval);
    slider.setFloatBounds (20.5f, 50.0f, 420.0f, 44.0f);
    slider.valueLabel = &bubble;
    sizeBubble (bubble, 70.0f, 26.0f, 6.0f);

    for (const double p : { 0.0, 0.5, 1.0 })
    {
        // Positions are given as a share of the track: without a skew, 0.5 is -6 on the range -24
        // to 12 and -53.5 on -127 to 20. The synchronous notification lets listeners finish before
        // the picture is taken.
        slider.setValue (slider.proportionOfLengthToValue (p), juce::sendNotificationSync);
        bubble.setVisible (true);
        slider.updateValueLabel();
        sink.snapshot (className, "p" + juce::String (p, 1), stage);
    }

    bubble.setVisible (false);
    // Disabling the parent makes the slider report itself disabled too. It still stands at the
    // maximum, where the loop left it.
    stage.setEnabled (false);
    sink.snapshot (className, "disabled", stage);
}

const GalleryRegistration fader ("HorizontalFader", [] (GallerySink& sink)
                                 {
    HorizontalFader slider;
    sliderStates (sink, "HorizontalFader", slider, -24.0, 12.0, 0.1);

    // The hover picture is chosen from the real pointer; show it by swapping the pictures.
    HorizontalFader hovered;
    hovered.handleImage = hovered.hoverHandleImage;
    GalleryStage stage (hovered, 460, 110);
    hovered.setRange (-24.0, 12.0, 0.1);
    hovered.setFloatBounds (20.5f, 50.0f, 420.0f, 44.0f);
    sink.snapshot ("HorizontalFader", "hover", stage); });

const GalleryRegistration gateSlider ("GateHorizontalSlider", [] (GallerySink& sink)
                                      {
    GateHorizontalSlider slider;
    sliderStates (sink, "GateHorizontalSlider", slider, -127.0, 20.0, 0.5); });
} // namespace
