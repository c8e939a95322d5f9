/*
 * Declares the drawing and font hooks that JUCE widgets call while painting themselves, once an
 * instance is set as their look. Each call brings the graphics context and the widget's current
 * state, so the class keeps no data per widget, just two shared resources. Components do not own
 * their look, so an instance has to outlive the widgets using it or be detached from them first.
 */
#pragma once

#include "VelariColourPalette.h"
#include "VelariFontSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The dark look of the framework's own widgets. Buttons and toggles drawn here show their
    component name as caption, not their button text. */
class BaseLookAndFeel : public juce::LookAndFeel_V4
{
public:
    BaseLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    /* TextButton paints in two passes: drawButtonBackground first, then this one over it. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    /* The icon and textColour pointers are null when the menu item has none. */
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void drawLevelMeter (juce::Graphics&, int width, int height, float level) override;

    /* All holders of such a pointer share one object, created with the first and destroyed with
       the last. As members, both resources exist before the constructor body runs. */
    juce::SharedResourcePointer<VelariFontSet> fontSet;
    juce::SharedResourcePointer<VelariColourPalette> palette;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseLookAndFeel)
};
