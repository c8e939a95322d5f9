#include "FloatPrecisionLabel.h"

FloatPrecisionLabel::FloatPrecisionLabel (const juce::String& labelName, const juce::String& labelText)
    : juce::Label (labelName, labelText)
{
    setJustificationType (juce::Justification::left);
}

void FloatPrecisionLabel::setFloatBounds (float x, float y, float width, float height)
{
    const auto placement = FloatPlacement::compute (x, y, width, height);
    floatBounds = placement.local;
    juce::Component::setBounds (placement.bounds);
    resized();
}
