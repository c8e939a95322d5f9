/*
 * Checks the resources that the UI shares through juce::SharedResourcePointer: a colour palette, a
 * font set and a table of control texts. The lifetime tests read reference counts, so they only
 * hold when nothing else in the process keeps the same resource alive. The content tests compare
 * colours, font properties and wording with literals written here, so a deliberate change to a
 * resource has to be repeated in this code. Where properties are not enough, text is measured, or
 * drawn into an off-screen image whose covered pixels are counted.
 */
#include <gtest/gtest.h>

#include "KorvelUiTexts.h"
#include "VelariColourPalette.h"
#include "VelariFontSet.h"
#include "VelariLibraryComponent.h"

namespace
{
/** Counts glyph-covered pixels, so font effects can be seen in a drawing. */
juce::Image drawText (const juce::Font& font, const juce::String& text, int w = 400, int h = 60)
{
    // The image starts fully transparent, so any alpha found later comes from the text or its
    // underline.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    // Centring is vertical too: a font of height 30 in the default 60 rows starts at row 15, which
    // the underline test relies on to find the baseline.
    g.drawText (text, 0, 0, w, h, juce::Justification::centredLeft, false);
    return image;
}

// Rows run from fromRow up to but not including toRow. Only pixels more than about half covered
// count, so faint antialiased edges are ignored.
int inkInRows (const juce::Image& image, int fromRow, int toRow)
{
    int ink = 0;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ink += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    return ink;
}
} // namespace

// Two pointers must give one object with a count of 2. Once the inner scope has released both, a
// new pointer must start again at 1, which it could not do if a holder had survived.
TEST (SharedResources, PaletteIsSharedAndRebuiltAfterTheLastHolder)
{
    const VelariColourPalette* first = nullptr;
    {
        juce::SharedResourcePointer<VelariColourPalette> a;
        juce::SharedResourcePointer<VelariColourPalette> b;
        EXPECT_EQ (&a.get(), &b.get());
        EXPECT_EQ (a.getReferenceCount(), 2);
        first = &a.get();
    }

    juce::SharedResourcePointer<VelariColourPalette> again;
    EXPECT_EQ (again.getReferenceCount(), 1);
    (void) first; // the address may be reused; the count shows it is a new object

    // Spot checks of index and ARGB value. Controls pick colours by number, so inserting or
    // reordering entries would silently recolour them; samples spread over the table catch such a
    // shift.
    const std::pair<int, juce::uint32> samples[] = {
        { 0, 0xff121212 },
        { 1, 0xff171717 },
        { 9, 0xffff6347 },
        { 13, 0xffe43131 },
        { 28, 0xffcccccc },
        { 52, 0xff252424 },
        { 62, 0xffc8c8c8 },
        { 64, 0xff969696 },
        { 66, 0xfff80d1b },
        { 68, 0xffaaaaaa },
    };
    for (auto& [index, argb] : samples)
        EXPECT_EQ ((*again)[index].getARGB(), argb) << index;

    // With 69 entries the last valid index is 68, which is also the last sample above.
    EXPECT_EQ (again->colours.size(), 69u);
    EXPECT_EQ ((*again)[9], juce::Colours::tomato);
}

// The fixture has no state of its own; it only lets the typed test run once for each type in
// SharedTypes. A new shared resource gets the same lifetime check by being added to that list.
template <typename Shared>
class SharedLifetime : public ::testing::Test
{
};
using SharedTypes = ::testing::Types<VelariColourPalette, VelariFontSet, KorvelUiTexts>;
TYPED_TEST_SUITE (SharedLifetime, SharedTypes);

// The inner scope shows that releasing one of two holders leaves the object in place with a count
// of 1; the outer scope then lets the last holder go.
TYPED_TEST (SharedLifetime, ExistsWhileHeldAndIsBuiltAgainAfterwards)
{
    {
        juce::SharedResourcePointer<TypeParam> first;
        {
            juce::SharedResourcePointer<TypeParam> second;
            EXPECT_EQ (&first.get(), &second.get());
            EXPECT_EQ (first.getReferenceCount(), 2);
        }
        EXPECT_EQ (first.getReferenceCount(), 1);
    }

    juce::SharedResourcePointer<TypeParam> again; // a new object: the last holder was gone
    EXPECT_EQ (again.getReferenceCount(), 1);
}

// Building a resource must not depend on anything left over from an earlier instance. One text and
// one font description stand in for the contents, and they are copied into a string because both
// objects may be destroyed when the scope ends.
TEST (SharedResources, RebuiltObjectsHaveTheSameContents)
{
    juce::String before, after;
    {
        juce::SharedResourcePointer<KorvelUiTexts> t;
        juce::SharedResourcePointer<VelariFontSet> f;
        before = t->cabOn.helpText + f->boldSpaced40.toString();
    }
    // These are the first holders since the scope closed, so the objects are constructed a second
    // time here.
    juce::SharedResourcePointer<KorvelUiTexts> t;
    juce::SharedResourcePointer<VelariFontSet> f;
    after = t->cabOn.helpText + f->boldSpaced40.toString();
    EXPECT_EQ (before, after);
}

// The outer pointers keep both resources alive past the component, so its share can be read from
// the counts: 1 before, 2 while it exists, and 1 again once its destructor has released them.
TEST (SharedResources, LibraryComponentHoldsFontsThenPalette)
{
    juce::SharedResourcePointer<VelariFontSet> fonts;
    juce::SharedResourcePointer<VelariColourPalette> palette;
    {
        VelariLibraryComponent component;
        EXPECT_EQ (&component.fontSet.get(), &fonts.get());
        EXPECT_EQ (&component.palette.get(), &palette.get());
        EXPECT_EQ (fonts.getReferenceCount(), 2);
        EXPECT_EQ (palette.getReferenceCount(), 2);
    }
    EXPECT_EQ (fonts.getReferenceCount(), 1);
    EXPECT_EQ (palette.getReferenceCount(), 1);
}

// Each row gives the expected style, extra kerning and underline of one member. Kerning is a
// fraction of the font height, so 0.4 adds 16 pixels per glyph at height 40.
TEST (SharedResources, FontsUseTheirOwnTypefaces)
{
    juce::SharedResourcePointer<VelariFontSet> f;

    const std::tuple<const char*, const juce::Font*, const char*, float, bool> table[] = {
        { "bold", &f->bold, "Bold", 0.0f, false },
        { "medium", &f->medium, "Medium", 0.0f, false },
        { "regular", &f->regular, "Regular", 0.0f, false },
        { "light", &f->light, "Light", 0.0f, false },
        { "lightUnderlined", &f->lightUnderlined, "Light", 0.0f, true },
        { "boldSpaced40", &f->boldSpaced40, "Bold", 0.4f, false },
        { "regularSpaced40", &f->regularSpaced40, "Regular", 0.4f, false },
        { "lightSpaced40", &f->lightSpaced40, "Light", 0.4f, false },
        { "boldSpaced10", &f->boldSpaced10, "Bold", 0.1f, false },
        { "regularSpaced10", &f->regularSpaced10, "Regular", 0.1f, false },
        { "lightSpaced10", &f->lightSpaced10, "Light", 0.1f, false },
        { "boldSpaced5", &f->boldSpaced5, "Bold", 0.05f, false },
        { "regularSpaced5", &f->regularSpaced5, "Regular", 0.05f, false },
        { "lightSpaced5", &f->lightSpaced5, "Light", 0.05f, false },
    };

    // A set keeps equal pointers once, so two members sharing a typeface would make the final size
    // too small. The raw pointers stay valid because the font set is held for the whole test.
    std::set<const juce::Typeface*> faces;
    for (auto& [name, font, style, kerning, underlined] : table)
    {
        EXPECT_EQ (font->getTypefaceName(), "Montserrat") << name;
        EXPECT_EQ (font->getTypefaceStyle(), juce::String (style)) << name;
        EXPECT_FLOAT_EQ (font->getExtraKerningFactor(), kerning) << name;
        EXPECT_EQ (font->isUnderlined(), underlined) << name;
        faces.insert (font->getTypefacePtr().get());
    }

    EXPECT_TRUE (f->tunerDigital.getTypefaceName().startsWith ("DSEG"));
    // The 14 fonts in the table plus this one make the 15 expected below.
    faces.insert (f->tunerDigital.getTypefacePtr().get());
    EXPECT_EQ (faces.size(), 15u); // one typeface object per member
}

// Compares a plain font with its spaced partner at equal height: the width may differ by the
// kerning alone, while ascent and style must match. For the four letters of GAIN at height 40 the
// extra width is 64, 16 and 8 pixels for factors 0.4, 0.1 and 0.05.
TEST (SharedResources, SpacedFontsDifferOnlyInKerning)
{
    juce::SharedResourcePointer<VelariFontSet> f;
    const float height = 40.0f;

    const std::tuple<const juce::Font*, const juce::Font*, float> pairs[] = {
        { &f->bold, &f->boldSpaced40, 0.4f },
        { &f->regular, &f->regularSpaced10, 0.1f },
        { &f->light, &f->lightSpaced5, 0.05f },
    };

    for (auto& [plain, spaced, kerning] : pairs)
    {
        const auto a = plain->withHeight (height);
        const auto b = spaced->withHeight (height);
        const juce::String text ("GAIN");
        // Each glyph is followed by kerning x height of extra space.
        EXPECT_NEAR (b.getStringWidthFloat (text) - a.getStringWidthFloat (text), kerning * height * (float) text.length(), 0.5f) << kerning;
        EXPECT_FLOAT_EQ (a.getAscent(), b.getAscent());
        EXPECT_EQ (a.getTypefaceStyle(), b.getTypefaceStyle());
    }
}

// Draws the same word with and without underline and looks only at the rows below the baseline.
// The letters must have no descenders, or the plain drawing would leave ink there as well.
TEST (SharedResources, UnderlinedLightDrawsALineUnderTheText)
{
    juce::SharedResourcePointer<VelariFontSet> f;
    const auto plain = drawText (f->light.withHeight (30.0f), "oooo");
    const auto underlined = drawText (f->lightUnderlined.withHeight (30.0f), "oooo");

    // Below the baseline of round letters only the underline can leave ink.
    const auto font = f->light.withHeight (30.0f);
    // 15 is the top of the centred text, (60 - 30) / 2, and the ascent leads from there to the
    // baseline. The 2 extra rows skip the slight overshoot of round letters.
    const int belowBaseline = juce::roundToInt (15.0f + font.getAscent()) + 2;
    EXPECT_EQ (inkInRows (plain, belowBaseline, 60), 0);
    EXPECT_GT (inkInRows (underlined, belowBaseline, 60), 20);
}

// Compares character by character, so spelling, capitals and final full stops all count. Any edit
// to a text needs the same edit in its row.
TEST (SharedResources, TextsAreExactlyAsWritten)
{
    juce::SharedResourcePointer<KorvelUiTexts> t;

    const std::tuple<const KorvelUiTextEntry*, const char*, const char*, const char*> rows[] = {
        { &t->close, "Close", "Close Window", "Press to close the current window." },
        { &t->websiteLink, "Open Tarnwick Digital dot com", "Opens Tarnwick Digital dot com website", "Open Tarnwick Digital dot com to see our latest releases." },
        { &t->tunerMute, "Mute", "Mutes audio", "Mutes the audio while tuning the instrument" },
        { &t->tunerPitch, "Tuner Pitch", "Tuner Pitch value", "Set referefence pitch for the tuner." },
        { &t->gateThreshold, "Gate Threshold", "Gate Threshold value", "Set at which point the gate is activated. Left is more relaxed, right is more aggressive." },
        { &t->gateReset, "Gate Reset", "Reset gate to default", "Resets the gate threshold to factory setting." },
        { &t->mono, "Mono", "Mono mode", "Output audio as a mono signal." },
        { &t->stereo, "Stereo", "Stereo mode", "Output audio as a stereo signal. Useful when input is two different DI signals in stereo." },
        { &t->gateOn, "Gate On", "Enable gate", "Switches the input gate on" },
        { &t->gateOff, "Gate off", "Disable gate", "Switches the input gate off" },
        { &t->feedbackMute, "Mute", "Mute output", "Mutes output to prevent feedback loop if I/O is not set up properly." },
        { &t->gateAndSettings, "Gate and Settings", "Adjust gate and general settings", "Set up input gate threshold and adjust other general settings" },
        { &t->seeOurProducts, "See our products", "Check the latest releases from Tarnwick Digital", "Open Tarnwick Digital dot com in a new browser window." },
        { &t->about, "About", "About window", "Genereal plugin information" },
        { &t->inputLevel, "Input Level", "Input Level setting", "Set the level of your input signal." },
        { &t->outputLevel, "Output Level", "Output Level setting", "Set the level of your output signal." },
        { &t->gain, "Gain", "Set the amount of amp gain", "Settgs the amount of amp gain and distortion." },
        { &t->bypass, "Bypass", "Bypass processing", "Bypassess audio processing." },
        { &t->menu, "Menu", "Menu button", "Menu button with various options." },
        { &t->tuner, "Tuner", "Open tuner window", "Opens a floating tuner window." },
        { &t->cabOn, "Toggle Cab On", "Enable or disable the cab emulation", "Enables or disables the built in speaker cab emulation, so you can use your own impulse responses in a separate IR loading plugin." },
    };

    for (auto& [entry, name, description, help] : rows)
    {
        EXPECT_EQ (entry->name, juce::String (name));
        EXPECT_EQ (entry->description, juce::String (description)) << name;
        EXPECT_EQ (entry->helpText, juce::String (help)) << name;
    }

    // The struct must be exactly as large as 21 entries, the number of rows above. Adding a member
    // without extending the table therefore fails here instead of going unchecked.
    EXPECT_EQ (sizeof (KorvelUiTexts), 21 * sizeof (KorvelUiTextEntry));
}

// One applyTo call has to fill all three component properties: name, description and help text.
TEST (SharedResources, ControlReceivesAnEntry)
{
    juce::SharedResourcePointer<KorvelUiTexts> t;
    juce::TextButton close;
    t->close.applyTo (close);
    EXPECT_EQ (close.getName(), "Close");
    EXPECT_EQ (close.getDescription(), "Close Window");
    EXPECT_EQ (close.getHelpText(), "Press to close the current window.");
}
