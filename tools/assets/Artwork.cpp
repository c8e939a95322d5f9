/*
 * Draws the pictures of the user interface from code, one per call to paintAsset, which picks a
 * painter by the picture's base name and reads frame numbers, positions and states out of that
 * name. The painters keep nothing between calls, so pictures can be drawn in any order; size,
 * fonts and pose come in as arguments. The background and the bypassed footswitch share one scene
 * painter that takes its positions from EditorLayout, and the tuner backdrop takes its from
 * TunerLedLayout, so a change in either layout moves the artwork with it. Later shapes cover
 * earlier ones, so the order of the drawing calls is part of each picture.
 */
#include "Artwork.h"

#include "EditorLayout.h"
#include "../../editor/TunerLedLayout.h"

#include <cmath>

namespace
{
// One look for the whole face: near-black panels, a cream accent and brushed-metal greys.
namespace Ink
{
    // Every colour here is fully opaque (the leading ff is alpha); painters that need translucency
    // add it where they draw, with withAlpha.
    const juce::Colour backdrop (0xff111113);
    const juce::Colour face (0xff1c1c20);
    const juce::Colour faceEdge (0xff2c2c32);
    const juce::Colour strip (0xff0e0e10);
    const juce::Colour well (0xff0a0a0c);
    const juce::Colour wellEdge (0xff2a2a2f);
    const juce::Colour cream (0xffe6d9b8);
    const juce::Colour creamDim (0xff9c937c);
    const juce::Colour creamFaint (0xff5e594d);
    const juce::Colour metalDark (0xff45474c);
    const juce::Colour metal (0xff8d8f94);
    const juce::Colour metalLight (0xffc5c7cc);
    const juce::Colour lampRed (0xffff4a1c);
    const juce::Colour lampDark (0xff3a0c06);
    const juce::Colour markRed (0xffe43131);
    const juce::Colour ledGreen (0xff3ddc84);
    const juce::Colour ledAmber (0xffffb347);
    const juce::Colour ledRed (0xffff5040);
} // namespace Ink

constexpr float pi = juce::MathConstants<float>::pi;

// Gives a null pointer when the file cannot be read and reports nothing itself, so the check
// belongs to whoever loads the fonts.
juce::Typeface::Ptr loadTypeface (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// Kerning is a fraction of the font height added after each letter: 0.4 at height 46 spreads the
// letters by 18.4 pixels.
juce::Font fontOf (const juce::Typeface::Ptr& face, float height, float kerning = 0.0f)
{
    juce::Font f (face);
    f.setHeight (height);
    if (kerning != 0.0f)
        f.setExtraKerningFactor (kerning);
    return f;
}

void text (juce::Graphics& g, const juce::String& s, const juce::Font& font, juce::Colour colour, juce::Rectangle<float> area, juce::Justification just = juce::Justification::centred)
{
    g.setColour (colour);
    g.setFont (font);
    // The final false turns ellipses off, so a caption too wide for its area is not shortened with
    // dots; areas are therefore given generous widths.
    g.drawText (s, area, just, false);
}

void circle (juce::Graphics& g, juce::Point<float> c, float r, juce::Colour colour)
{
    g.setColour (colour);
    g.fillEllipse (c.x - r, c.y - r, 2 * r, 2 * r);
}

void ring (juce::Graphics& g, juce::Point<float> c, float r, float thickness, juce::Colour colour)
{
    g.setColour (colour);
    g.drawEllipse (c.x - r, c.y - r, 2 * r, 2 * r, thickness);
}

/** A point at radius r and angle a (0 = up, clockwise) around c. */
juce::Point<float> polar (juce::Point<float> c, float r, float a)
{
    // Screen y grows downwards, hence the minus before the cosine. An angle of pi / 2 gives (c.x +
    // r, c.y), straight to the right.
    return { c.x + r * std::sin (a), c.y - r * std::cos (a) };
}

// The rounded ends reach half the thickness past r0 and r1. A negative r0 starts on the far side
// of the centre, which is how screw draws its slot through the middle.
void radialLine (juce::Graphics& g, juce::Point<float> c, float r0, float r1, float a, float thickness, juce::Colour colour)
{
    juce::Path p;
    p.startNewSubPath (polar (c, r0, a));
    p.lineTo (polar (c, r1, a));
    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The path stays open so that strokeOpen can draw lines with free ends; fillPolygon closes it
// itself. An empty list gives an empty path.
juce::Path polyline (std::initializer_list<juce::Point<float>> points)
{
    juce::Path p;
    bool first = true;
    for (auto pt : points)
    {
        if (first)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
        first = false;
    }
    return p;
}

void strokeOpen (juce::Graphics& g, std::initializer_list<juce::Point<float>> points, float thickness, juce::Colour colour)
{
    const auto p = polyline (points);
    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void fillPolygon (juce::Graphics& g, std::initializer_list<juce::Point<float>> points, juce::Colour colour)
{
    auto p = polyline (points);
    p.closeSubPath();
    g.setColour (colour);
    g.fillPath (p);
}

// ---------------------------------------------------------------------------------------------
// Gain knob: its sweep matches the framework's default rotary angles (-135 to +135 degrees).

constexpr float knobStartAngle = -0.75f * pi;
constexpr float knobEndAngle = 0.75f * pi;
// The cap, the pointer marks and the scale are all sized around this radius, so changing it alone
// breaks their spacing. The skirt's shadow ends 326 below the centre (310 + 16), just short of the
// scale ticks, which start at 332.
constexpr float knobSkirtRadius = 300.0f;

float knobAngle (int frame)
{
    // The sweep takes 127 frames, 0 to 126, about 2.14 degrees apart. Frame 0 points to -135
    // degrees, frame 63 straight up and frame 126 to +135.
    return knobStartAngle + (knobEndAngle - knobStartAngle) * (float) frame / 126.0f;
}

// Belongs to the background, not to the knob frames, because the scale stands still while the knob
// turns.
void paintKnobScale (juce::Graphics& g, juce::Point<float> c, const ArtworkFonts& fonts)
{
    for (int i = 0; i <= 50; ++i)
    {
        // The same interpolation as in knobAngle, so pointer and ticks agree: tick 25 of 50 is at
        // 0 degrees, as is frame 63 of 126. Ticks are 5.4 degrees apart.
        const auto a = knobStartAngle + (knobEndAngle - knobStartAngle) * (float) i / 50.0f;
        const bool major = i % 5 == 0;
        radialLine (g, c, 332.0f, major ? 368.0f : 350.0f, a, major ? 7.0f : 3.5f, major ? Ink::creamDim : Ink::creamFaint);
    }

    const auto numberFont = fontOf (fonts.medium, 40.0f);
    for (int v = 0; v <= 10; ++v)
    {
        // Number v shares its angle with tick 5 * v, which is a major one: 3 is at -135 + 81 = -54
        // degrees, the same as tick 15.
        const auto a = knobStartAngle + (knobEndAngle - knobStartAngle) * (float) v / 10.0f;
        const auto p = polar (c, 410.0f, a);
        text (g, juce::String (v), numberFont, Ink::creamDim, { p.x - 40, p.y - 24, 80, 48 });
    }
}

void paintKnobFrame (juce::Graphics& g, int w, int h, int frame)
{
    // Only the centre follows the picture's size; the radii are fixed pixels. The shadow needs 326
    // pixels below the centre, so a picture less than 652 high would cut it off.
    const juce::Point<float> c ((float) w / 2.0f, (float) h / 2.0f);
    const auto a = knobAngle (frame);

    circle (g, c.translated (0, 16), knobSkirtRadius + 10, juce::Colours::black.withAlpha (0.45f));
    circle (g, c, knobSkirtRadius, juce::Colour (0xff0f0f11));
    // The mark on the skirt covers 221 to 293 with its rounded ends, so it stays between the cap's
    // rim at 216 and the skirt's edge at 300.
    radialLine (g, c, 228.0f, 286.0f, a, 14.0f, Ink::cream);

    circle (g, c, 216.0f, juce::Colour (0xff2e2e33));
    circle (g, c, 200.0f, juce::Colour (0xff1a1a1e));

    // A fixed sheen on the cap: the light does not turn with the knob.
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillEllipse (c.x - 170, c.y - 185, 250, 150);

    // The cap's own pointer uses the same angle as the skirt's mark, so the two read as one line
    // broken by the rim. It comes last to lie above the sheen.
    radialLine (g, c, 40.0f, 188.0f, a, 16.0f, Ink::cream);
}

// ---------------------------------------------------------------------------------------------
// Bypass lamp: a red jewel in a chrome bezel that lives on the background.

constexpr float lampJewelRadius = 58.0f;

void paintLampFrame (juce::Graphics& g, int w, int h, int frame)
{
    const juce::Point<float> c ((float) w / 2.0f, (float) h / 2.0f);
    // Brightness runs over 24 frames: 0 at frame 0, 1 at frame 23. A different number of frames in
    // the asset list needs a different divisor here.
    const auto t = (float) frame / 23.0f;

    if (frame > 0)
    {
        // The gradient fades to nothing at radius 175, exactly where the ellipse below ends, so
        // the glow shows no edge. A picture smaller than 350 pixels would cut into it.
        juce::ColourGradient glow (Ink::lampRed.withAlpha (0.55f * t), c.x, c.y, Ink::lampRed.withAlpha (0.0f), c.x + 175.0f, c.y, true);
        g.setGradientFill (glow);
        g.fillEllipse (c.x - 175, c.y - 175, 350, 350);
    }

    // The jewel is drawn in every frame, including frame 0, where the mix gives plain lampDark. It
    // covers the middle of the glow, leaving only the halo around it.
    circle (g, c, lampJewelRadius, Ink::lampDark.interpolatedWith (Ink::lampRed, t));
    circle (g, c, 0.55f * lampJewelRadius, Ink::lampDark.interpolatedWith (juce::Colour (0xffff9a6a), t));
    // The highlight is there even when the lamp is off, at alpha 0.15, and rises to 0.5 when fully
    // lit.
    g.setColour (juce::Colours::white.withAlpha (0.15f + 0.35f * t));
    g.fillEllipse (c.x - 30, c.y - 40, 26, 18);
}

// ---------------------------------------------------------------------------------------------
// Footswitch, drawn in place on the editor's face.

void paintFootswitch (juce::Graphics& g, juce::Rectangle<float> r, bool bypassedPose)
{
    // Only the rectangle's centre is used; the switch has fixed radii in reference pixels and does
    // not grow with the rectangle.
    const auto c = r.getCentre();

    circle (g, c.translated (0, 10), 150, juce::Colours::black.withAlpha (0.5f));
    circle (g, c, 146, Ink::metalDark);
    ring (g, c, 146, 3, Ink::metal);

    juce::Path nut;
    // 118 is the distance to the corners. The turn of pi / 6 puts flat sides at top and bottom,
    // about 102 from the centre, so both cap sizes (88 and 78) fit inside the nut.
    nut.addPolygon (c, 6, 118.0f, pi / 6.0f);
    g.setColour (Ink::metal);
    g.fillPath (nut);
    g.setColour (Ink::metalLight.withAlpha (0.6f));
    g.strokePath (nut, juce::PathStrokeType (3.0f));

    // All that differs between the poses lies within 106 of the centre (shadow 88 + 18), on the
    // metal disc. The bypassed picture, cut to the button's rectangle, relies on this: a
    // difference outside that rectangle would be lost.
    if (bypassedPose)
    {
        // Up: the cap stands proud, lighter, with a long shadow.
        circle (g, c.translated (0, 18), 88, juce::Colours::black.withAlpha (0.55f));
        circle (g, c, 88, Ink::metalLight);
        circle (g, c, 66, juce::Colour (0xffd9dbe0));
    }
    else
    {
        // Down: the cap sits low in the nut.
        circle (g, c.translated (0, 5), 80, juce::Colours::black.withAlpha (0.55f));
        circle (g, c, 78, Ink::metal);
        circle (g, c, 58, juce::Colour (0xffa5a7ac));
    }
}

// ---------------------------------------------------------------------------------------------
// Editor background: the face, the captions and the slots the overlays sit in.

void screw (juce::Graphics& g, juce::Point<float> c)
{
    circle (g, c, 15, Ink::metalDark);
    circle (g, c, 12, Ink::metal);
    // From -9 to 9 the line passes through the centre and makes a slot at 45 degrees.
    radialLine (g, c, -9, 9, pi / 4, 3.0f, Ink::metalDark);
}

void paintEditorScene (juce::Graphics& g, const ArtworkFonts& fonts, bool bypassedPose)
{
    // The scene takes no size. It is drawn in the reference coordinates of EditorLayout, and a
    // caller that wants another scale or a part of it sets a transform on g first.
    const auto layout = EditorLayout::reference();
    const float W = (float) EditorLayout::width, H = (float) EditorLayout::height;

    g.fillAll (Ink::backdrop);

    // The plate ends at y = 1494 and the bottom strip starts at 1520, which leaves 26 pixels of
    // backdrop between them.
    const juce::Rectangle<float> plate (24, 24, W - 48, 1470);
    g.setColour (Ink::face);
    g.fillRoundedRectangle (plate, 36);
    g.setColour (Ink::faceEdge);
    g.drawRoundedRectangle (plate, 36, 3);
    g.setColour (Ink::cream.withAlpha (0.22f));
    g.drawRoundedRectangle (plate.reduced (20), 24, 2);

    for (auto p : { plate.getTopLeft() + juce::Point<float> (56, 56), plate.getTopRight() + juce::Point<float> (-56, 56), plate.getBottomLeft() + juce::Point<float> (56, -56), plate.getBottomRight() + juce::Point<float> (-56, -56) })
        screw (g, p);

    // Name plate.
    text (g, "TORVANE", fontOf (fonts.light, 46, 0.4f), Ink::creamDim, { 130, 96, 900, 56 }, juce::Justification::left);
    text (g, "VEXA", fontOf (fonts.bold, 170, 0.05f), Ink::cream, { 122, 140, 1000, 180 }, juce::Justification::left);
    text (g, "NEURAL AMPLIFIER", fontOf (fonts.light, 40, 0.4f), Ink::creamDim, { W - 1130, 100, 1000, 50 }, juce::Justification::right);
    g.setColour (Ink::cream.withAlpha (0.35f));
    g.fillRect (130.0f, 342.0f, W - 260.0f, 3.0f);

    // Footswitch and its caption.
    paintFootswitch (g, layout.bypassButton, bypassedPose);
    // The caption starts 40 below the button's rectangle, outside the area that the bypassed
    // picture covers.
    text (g, "BYPASS", fontOf (fonts.bold, 44, 0.4f), Ink::creamDim, { layout.bypassButton.getCentreX() - 250, layout.bypassButton.getBottom() + 40, 500, 56 });

    // Lamp bezel; the jewel comes from the lamp's frames.
    const auto lampCentre = layout.bypassLed.getCentre();
    // The bezel is built from the outside in, each disc covering the middle of the one before.
    circle (g, lampCentre.translated (0, 6), 84, juce::Colours::black.withAlpha (0.5f));
    circle (g, lampCentre, 80, Ink::metal);
    circle (g, lampCentre, 68, Ink::metalDark);
    // Two pixels wider than the jewel, so a dark rim remains around it when a lamp frame is laid
    // on the same centre at the same scale.
    circle (g, lampCentre, lampJewelRadius + 2, juce::Colour (0xff140604));
    text (g, "ON", fontOf (fonts.medium, 38, 0.4f), Ink::creamDim, { lampCentre.x - 100, lampCentre.y + 110, 200, 48 });

    // Knob scale and caption.
    const auto knobCentre = layout.gainKnob.getCentre();
    paintKnobScale (g, knobCentre, fonts);
    // Fits in the gap that the scale leaves at the bottom: the numbers 0 and 10 end about 314
    // below the centre, and this caption starts at 390.
    text (g, "GAIN", fontOf (fonts.bold, 56, 0.4f), Ink::cream, { knobCentre.x - 250, knobCentre.y + 390, 500, 70 });

    // Bottom strip: fader tracks with meter slots, and wells for the three small buttons.
    g.setColour (Ink::strip);
    g.fillRect (0.0f, 1520.0f, W, H - 1520.0f);
    g.setColour (Ink::cream.withAlpha (0.3f));
    g.fillRect (0.0f, 1520.0f, W, 2.0f);

    const auto captionFont = fontOf (fonts.medium, 34, 0.4f);
    struct Track
    {
        juce::Rectangle<float> meter, fader;
        const char* caption;
    };

    for (const auto& [meter, fader, caption] : { Track { layout.inputMeter, layout.inputFader, "INPUT" }, Track { layout.outputMeter, layout.outputFader, "OUTPUT" } })
    {
        // The slot is 5 pixels larger than the meter on every side, so a dark border stays visible
        // around the meter laid over it. A corner radius of half the height gives round ends.
        const auto slot = meter.expanded (5, 5);
        g.setColour (Ink::well);
        g.fillRoundedRectangle (slot, slot.getHeight() / 2);
        g.setColour (Ink::wellEdge);
        g.drawRoundedRectangle (slot, slot.getHeight() / 2, 2);

        // The scale spans the handle's travel: its centre runs from half a handle inside the
        // fader's left end to half a handle inside its right end (the handle is 0.75 of the
        // fader's height).
        const float handle = 0.75f * fader.getHeight();
        // For a fader 800 wide and 80 high the handle is 60, so the travel starts 30 inside the
        // left end and is 740 long; tick 5 then falls at 30 + 370 = 400, the middle. If the
        // handle's ratio changes, the ticks no longer match its centre.
        const float travelStart = fader.getX() + handle / 2, travel = fader.getWidth() - handle;

        for (int k = 0; k <= 10; ++k)
        {
            const auto x = travelStart + travel * (float) k / 10.0f;
            g.setColour (k % 5 == 0 ? Ink::creamDim : Ink::creamFaint);
            // Ticks hang from a common top edge 30 above the meter, so the longer ones at 0, 5 and
            // 10 reach further down. The shift of 1.5 centres the 3 pixel bar on x.
            g.fillRect (x - 1.5f, meter.getY() - 30, 3.0f, k % 5 == 0 ? 14.0f : 9.0f);
        }

        text (g, caption, captionFont, Ink::creamDim, { meter.getX(), meter.getBottom() + 26, meter.getWidth(), 44 }, juce::Justification::left);
    }

    for (auto b : { layout.tunerButton, layout.cabOnButton, layout.menuButton })
    {
        g.setColour (Ink::well);
        g.fillRoundedRectangle (b, 26);
        g.setColour (Ink::wellEdge);
        // The outline is 2 wide and straddles its path, so shrinking by 1 puts its outer edge on
        // the edge of the well.
        g.drawRoundedRectangle (b.reduced (1), 26, 2);
    }
}

// ---------------------------------------------------------------------------------------------
// Small controls.

void paintBurger (juce::Graphics& g, int w, int h, juce::Colour colour)
{
    // All measures are fractions of the picture. At height 100 the bars are 11 high and start at
    // 26, 47 and 68, with gaps of 10.
    const float barH = (float) h * 0.11f, barW = (float) w * 0.62f, x = ((float) w - barW) / 2;
    g.setColour (colour);
    for (int i = 0; i < 3; ++i)
        g.fillRoundedRectangle (x, (float) h * (0.26f + 0.21f * (float) i), barW, barH, barH / 2);
}

void paintTunerIcon (juce::Graphics& g, int w, int h, juce::Colour colour)
{
    // The pivot sits below the middle because the dial extends only upwards and sideways from it.
    const juce::Point<float> c ((float) w / 2.0f, (float) h * 0.62f);
    const float r = (float) w * 0.4f;
    juce::Path arc;
    // The arc spans 72 degrees either side of straight up; the needle below leans about 22 degrees
    // to the right.
    arc.addCentredArc (c.x, c.y, r, r, 0.0f, -0.4f * pi, 0.4f * pi, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType ((float) w * 0.07f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    radialLine (g, c, 0.0f, r * 0.95f, 0.12f * pi, (float) w * 0.07f, colour);
    circle (g, c, (float) w * 0.07f, colour);
}

void paintCabIcon (juce::Graphics& g, int w, int h, bool on, bool hover, const ArtworkFonts& fonts)
{
    // The 4 pixel margin is fixed, but the lettering follows the height.
    const juce::Rectangle<float> r (4, 4, (float) w - 8.0f, (float) h - 8.0f);
    const auto accent = hover ? Ink::cream : Ink::cream.withMultipliedBrightness (0.85f);

    if (on)
    {
        g.setColour (accent);
        g.fillRoundedRectangle (r, 12);
        text (g, "CAB", fontOf (fonts.bold, (float) h * 0.36f, 0.05f), Ink::well, r);
    }
    else
    {
        g.setColour (hover ? Ink::creamDim : Ink::creamFaint);
        // Shrinking by 2 under a stroke of 4 puts the outline's outer edge on r, so the button has
        // the same outer size switched on or off.
        g.drawRoundedRectangle (r.reduced (2), 12, 4);
        text (g, "CAB", fontOf (fonts.bold, (float) h * 0.36f, 0.05f), hover ? Ink::creamDim : Ink::creamFaint, r);
    }
}

void paintFaderHandle (juce::Graphics& g, int w, int h, bool hover)
{
    // The radii follow the width alone. The largest, 0.47, leaves 3 percent clear at each side, so
    // the round shadow is not clipped in a square picture.
    const juce::Point<float> c ((float) w / 2.0f, (float) h / 2.0f);
    circle (g, c, (float) w * 0.47f, juce::Colours::black.withAlpha (0.6f));
    circle (g, c, (float) w * 0.42f, hover ? Ink::metalLight : Ink::metal);
    circle (g, c, (float) w * 0.14f, hover ? Ink::cream : Ink::metalDark);
}

void paintLogo (juce::Graphics& g, int w, int h, const ArtworkFonts& fonts)
{
    // The y coordinate is taken from the width on purpose: the emblem fills a square at the top
    // and the name goes below it. With w = 500 the ring ends at 467, so the name at 0.86 h stays
    // clear of it from a height of about 543.
    const juce::Point<float> c ((float) w / 2.0f, (float) w / 2.0f);
    const float r = (float) w * 0.42f;
    ring (g, c, r, 14.0f, Ink::cream);
    strokeOpen (g, { { c.x - r * 0.5f, c.y - r * 0.45f }, { c.x, c.y + r * 0.5f }, { c.x + r * 0.5f, c.y - r * 0.45f } }, 26.0f, Ink::cream);
    text (g, "VEXA", fontOf (fonts.bold, (float) h * 0.09f, 0.4f), Ink::cream, { 0.0f, (float) h * 0.86f, (float) w, (float) h * 0.12f });
}

void paintAppIcon (juce::Graphics& g, int size)
{
    // Everything is a fraction of the size, so icons of different sizes show the same drawing. The
    // backdrop fills the corners because icons have no alpha channel.
    const float s = (float) size;
    g.fillAll (Ink::backdrop);
    g.setColour (Ink::face);
    g.fillRoundedRectangle (s * 0.06f, s * 0.06f, s * 0.88f, s * 0.88f, s * 0.16f);
    const juce::Point<float> c (s / 2, s / 2);
    ring (g, c, s * 0.3f, s * 0.035f, Ink::cream);
    strokeOpen (g, { { c.x - s * 0.15f, c.y - s * 0.13f }, { c.x, c.y + s * 0.15f }, { c.x + s * 0.15f, c.y - s * 0.13f } }, s * 0.06f, Ink::cream);
}

void paintMainMenuIcon (juce::Graphics& g, int w, int h)
{
    // Four tiles: the maker's other products.
    const float cell = (float) w * 0.4f, gap = (float) w * 0.12f, x0 = ((float) w - 2 * cell - gap) / 2, y0 = ((float) h - 2 * cell - gap) / 2;
    g.setColour (juce::Colour (0xffe6e6e6));
    // i % 2 is the column and i / 2 the row, so tile 2 is the left one of the lower row. With w =
    // 100 the cells are 40, the gap 12 and the left margin 4.
    for (int i = 0; i < 4; ++i)
        g.fillRoundedRectangle (x0 + (float) (i % 2) * (cell + gap), y0 + (float) (i / 2) * (cell + gap), cell, cell, cell * 0.22f);
}

// ---------------------------------------------------------------------------------------------
// Tuner.

void paintNote (juce::Graphics& g, int w, int h, const juce::String& name, const ArtworkFonts& fonts)
{
    // The note is read from the picture's name: the first character is the letter, and the ending
    // "sharp" adds the sign.
    const bool sharp = name.endsWith ("sharp");
    const auto letter = name.substring (0, 1);
    // The window puts this picture's 0.3 width mark on its centre line.
    text (g, letter, fontOf (fonts.bold, (float) h * 0.95f), Ink::cream, { (float) w * 0.3f - 50.0f, 0.0f, 100.0f, (float) h });
    // The sign is placed to the right of the letter without moving it, so a note and its sharp
    // keep the letter in the same spot.
    if (sharp)
        text (g, "#", fontOf (fonts.bold, (float) h * 0.5f), Ink::cream, { (float) w * 0.3f + 42.0f, 2.0f, 50.0f, (float) h * 0.5f });
}

// Colour by distance from the centre LED, the same on both sides: 0 is green, 2 halfway to amber,
// 4 amber, 7 halfway to red and 10 red. Both blends meet in pure amber at 4, so there is no jump.
juce::Colour ledHue (int position)
{
    const auto d = std::abs (position);
    if (d == 0)
        return Ink::ledGreen;
    if (d <= 4)
        return Ink::ledGreen.interpolatedWith (Ink::ledAmber, (float) d / 4.0f);
    return Ink::ledAmber.interpolatedWith (Ink::ledRed, (float) (d - 4) / 6.0f);
}

void paintLedStrip (juce::Graphics& g, int w, int h, int position)
{
    // The strip holds four frames, one below the other. The division drops a remainder, so a
    // height that is not a multiple of 4 leaves its last rows clear.
    const int frameH = h / 4;
    const auto hue = ledHue (position);
    // From the unlit frame at the top to the fully lit one at the bottom. The first value is above
    // zero, so an unlit LED still shows a trace of its hue.
    const float brightness[] = { 0.16f, 0.45f, 0.72f, 1.0f };

    for (int k = 0; k < 4; ++k)
    {
        // Each frame is drawn on its own and copied into place, so all four share one outline
        // to the last bit of coverage.
        juce::Image frameImage (juce::Image::ARGB, w, frameH, true, juce::SoftwareImageType());
        {
            juce::Graphics fg (frameImage);
            const juce::Rectangle<float> frame (0.0f, 0.0f, (float) w, (float) frameH);
            // The LED fills the middle 60 percent of the frame each way: 60 x 30 in a frame of 100
            // x 50. The border leaves room for the dark surround, which reaches 3 pixels further.
            const auto body = frame.reduced ((float) w * 0.2f, (float) frameH * 0.2f);
            const auto lit = juce::Colour (0xff101010).interpolatedWith (hue, brightness[k]);

            fg.setColour (juce::Colours::black.withAlpha (0.7f));
            fg.fillRoundedRectangle (body.expanded (3), body.getHeight() * 0.3f);
            fg.setColour (lit);
            fg.fillRoundedRectangle (body, body.getHeight() * 0.25f);
            fg.setColour (juce::Colours::white.withAlpha (0.08f + 0.2f * brightness[k]));
            // The glint keeps the top edge that reduced gives it, 30 percent down the body, and
            // withHeight then thins it to 12 percent of the body's height.
            fg.fillRoundedRectangle (body.reduced (body.getWidth() * 0.18f, body.getHeight() * 0.3f).withHeight (body.getHeight() * 0.12f), 2.0f);
        }
        g.drawImageAt (frameImage, 0, k * frameH);
    }
}

void paintTunerBackground (juce::Graphics& g, int w, int h, const ArtworkFonts& fonts)
{
    g.fillAll (Ink::backdrop);
    const juce::Rectangle<float> panel (6, 6, (float) w - 12.0f, (float) h - 12.0f);
    g.setColour (Ink::face);
    g.fillRoundedRectangle (panel, 30);
    g.setColour (Ink::cream.withAlpha (0.22f));
    g.drawRoundedRectangle (panel.reduced (16), 20, 2);

    // The window's LED area inside this band, at the window's reference size (about 2326 x 702).
    const float windowW = (float) w, windowH = 702.0f;
    // Margins are taken off both sides, hence 0.022 and 0.074 as twice 0.011 and 0.037. The
    // vertical ones come from the window's height, not from h, because this picture is only a band
    // of the window. If the proportions drift from the window's, the ticks no longer sit under the
    // LEDs.
    const juce::Rectangle<float> leds (0.011f * windowW, 0.037f * windowH, windowW - 0.022f * windowW, (float) h - 0.074f * windowH);
    auto ledRect = [&leds] (int i)
    { return TunerLedLayout::led (leds, i); };

    // A scale under the arc: a tick below every LED, longer at the ends and the centre.
    juce::Path arc;
    for (int i = 0; i <= 20; ++i)
    {
        // Index 0 is the leftmost of 21 LEDs, 10 the centre and 20 the rightmost. Each foot lies
        // 22 below its LED and serves both as the top of a tick and as a point of the arc.
        const auto r = ledRect (i);
        const juce::Point<float> foot (r.getCentreX(), r.getBottom() + 22.0f);
        if (i == 0)
            arc.startNewSubPath (foot);
        else
            arc.lineTo (foot);

        const bool major = i == 0 || i == 10 || i == 20;
        g.setColour (major ? Ink::creamDim : Ink::creamFaint);
        g.fillRect (foot.x - 1.5f, foot.y, 3.0f, major ? 22.0f : 12.0f);
    }
    g.setColour (Ink::creamFaint);
    g.strokePath (arc, juce::PathStrokeType (2.0f));

    const auto mark = fontOf (fonts.bold, 64);
    const auto flat = ledRect (0), sharp = ledRect (20);
    // A plain letter b serves as the flat sign at the left end, and # as the sharp sign at the
    // right. Each box ends 30 above its LED.
    text (g, "b", mark, Ink::creamDim, { flat.getCentreX() - 60, flat.getY() - 110, 120, 80 });
    text (g, "#", mark, Ink::creamDim, { sharp.getCentreX() - 60, sharp.getY() - 110, 120, 80 });
    text (g, "TUNER", fontOf (fonts.light, 34, 0.4f), Ink::creamDim, { (float) w / 2.0f - 200, 40, 400, 50 });
}

void paintMuteButton (juce::Graphics& g, int w, int h, const ArtworkFonts& fonts)
{
    // Two states share the picture: off in the upper half, on in the lower. At h = 154 each half
    // is 77 high, its shape 65 and its font about 29.
    const float half = (float) h / 2.0f;
    const auto font = fontOf (fonts.bold, half * 0.38f, 0.2f);

    const auto off = juce::Rectangle<float> (0, 0, (float) w, half).reduced (6);
    g.setColour (Ink::creamFaint);
    g.drawRoundedRectangle (off, off.getHeight() / 2, 4);
    text (g, "MUTE", font, Ink::creamDim, off);

    const auto on = juce::Rectangle<float> (0, half, (float) w, half).reduced (6);
    g.setColour (Ink::markRed);
    g.fillRoundedRectangle (on, on.getHeight() / 2);
    text (g, "MUTE", font, juce::Colours::white, on);
}

// Here the state "down" means pressed, not the direction, which comes from up. Any state other
// than "down" and "hover" gets the idle colour.
void paintFineTune (juce::Graphics& g, int w, int h, bool up, const juce::String& state)
{
    const auto colour = state == "down" ? Ink::cream : (state == "hover" ? Ink::creamDim.brighter (0.3f) : Ink::creamDim);
    const float x0 = (float) w * 0.2f, x1 = (float) w * 0.8f, yTop = (float) h * 0.3f, yBottom = (float) h * 0.7f;
    if (up)
        fillPolygon (g, { { x0, yBottom }, { x1, yBottom }, { (float) w / 2.0f, yTop } }, colour);
    else
        fillPolygon (g, { { x0, yTop }, { x1, yTop }, { (float) w / 2.0f, yBottom } }, colour);
}
} // namespace

// A font that cannot be read leaves its pointer null; the caller has to look at the result before
// drawing with it.
ArtworkFonts ArtworkFonts::loadFrom (const juce::File& folder)
{
    ArtworkFonts f;
    f.bold = loadTypeface (folder.getChildFile ("Montserrat_Bold.ttf"));
    f.medium = loadTypeface (folder.getChildFile ("Montserrat_Medium.ttf"));
    f.regular = loadTypeface (folder.getChildFile ("Montserrat_Regular.ttf"));
    f.light = loadTypeface (folder.getChildFile ("Montserrat_Light.ttf"));
    f.digital = loadTypeface (folder.getChildFile ("tuner_digital_font.ttf"));
    return f;
}

// The names listed are those whose painters begin by filling the whole picture. An opaque picture
// that did not would show the black of the cleared image wherever nothing is drawn.
bool assetHasAlpha (const AssetSpec& spec)
{
    const auto base = spec.baseName();
    return ! (base == "background" || base == "tuner_bg" || base == "PowerSwitchDown2_8bit" || base.startsWith ("Icon_"));
}

// The first test that matches decides, and the names are case sensitive. Some tests compare the
// whole name and others only its start, so a new name must not begin with a prefix tested earlier.
// A name that matches nothing is drawn as a note.
void paintAsset (const AssetSpec& spec, juce::Graphics& g, const ArtworkFonts& fonts)
{
    const auto base = spec.baseName();
    const int w = spec.width, h = spec.height;

    if (base.startsWith ("DialWithRef"))
        return paintKnobFrame (g, w, h, base.fromFirstOccurrenceOf ("DialWithRef", false, false).getIntValue());

    if (base.startsWith ("Lamp_"))
        return paintLampFrame (g, w, h, base.fromFirstOccurrenceOf ("Lamp_", false, false).getIntValue());

    if (base.startsWith ("Led_"))
    {
        const auto tag = base.fromFirstOccurrenceOf ("Led_", false, false).upToFirstOccurrenceOf ("_", false, false);
        // A leading n stands for minus, since the tag between the underscores is part of a file
        // name: "n3" gives -3 and "3" gives 3.
        const auto position = tag.startsWith ("n") ? -tag.substring (1).getIntValue() : tag.getIntValue();
        return paintLedStrip (g, w, h, position);
    }

    if (base == "background")
        return paintEditorScene (g, fonts, false);

    if (base == "PowerSwitchDown2_8bit")
    {
        // The same scene in the bypassed pose, cut to the switch's rectangle so that, stretched
        // over it, it matches the background everywhere but on the switch.
        const auto r = EditorLayout::reference().bypassButton;
        // First moves the button's corner to the origin, then scales its size to the picture's.
        // With a button of 400 x 400 at (300, 900) and a picture of 200 x 200, scene point (500,
        // 1100) goes to (200, 200) and then to (100, 100).
        g.addTransform (juce::AffineTransform::translation (-r.getX(), -r.getY())
                            .scaled ((float) w / r.getWidth(), (float) h / r.getHeight()));
        return paintEditorScene (g, fonts, true);
    }

    if (base == "SettingsOff")
        return paintBurger (g, w, h, Ink::creamDim);
    if (base == "SettingsHover")
        return paintBurger (g, w, h, Ink::cream);
    if (base == "TunerIcon")
        return paintTunerIcon (g, w, h, Ink::creamDim);
    if (base == "TunerIcon_hover")
        return paintTunerIcon (g, w, h, Ink::cream.withMultipliedBrightness (0.9f));
    if (base == "TunerIcon_down")
        return paintTunerIcon (g, w, h, Ink::cream);
    // Both state and hover come from the name: without "off" in it the button is drawn as on.
    if (base.startsWith ("CAB"))
        return paintCabIcon (g, w, h, ! base.contains ("off"), base.contains ("hover"), fonts);
    if (base == "FaderHandle")
        return paintFaderHandle (g, w, h, false);
    if (base == "FaderHandle_hover")
        return paintFaderHandle (g, w, h, true);
    if (base == "Settings_Logo")
        return paintLogo (g, w, h, fonts);
    if (base.startsWith ("Icon_"))
        return paintAppIcon (g, w);
    if (base == "MainMenu_Icon")
        return paintMainMenuIcon (g, w, h);
    if (base == "tuner_bg")
        return paintTunerBackground (g, w, h, fonts);
    if (base == "Mute_button_198x77px")
        return paintMuteButton (g, w, h, fonts);
    // Direction is looked for as "_up_" and the state is what follows the last underscore, so a
    // name ending in "_up_down" is the up arrow while pressed.
    if (base.startsWith ("finetune_"))
        return paintFineTune (g, w, h, base.contains ("_up_"), base.fromLastOccurrenceOf ("_", false, false));

    if (base == "Arrow_red_56x64")
        return fillPolygon (g, { { 4.0f, 6.0f }, { (float) w - 4.0f, 6.0f }, { (float) w / 2.0f, (float) h - 6.0f } }, Ink::markRed);

    if (base == "Delete_button_51x51")
    {
        const juce::Point<float> c ((float) w / 2.0f, (float) h / 2.0f);
        circle (g, c, (float) w * 0.46f, Ink::faceEdge);
        // The cross has fixed arms of 10 pixels each way, while the disc follows the width; at 51
        // pixels the disc's radius is about 23, which holds the cross.
        strokeOpen (g, { { c.x - 10, c.y - 10 }, { c.x + 10, c.y + 10 } }, 4.0f, Ink::cream);
        strokeOpen (g, { { c.x + 10, c.y - 10 }, { c.x - 10, c.y + 10 } }, 4.0f, Ink::cream);
        return;
    }

    if (base == "Dropdown_arrow_24x18")
        return strokeOpen (g, { { (float) w * 0.2f, (float) h * 0.3f }, { (float) w * 0.5f, (float) h * 0.7f }, { (float) w * 0.8f, (float) h * 0.3f } }, 5.0f, Ink::cream);

    // Two separate chevrons, the upper pointing up and the lower down, with a fifth of the height
    // between their open ends.
    if (base == "Updown_arrow_24x18")
    {
        strokeOpen (g, { { (float) w * 0.2f, (float) h * 0.4f }, { (float) w * 0.5f, (float) h * 0.2f }, { (float) w * 0.8f, (float) h * 0.4f } }, 3.0f, Ink::cream);
        strokeOpen (g, { { (float) w * 0.2f, (float) h * 0.6f }, { (float) w * 0.5f, (float) h * 0.8f }, { (float) w * 0.8f, (float) h * 0.6f } }, 3.0f, Ink::cream);
        return;
    }

    // The twelve note names.
    paintNote (g, w, h, base, fonts);
}
