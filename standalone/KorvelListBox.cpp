#include "KorvelListBox.h"

#include "FloatPlacement.h"

KorvelListBox::KorvelListBox()
    : juce::ListBox ({}, nullptr)
{
}

void KorvelListBox::setFloatBounds (float x, float y, float width, float height)
{
    const auto placement = FloatPlacement::compute (x, y, width, height);
    floatBounds = placement.local;
    juce::Component::setBounds (placement.bounds);
    resized();
}

void KorvelListBox::paint (juce::Graphics& g)
{
    // The rows are only known once the list is on screen with its model.
    if (! contentUpdated)
    {
        contentUpdated = true;
        updateContent();
    }

    g.fillAll (palette->colours[3]);
    g.setColour (palette->colours[1]);
    g.fillRoundedRectangle (floatBounds, 0.01f * floatBounds.getWidth());
}

void KorvelListBox::paintOverChildren (juce::Graphics&)
{
    // No outline: the outline thickness the panel sets only insets the rows.
}
