#include "KorvelFineTuneSliderExtended.h"

#include <cstdlib>

KorvelFineTuneSliderExtended::KorvelFineTuneSliderExtended()
{
    attachValueLabel();

    // setValue keeps the result inside the slider's range, so a step at either end changes nothing
    // and sends no notification.
    upButton.onClick = [this]
    { setValue (getValue() + 1.0, juce::sendNotificationAsync); };
    downButton.onClick = [this]
    { setValue (getValue() - 1.0, juce::sendNotificationAsync); };

    addAndMakeVisible (pitchValueLabel);
    addAndMakeVisible (upButton);
    addAndMakeVisible (downButton);
}

void KorvelFineTuneSliderExtended::attachValueLabel()
{
    pitchValueLabel.setColour (juce::Label::textColourId, palette->colours[16]);
    pitchValueLabel.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    pitchValueLabel.setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);

    // Every click and drag on the text reaches the slider; only a double-click starts an entry.
    pitchValueLabel.setEditable (false, false, false);
    pitchValueLabel.setInterceptsMouseClicks (false, false);

    onDoubleClick = [this]
    { beginTextEntry(); };
    onValueChange = [this]
    { showValue(); };
    pitchValueLabel.onTextChange = [this]
    { acceptEnteredText(); };

    pitchValueLabel.setText (getTextFromValue (getValue()) + " Hz", juce::dontSendNotification);
}

// With a range of 400 to 480, "440 Hz" is cut to "440" and gives 440, while "999" gives 480. Text
// without a leading number, including empty text, reads as 0 and so gives 400.
int KorvelFineTuneSliderExtended::parseEnteredPitch (const juce::String& text, double minimum, double maximum)
{
    const auto number = text.upToFirstOccurrenceOf (" ", false, false);
    const long value = std::strtol (number.toRawUTF8(), nullptr, 10); // atoi's reading, without its overflow
    const int lowest = (int) minimum, highest = (int) maximum;

    if (value < lowest)
        return lowest;

    if (value > highest)
        return highest;

    return (int) value;
}

void KorvelFineTuneSliderExtended::showValue()
{
    pitchValueLabel.setText (juce::String (getValue(), 0) + " Hz", juce::dontSendNotification);
    onValueChangeExtra();
}

void KorvelFineTuneSliderExtended::beginTextEntry()
{
    pitchValueLabel.showEditor();
    auto* editor = pitchValueLabel.getCurrentTextEditor();

    if (editor == nullptr)
        return;

    // The field fills the label, whose font is as tall as the label itself: with the framework's
    // own border and top indent the digits would sit several pixels lower and lose their
    // bottom. Without them it draws the digits in the rows the label draws them in.
    const auto border = pitchValueLabel.getBorderSize();
    editor->setBorder ({});
    editor->setIndents (border.getLeft(), 0);
    editor->applyFontToAllText (pitchValueLabel.getFont());

    editor->setInputRestrictions (3, "0123456789");
    editor->setName ("pitchValueEditor");
    editor->setColour (juce::TextEditor::textColourId, palette->colours[17]);
    editor->setColour (juce::TextEditor::highlightColourId, palette->colours[19].withAlpha ((juce::uint8) 0x1a));
    editor->setColour (juce::TextEditor::highlightedTextColourId, palette->colours[18]);
    editor->repaint();

    editor->setText (pitchValueLabel.getText().upToFirstOccurrenceOf (" ", false, false), true);
    editor->setCaretPosition (editor->getTotalNumChars());
}

void KorvelFineTuneSliderExtended::acceptEnteredText()
{
    const int value = parseEnteredPitch (pitchValueLabel.getText(), getMinimum(), getMaximum());
    setValue (value, juce::sendNotificationAsync);
    // An entry equal to the current value triggers no notification, so showValue would not run and
    // the label would keep a bare "440". Staying silent here also keeps onTextChange from calling
    // this method again.
    pitchValueLabel.setText (juce::String (value) + " Hz", juce::dontSendNotification);
}

void KorvelFineTuneSliderExtended::mouseDoubleClick (const juce::MouseEvent&)
{
    // Only the text entry: Delete is the way back to the default.
    onDoubleClick();
}

// Left empty so that no track or thumb is drawn; the label and buttons are child components and
// still paint themselves.
void KorvelFineTuneSliderExtended::paint (juce::Graphics&)
{
}

void KorvelFineTuneSliderExtended::resized()
{
    const float x = floatBounds.getX(), y = floatBounds.getY(), w = floatBounds.getWidth(), h = floatBounds.getHeight();

    const float e = 0.617f * h;
    auto font = fontSet->tunerDigital;
    font.setHeight (e);
    pitchValueLabel.setFont (font);

    // For h = 100, b is 75, c about 36.7 and d 30. The buttons share a column from 12.5 to 87.5
    // that meets at 50, with a gap of d on its left and right.
    const float b = 0.75f * h;
    const float c = 0.48889f * b;
    const float d = 0.4f * b;
    const float f = 0.1f * e;

    pitchValueLabel.setFloatBounds (x + f, y + 0.56f * h - 0.5f * e, w - d - c - d - f, e);
    upButton.setFloatBounds (x + w - d - c, y + 0.5f * h - 0.5f * b, c, 0.5f * b);
    downButton.setFloatBounds (x + w - d - c, y + 0.5f * h, c, 0.375f * h);
}
