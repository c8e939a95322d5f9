/*
 * Builds the gate and input-mode panel and ties it to the parameter state. The gate switch and
 * threshold reach their parameters through attachments, whereas the mono choice leaves only
 * through the setMonoStatus callback. A change of the on tick runs updateGateControls, which
 * enables or greys the threshold section. layoutComponents places everything as fractions of the
 * panel, with row positions that depend on showInputMode.
 */
#include "KorvelSettingsComponent.h"

#include "ParameterIDs.h"

void placeLabelAt (FloatPrecisionLabel& label, const juce::Font& font, float x, float centreY, float width, float height)
{
    label.setFloatBounds (x, centreY - 0.5f * height, width, height);

    auto sized = font;
    sized.setHeight (height);
    label.setFont (sized);
}

KorvelSettingsComponent::KorvelSettingsComponent (juce::AudioProcessorValueTreeState& state)
{
    drawShadow = false;
    drawLogo = false;
    quitButton.setVisible (false);

    texts->gateOn.applyTo (gateOnButton);
    texts->gateOff.applyTo (gateOffButton);
    texts->gateThreshold.applyTo (gateSlider);
    texts->gateReset.applyTo (gateResetButton);
    texts->mono.applyTo (monoButton);
    texts->stereo.applyTo (stereoButton);

    addChildComponent (inputModeLabel);
    addAndMakeVisible (monoLabel);
    addAndMakeVisible (stereoLabel);
    addChildComponent (monoButton);
    addChildComponent (stereoButton);
    monoButton.setRadioGroupId (inputModeRadioGroup);
    stereoButton.setRadioGroupId (inputModeRadioGroup);

    // Both ticks report the mono state, so one radio switch reports the same value twice.
    monoButton.onStateChange = [this]
    { setMonoStatus (monoButton.getToggleState()); };
    stereoButton.onStateChange = [this]
    { setMonoStatus (! stereoButton.getToggleState()); };

    // The flag is still false here, so the row starts hidden. Setting it later does not reveal
    // these three components: their visibility has to be changed too, and the layout run again.
    inputModeLabel.setVisible (showInputMode);
    stereoButton.setVisible (showInputMode);
    monoButton.setVisible (showInputMode);

    addAndMakeVisible (gateLabel);
    addAndMakeVisible (gateOnLabel);
    addAndMakeVisible (gateOffLabel);
    addAndMakeVisible (gateOnButton);
    addAndMakeVisible (gateOffButton);

    gateEnableAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, ParameterIDs::gateEnable.getParamID(), gateOnButton);
    // The radio group carries a click on the off tick to the parameter: it unticks the on button,
    // and the attachment writes that change.
    gateOnButton.setRadioGroupId (gateRadioGroup);
    gateOffButton.setRadioGroupId (gateRadioGroup);

    // The off tick is not attached: it lights whenever the on tick goes off, also when the
    // parameter changes from outside the panel.
    gateOnButton.onStateChange = [this]
    {
        updateGateControls();

        if (! gateOnButton.getToggleState())
            gateOffButton.setToggleState (true, juce::dontSendNotification);
    };

    // A button that is already off reports no change when the attachment syncs it, so the off tick
    // must be lit here for a gate that starts disabled. The raw value is a float, hence the split
    // at 0.5.
    if (state.getRawParameterValue (ParameterIDs::gateEnable.getParamID())->load() > 0.5f)
        gateOnButton.setToggleState (true, juce::dontSendNotification);
    else
        gateOffButton.setToggleState (true, juce::dontSendNotification);

    addAndMakeVisible (thresholdLabel);
    gateMeter.showGlow = true;
    addAndMakeVisible (gateMeter);
    addAndMakeVisible (gateSlider);
    gateThresholdAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, ParameterIDs::gateThreshold.getParamID(), gateSlider);

    addChildComponent (gateValueLabel);
    gateSlider.valueLabel = &gateValueLabel;
    addAndMakeVisible (gateResetButton);
    addChildComponent (gateResetTooltip);
    gateResetButton.tooltip = &gateResetTooltip;

    // Also while the slider is disabled; the attachment then writes the parameter.
    gateResetButton.onClick = [this]
    { gateSlider.setValue (-60.0, juce::sendNotificationAsync); };
}

KorvelSettingsComponent::~KorvelSettingsComponent() = default;

// The meter's active flag is a plain field, so the repaint has to be requested by hand. The reset
// button is left enabled.
void KorvelSettingsComponent::updateGateControls()
{
    const bool on = gateOnButton.getToggleState();

    thresholdLabel.setColour (juce::Label::textColourId, palette->colours[on ? 62 : 65]);
    gateSlider.setEnabled (on);
    gateMeter.active = on;
    gateMeter.repaint();
}

// The caption ends at 0.265 W and the first tick starts at 0.275 W, which keeps the rows aligned
// in columns. For x0 = 0, W = 400 and H = 100, the ticks are 17 wide and start at 110 and 174.7,
// and their texts start at 131 and 195.7.
void KorvelSettingsComponent::placeRow (float centreY, VelariLabel& caption, KorvelTickToggleButton& first, VelariLabel& firstText, KorvelTickToggleButton& second, VelariLabel& secondText)
{
    const auto& b = localFloatBounds;
    const float x0 = b.getX(), W = b.getWidth(), H = b.getHeight();
    const float s = 0.17f * H;
    const float t = 0.6f * s;
    const float w = 3.5f * t;

    placeLabelAt (caption, fonts->regular, x0, centreY, 0.265f * W, 0.11f * H);

    const float firstX = x0 + 0.275f * W;
    first.setFloatBounds (firstX, centreY - 0.5f * s, s, s);
    placeLabelAt (firstText, fonts->regular, firstX + s + 0.01f * W, centreY, w, t);

    const float secondX = firstX + s + 0.01f * W + w + 0.02f * W;
    second.setFloatBounds (secondX, centreY - 0.5f * s, s, s);
    placeLabelAt (secondText, fonts->regular, secondX + s + 0.01f * W, centreY, w, t);
}

void KorvelSettingsComponent::layoutComponents()
{
    const auto& b = localFloatBounds;
    const float x0 = b.getX(), y0 = b.getY(), W = b.getWidth(), H = b.getHeight();

    if (showInputMode)
        placeRow (y0 + 0.23f * H, inputModeLabel, monoButton, monoLabel, stereoButton, stereoLabel);

    // Without the input-mode row the two remaining rows spread out, to 0.33 and 0.67 of the height
    // instead of 0.46 and 0.78.
    placeRow (y0 + (showInputMode ? 0.46f : 0.33f) * H, gateLabel, gateOnButton, gateOnLabel, gateOffButton, gateOffLabel);

    const float thrY = y0 + (showInputMode ? 0.78f : 0.67f) * H;
    placeLabelAt (thresholdLabel, fonts->regular, x0, thrY, 0.265f * W, 0.11f * H);

    const float meterX = x0 + 0.275f * W;
    gateMeter.setFloatBounds (meterX, thrY - 0.5f * 0.027f * H, 0.55f * W, 0.027f * H);

    const float sh = 0.14f * H;
    const float sliderWidth = 0.92f * 0.55f * W;
    // The slider sits over the meter with nearly the same bottom edge: for H = 100 and thrY = 67
    // it spans 54.4 to 68.4, the meter 65.65 to 68.35.
    gateSlider.setFloatBounds (meterX, thrY - 0.4f * sh - 0.5f * sh, sliderWidth, sh);

    const float bubble = 0.75f * sh;
    // Only sizes are handed over here; the label gets no bounds from this layout.
    gateValueLabel.labelWidth = 3.2f * bubble;
    gateValueLabel.labelHeight = bubble;
    gateValueLabel.labelGap = 0.1f * bubble;

    const float d = 0.4f * sh;
    // The dot's centre lies half a dot left of 0.469 of the slider's width, a fraction to revisit
    // if the slider's range or width changes.
    const float dotX = meterX + 0.469f * sliderWidth - 0.5f * d;
    const float dotY = thrY + 0.6f * sh;
    gateResetButton.setFloatBounds (dotX - 0.5f * d, dotY - 0.5f * d, d, d);

    const float tipWidth = 4.85f * bubble;
    gateResetTooltip.setFloatBounds (dotX - 1.1f * d - tipWidth, dotY - 0.5f * bubble, tipWidth, bubble);
}
