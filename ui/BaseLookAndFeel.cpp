/*
 * Draws the buttons, tick boxes, menus, combo boxes, text fields and level meter from an indexed
 * palette and a font set. The constructor hands palette entries to the framework's colour IDs, for
 * parts the framework paints itself. The drawing methods choose an entry by state and take most
 * sizes from the component's height, so the look scales with it. The tick and the arrows share one
 * helper for their three-point strokes.
 */
#include "BaseLookAndFeel.h"

#include <cmath>

namespace
{
// The path is left open, so only the two arms meeting at b are stroked, with rounded joint and
// ends.
void strokeChevron (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, float thickness)
{
    juce::Path chevron;
    chevron.startNewSubPath (a);
    chevron.lineTo (b);
    chevron.lineTo (c);
    g.strokePath (chevron, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

BaseLookAndFeel::BaseLookAndFeel()
{
    // The palette is dereferenced here, so it must already be set when the constructor's body
    // starts.
    const auto& p = *palette;
    setColour (juce::Label::textColourId, p[62]);
    setColour (juce::ListBox::backgroundColourId, p[1]);
    // The same entry as the background, so an outline would not stand out.
    setColour (juce::ListBox::outlineColourId, p[1]);
    setColour (juce::ListBox::textColourId, p[62]);
    setColour (juce::ScrollBar::thumbColourId, p[51]);
    setColour (juce::ComboBox::textColourId, p[62]);
    setColour (juce::ResizableWindow::backgroundColourId, p[0]);
    setColour (juce::PopupMenu::backgroundColourId, p[3]);

    // The device error box opens over the settings window: it wears that window's colours.
    setColour (juce::AlertWindow::backgroundColourId, p[3]);
    setColour (juce::AlertWindow::textColourId, p[62]);
    setColour (juce::AlertWindow::outlineColourId, p[51]);
}

// Draws the caption as well, taken from the component's name and not from its button text.
void BaseLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const auto corner = 0.15f * h;

    // A dark strip under the body reads as the button's depth; pressing moves the body onto it.
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (0.0f, h - 0.2f * h, w, 0.2f * h, corner);

    // At a height of 40 the body is 38 high and leaves 2 pixels of the strip showing; pressed, it
    // moves down by 2 and covers them. Hovered and pressed share one colour, so this shift is what
    // tells them apart.
    const auto offset = down ? 0.05f * h : 0.0f;
    const juce::Rectangle<float> body (0.0f, offset, w, h - 0.05f * h);
    g.setColour ((*palette)[highlighted || down ? 25 : 26]);
    g.fillRoundedRectangle (body, corner);

    g.setColour ((*palette)[28]);
    g.setFont (fontSet->medium.withHeight (0.55f * h));
    g.drawText (button.getName(), body, juce::Justification::centred, true);
}

// Left empty because drawButtonBackground() has already drawn the caption; the base version would
// put a second text over it.
void BaseLookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}

void BaseLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const auto shade = down ? 5 : (highlighted ? 6 : 7);

    // The cast selects the overload that takes 0 to 255 and not the one with a fraction. 0x66 is
    // 40 percent, so what lies behind shows through.
    g.setColour ((*palette)[shade].withAlpha ((juce::uint8) 0x66));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.15f * h);

    g.setColour ((*palette)[button.isEnabled() ? 62 : 64]);
    g.setFont (fontSet->light.withHeight (0.6f * h));
    g.drawText (button.getName(), juce::Rectangle<float> (0.0f, 0.0f, w, h), juce::Justification::centred, true);
}

void BaseLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h, bool ticked, bool, bool highlighted, bool down)
{
    // Pressed wins over hovered when both are set.
    const auto shade = down ? 45 : (highlighted ? 46 : 47);
    g.setColour ((*palette)[shade]);
    g.fillRoundedRectangle (x + 0.1f * h, y + 0.1f * h, w - 0.2f * h, h - 0.2f * h, 0.12f * h);

    if (! ticked)
        return;

    // The tick's inset from the box edges. For a 20 by 20 box at the origin it is 5.6, and the
    // stroke runs from (5.6, 10) down to (9, 13) and up to (14.4, 7).
    const auto a = 0.28f * h;
    g.setColour ((*palette)[62]);
    strokeChevron (g, { x + a, y + 0.5f * h }, { x + 0.45f * w, y + 0.93f * h - a }, { x + w - a, y + a + 0.07f * h }, 0.07f * h);
}

// The exception is found by component name, so renaming that field would bring the black
// background back.
void BaseLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    // The tuner's pitch field sits on its own artwork.
    if (editor.getName() == "pitchValueEditor")
        return;

    const auto h = (float) editor.getHeight();
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) editor.getWidth(), h, 0.06f * h);
}

// Left empty so that no outline appears, with or without focus.
void BaseLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

// The item's text also carries its kind: one containing "category" gets an arrow and loses its
// suffix. The framework's own submenu flag is ignored, so whoever fills the menu must keep to this
// naming.
void BaseLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool, bool isHighlighted, bool isTicked, bool, const juce::String& text, const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    const bool marked = isHighlighted || isTicked;
    g.setColour ((*palette)[marked ? 2 : 3]);
    g.fillRect (area);

    auto textColour = (*palette)[62];
    // Plain rows are dimmed to about 65 percent, so highlighted and ticked ones stand out by text
    // as well as by background.
    if (! marked)
        textColour = textColour.withAlpha ((juce::uint8) 0xa6);
    g.setColour (textColour);

    auto shown = text;

    if (text.contains ("category"))
    {
        // "Bass_category" is shown as "Bass". Without an underscore the text stays whole.
        shown = text.upToFirstOccurrenceOf ("_", false, false);

        const auto w = (float) area.getWidth();
        const auto h = (float) area.getHeight();
        const auto gap = 0.3f * h;
        const auto l = 0.6f * gap;
        // Leaves 0.8 of the arrow's width free at the right edge: in a row 200 wide and 20 high
        // the arrow spans about 193.5 to 197.1.
        const auto left = (float) area.getX() + w - l - 0.8f * l;
        const auto top = (float) area.getY() + (h - gap) / 2.0f;
        strokeChevron (g, { left, top }, { left + l, top + 0.5f * gap }, { left, top + gap }, 1.5f);
    }

    g.setFont (fontSet->light.withHeight (0.5f * (float) area.getHeight()));
    g.drawText (shown, area.reduced (2), juce::Justification::centred, true);
}

juce::Font BaseLookAndFeel::getAlertWindowTitleFont()
{
    return fontSet->bold.withHeight (18.0f);
}

juce::Font BaseLookAndFeel::getAlertWindowMessageFont()
{
    return fontSet->regular.withHeight (15.0f);
}

juce::Font BaseLookAndFeel::getAlertWindowFont()
{
    return getAlertWindowMessageFont();
}

juce::Font BaseLookAndFeel::getPopupMenuFont()
{
    // The rows are drawn in the light font at half their height, so a change here does not alter
    // the face they appear in.
    return fontSet->regular.withHeight (15.0f);
}

void BaseLookAndFeel::drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto w = (float) box.getWidth();
    const auto h = (float) box.getHeight();
    const bool open = box.isPopupActive();

    // The true argument counts child components, so the hover colour stays while the pointer is
    // over the box's text.
    g.setColour ((*palette)[box.isMouseOver (true) || open ? 2 : 1]);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.15f * h);

    const auto gap = 0.22f * h;
    const auto l = 1.7f * gap;
    // Placed from the right edge: a box 150 wide and 30 high gets an arrow about 11 wide, starting
    // near 130.
    const auto left = w - l - 0.8f * l;
    const auto top = (h - gap) / 2.0f;

    g.setColour ((*palette)[62]);

    // Y grows downwards, so a middle point at the top makes the arrow point up while the list is
    // open.
    if (open)
        strokeChevron (g, { left, top + gap }, { left + 0.5f * l, top }, { left + l, top + gap }, 1.5f);
    else
        strokeChevron (g, { left, top }, { left + 0.5f * l, top + gap }, { left + l, top }, 1.5f);
}

juce::Font BaseLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return fontSet->regular.withHeight (0.6f * (float) box.getHeight());
}

// Expects a linear level where 1.0 is full scale. NaN counts as silence, and a negative level
// gives a negative width, for which no bar is drawn.
void BaseLookAndFeel::drawLevelMeter (juce::Graphics& g, int width, int height, float level)
{
    const auto W = (float) width;
    const auto H = (float) height;
    const bool clipping = level >= 1.0f;

    const auto p = 0.05f * H;
    const auto c = 0.15f * H;
    const auto iw = W - 2.0f * p;
    const auto ih = H - 2.0f * p;
    const auto s = iw / 7.0f;

    // Seven segments; the last one turns red instead of white while the signal clips.
    const auto segments = std::isnan (level) ? 0.0f : std::rint (level * 7.0f);
    // A level of 0.5 gives 3.5, which rint() takes to the even 4, so four segments light. When
    // clipping, the bar stops at six to leave the last place free.
    const auto barWidth = clipping ? 6.0f * s : juce::jmin (iw, segments * s);

    g.setColour ((*palette)[53]);
    g.fillRoundedRectangle (p, p, iw, ih, c);

    if (barWidth > 0.0f)
    {
        // Only a full bar reaches the rounded right end: six segments are about 0.86 of the width
        // and seven are 1, so 0.9 separates them despite float rounding.
        const bool roundRight = barWidth > 0.9f * iw;
        juce::Path bar;
        bar.addRoundedRectangle (p, p, barWidth, ih, c, c, true, roundRight, true, roundRight);
        g.setColour ((*palette)[54]);
        g.fillPath (bar);
    }

    if (clipping)
    {
        juce::Path clip;
        // Starts at the right edge of the sixth segment, exactly where the shortened bar ends.
        clip.addRoundedRectangle (W - p - s, p, s, ih, c, c, false, true, false, true);
        g.setColour ((*palette)[13]);
        g.fillPath (clip);
    }

    const auto t = 0.016f * W;
    g.setColour ((*palette)[0]);

    // Drawn last, over the bar, and centred on the six inner boundaries. The colour is the window
    // background's, so the lines look like gaps between segments.
    for (int k = 1; k <= 6; ++k)
        g.fillRect (p + (float) k * s - 0.5f * t, p, t, ih);
}
