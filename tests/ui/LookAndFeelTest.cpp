/*
 * Paints widgets through BaseLookAndFeel into off-screen images and compares chosen pixels with
 * palette entries. Some tests call a drawing method directly through render, others paint a whole
 * component through snapshot, which reaches the look by way of the default that the fixture
 * installs. Both helpers first fill the image with the backdrop, so a pixel the look left alone
 * can be told from one it painted. The pixel positions follow from the sizes passed in, so
 * changing a size means working them out again.
 */
#include <gtest/gtest.h>

#include "BaseLookAndFeel.h"

namespace
{
const juce::Colour backdrop (0xff00ff00); // a colour the look never uses

// For drawing methods that take a Graphics and explicit sizes. The backdrop is opaque, so a partly
// covered edge pixel comes out as a mixture with green.
juce::Image render (int w, int h, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (backdrop);
    draw (g);
    return image;
}

// The component needs a size before this call, as the image takes its dimensions from it.
juce::Image snapshot (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (backdrop);
    // The flag ignores the component's own alpha; children are painted as well.
    c.paintEntireComponent (g, true);
    return image;
}

// Compares each channel by itself and leaves alpha out. The default of 2 absorbs rounding in
// blending.
bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected)
{
    const auto actual = image.getPixelAt (x, y);
    if (near (actual, expected))
        return ::testing::AssertionSuccess();
    // Returning this instead of a bool makes a failed expectation print the position and both
    // colours.
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString (true)
                                         << ", expected " << expected.toDisplayString (true);
}

/** Sets the default look for the framework widgets of a test, like the editor does. */
struct LookAndFeel : public ::testing::Test
{
    // The framework keeps only the pointer, and lf stays the fixture's own object.
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lf); }
    // Has to happen before lf is destroyed, or the framework would be left with a dangling
    // default. Null brings back its built-in look.
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    BaseLookAndFeel lf;
    juce::Colour p (int index) const { return (*lf.palette)[index]; }
};
} // namespace

TEST_F (LookAndFeel, WidgetColoursComeFromThePalette)
{
    // Pairs of a framework colour id and the palette index it must resolve to.
    const std::pair<int, int> colours[] = {
        { juce::Label::textColourId, 62 },
        { juce::ListBox::backgroundColourId, 1 },
        { juce::ListBox::outlineColourId, 1 },
        { juce::ListBox::textColourId, 62 },
        { juce::ScrollBar::thumbColourId, 51 },
        { juce::ComboBox::textColourId, 62 },
        { juce::ResizableWindow::backgroundColourId, 0 },
        { juce::PopupMenu::backgroundColourId, 3 },
    };
    for (auto& [id, index] : colours)
        EXPECT_EQ (lf.findColour (id), p (index)) << std::hex << id;

    EXPECT_EQ (lf.getPopupMenuFont().getHeight(), 15.0f);
    EXPECT_EQ (lf.getPopupMenuFont().getTypefaceStyle(), "Regular");

    juce::ComboBox box;
    box.setSize (200, 40);
    EXPECT_FLOAT_EQ (lf.getComboBoxFont (box).getHeight(), 24.0f);
}

TEST_F (LookAndFeel, TickBoxGeometry)
{
    // The four flags that end the calls below are ticked, enabled, highlighted and down. The
    // pressed case is highlighted too, so it also shows that down wins over hover.
    juce::Component owner;
    // 20 x 20 at the origin: box (2, 2, 16, 16), tick (5.6, 10) - (9, 13) - (14.4, 7).
    const auto ticked = render (20, 20, [&] (juce::Graphics& g)
                                { lf.drawTickBox (g, owner, 0, 0, 20, 20, true, true, false, false); });
    const auto empty = render (20, 20, [&] (juce::Graphics& g)
                               { lf.drawTickBox (g, owner, 0, 0, 20, 20, false, true, false, false); });
    const auto hover = render (20, 20, [&] (juce::Graphics& g)
                               { lf.drawTickBox (g, owner, 0, 0, 20, 20, false, true, true, false); });
    const auto down = render (20, 20, [&] (juce::Graphics& g)
                              { lf.drawTickBox (g, owner, 0, 0, 20, 20, false, true, true, true); });

    EXPECT_TRUE (pixelIs (empty, 1, 10, backdrop)); // outside the box
    EXPECT_TRUE (pixelIs (empty, 4, 10, p (47))); // inside it
    EXPECT_TRUE (pixelIs (empty, 10, 10, p (47))); // no tick when off
    EXPECT_TRUE (pixelIs (hover, 10, 10, p (46)));
    EXPECT_TRUE (pixelIs (down, 10, 10, p (45)));
    EXPECT_TRUE (pixelIs (ticked, 9, 12, p (62))); // on the tick's corner
    // The long stroke runs from (9, 13) to (14.4, 7). At x = 12.5 it is at y = 13 - 3.5 x 6 / 5.4
    // = 9.1, within this pixel.
    EXPECT_TRUE (pixelIs (ticked, 12, 9, p (62))); // on its long stroke
    EXPECT_TRUE (pixelIs (ticked, 15, 15, p (47))); // box again, away from the tick
    EXPECT_TRUE (pixelIs (empty, 18, 18, backdrop)); // the box's corner is rounded off
}

TEST_F (LookAndFeel, LevelMeterSegments)
{
    // 140 x 20: p = 1, corner 3, segment 19.714, dividers 2.24 wide at 1 + k x 19.714.
    const auto white = p (54), track = p (53), divider = p (0), red = p (13);

    // Seven segments fill the 138 pixels inside the padding. A level of 0.3 is 2.1 of them, so x =
    // 10 and 37 are lit while x = 45, in the third, shows the track.
    const auto low = render (140, 20, [&] (juce::Graphics& g)
                             { lf.drawLevelMeter (g, 140, 20, 0.3f); });
    EXPECT_TRUE (pixelIs (low, 10, 10, white));
    EXPECT_TRUE (pixelIs (low, 37, 10, white)); // inside the second segment
    EXPECT_TRUE (pixelIs (low, 38, 2, white)); // square right corner of a short bar
    EXPECT_TRUE (pixelIs (low, 45, 10, track)); // the third segment is empty
    // The first divider is at 1 + 19.714 = 20.7.
    EXPECT_TRUE (pixelIs (low, 20, 10, divider));

    const auto full = render (140, 20, [&] (juce::Graphics& g)
                              { lf.drawLevelMeter (g, 140, 20, 0.95f); });
    // This pixel is in the seventh segment, from 119.3 to 139, which stays white as long as the
    // level is below full scale.
    EXPECT_TRUE (pixelIs (full, 130, 10, white));
    EXPECT_FALSE (pixelIs (full, 138, 1, white)); // rounded right corner of a full bar

    // Above 1.0 the seventh segment turns red, while x = 110 in the sixth remains white and the
    // divider between them is still visible.
    const auto clip = render (140, 20, [&] (juce::Graphics& g)
                              { lf.drawLevelMeter (g, 140, 20, 1.2f); });
    EXPECT_TRUE (pixelIs (clip, 110, 10, white));
    EXPECT_TRUE (pixelIs (clip, 130, 10, red));
    EXPECT_TRUE (pixelIs (clip, (int) (1 + 6 * 19.714f), 10, divider));

    const auto silent = render (140, 20, [&] (juce::Graphics& g)
                                { lf.drawLevelMeter (g, 140, 20, 0.0f); });
    EXPECT_TRUE (pixelIs (silent, 10, 10, track));
    EXPECT_TRUE (pixelIs (silent, 0, 10, backdrop)); // the padding stays clear
}

TEST_F (LookAndFeel, ButtonShowsItsNameAndSinksWhenPressed)
{
    // The arguments are the component name and the tooltip. The button text is then set to
    // something else, so that the test can tell which of the two is drawn.
    juce::TextButton button ("OK", "tooltip");
    button.setButtonText ("a different text");
    button.setSize (100, 40);

    const auto up = snapshot (button);
    EXPECT_TRUE (pixelIs (up, 2, 3, p (26))); // body
    EXPECT_TRUE (pixelIs (up, 50, 39, juce::Colours::black)); // the strip shows under the body
    EXPECT_TRUE (pixelIs (up, 50, 1, p (26)));

    button.setState (juce::Button::buttonDown);
    const auto pressed = snapshot (button);
    EXPECT_TRUE (pixelIs (pressed, 50, 1, backdrop)); // the body moved down by 0.05 h = 2
    EXPECT_TRUE (pixelIs (pressed, 2, 5, p (25)));
    EXPECT_TRUE (pixelIs (pressed, 50, 39, p (25))); // and covers the strip

    // The caption is the component name, in the body, shifted with it.
    auto captionRows = [] (const juce::Image& image)
    {
        // Finds the first row with caption ink, or -1 if there is none. Columns 20 to 79 leave out
        // the button's ends, and the wide tolerance accepts softened glyph edges.
        int top = -1;
        for (int y = 0; y < image.getHeight() && top < 0; ++y)
            for (int x = 20; x < 80; ++x)
                if (near (image.getPixelAt (x, y), juce::Colour (0xffcccccc), 40))
                {
                    top = y;
                    break;
                }
        return top;
    };
    const auto topUp = captionRows (up), topDown = captionRows (pressed);
    ASSERT_GE (topUp, 0);
    // The caption has to move by the same 0.05 x 40 = 2 pixels as the body.
    EXPECT_EQ (topDown - topUp, 2);

    button.setName ("A much longer caption");
    // Back to the normal state, so that only the new name can change the pixel; in the pressed
    // state the body's colour would differ as well.
    button.setState (juce::Button::buttonNormal);
    EXPECT_NE (snapshot (button).getPixelAt (12, 20), up.getPixelAt (12, 20)); // the name is what is drawn
}

TEST_F (LookAndFeel, ToggleLooksTheSameOnAndOffAndGreysWhenDisabled)
{
    // The toggle gets a parent because the last check disables it through that parent and not
    // directly.
    juce::Component parent;
    juce::ToggleButton toggle ("Mute");
    parent.setSize (120, 40);
    parent.addAndMakeVisible (toggle);
    toggle.setBounds (0, 0, 120, 40);

    const auto off = snapshot (toggle);
    toggle.setToggleState (true, juce::dontSendNotification);
    const auto on = snapshot (toggle);

    bool identical = true;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            identical = identical && off.getPixelAt (x, y) == on.getPixelAt (x, y);
    EXPECT_TRUE (identical);

    auto brightestInk = [] (const juce::Image& image)
    {
        juce::Colour best;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // The backdrop has full green and no red or blue, so this test for grey keeps it
                // from being taken for ink.
                const bool grey = std::abs (c.getRed() - c.getGreen()) < 8 && std::abs (c.getGreen() - c.getBlue()) < 8;
                if (grey && c.getBrightness() > best.getBrightness())
                    best = c;
            }
        return best;
    };

    // Thin strokes may not reach the full text colour, hence a tolerance of 6.
    EXPECT_TRUE (near (brightestInk (on), p (62), 6));
    parent.setEnabled (false); // a disabled parent disables the caption
    EXPECT_TRUE (near (brightestInk (snapshot (toggle)), p (64), 6));
}

TEST_F (LookAndFeel, TextEditorBackgroundExceptForThePitchField)
{
    juce::TextEditor editor ("anything");
    editor.setSize (100, 30);
    const auto normal = render (100, 30, [&] (juce::Graphics& g)
                                { lf.fillTextEditorBackground (g, 100, 30, editor); });
    EXPECT_TRUE (pixelIs (normal, 50, 15, juce::Colours::black));
    EXPECT_FALSE (pixelIs (normal, 0, 0, juce::Colours::black)); // rounded corner

    // The editor and the size stay as they were; the name alone decides that no background is
    // drawn.
    editor.setName ("pitchValueEditor");
    const auto pitch = render (100, 30, [&] (juce::Graphics& g)
                               { lf.fillTextEditorBackground (g, 100, 30, editor); });
    EXPECT_TRUE (pixelIs (pitch, 50, 15, backdrop));
}

TEST_F (LookAndFeel, PopupItemsAndCategoryChevron)
{
    const juce::Rectangle<int> area (0, 0, 200, 40);
    // Chevron: g = 12, l = 7.2, left = 200 - 7.2 - 5.76, from (187.04, 14) to (194.24, 20) to (187.04, 26).
    auto item = [&] (const juce::String& text, bool highlighted)
    {
        // The flags after the area are separator, active, highlighted, ticked and submenu. Submenu
        // is false throughout, so a chevron can only result from the item's text.
        return render (200, 40, [&] (juce::Graphics& g)
                       { lf.drawPopupMenuItem (g, area, false, true, highlighted, false, false, text, {}, nullptr, nullptr); });
    };

    const auto plain = item ("Speakers", false);
    EXPECT_TRUE (pixelIs (plain, 3, 3, p (3)));
    EXPECT_TRUE (pixelIs (item ("Speakers", true), 3, 3, p (2)));

    // The chevron's point is at (194.24, 20), so one pixel there decides.
    auto hasChevron = [] (const juce::Image& image)
    { return image.getPixelAt (194, 20).getBrightness() > 0.35f; };
    EXPECT_FALSE (hasChevron (plain));
    EXPECT_TRUE (hasChevron (item ("Outputs_category", false)));
    EXPECT_TRUE (hasChevron (item ("category", false)));
    // The match is case-sensitive: "category" gets a chevron and "Category" does not.
    EXPECT_FALSE (hasChevron (item ("Category", false)));

    // Only the part before the first underscore is shown.
    auto sameImage = [] (const juce::Image& a, const juce::Image& b)
    {
        // Stops at column 180, before the chevron's left end at 187, so only the caption and its
        // background are compared.
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < 180; ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE (sameImage (item ("Out_category", false), item ("Out_category_more", false)));
    // Shows that the comparison does notice a different caption, without which the check above
    // would mean little.
    EXPECT_FALSE (sameImage (item ("Out_category", false), item ("Outs_category", false)));
}

TEST_F (LookAndFeel, ComboBoxClosedIsDarkWithADownwardChevron)
{
    juce::ComboBox box;
    box.setSize (200, 40);
    // The button rectangle is passed as zeros, so the chevron's place has to come from the box's
    // width and height.
    const auto image = render (200, 40, [&] (juce::Graphics& g)
                               { lf.drawComboBox (g, 200, 40, false, 0, 0, 0, 0, box); });
    EXPECT_TRUE (pixelIs (image, 20, 20, p (1)));
    // g = 8.8, l = 14.96, left = 173.07, top = 15.6: the point of a down chevron is at (180.55, 24.4).
    EXPECT_GT (image.getPixelAt (180, 24).getBrightness(), 0.35f);
    // Between the two arms, which start at x = 173.07 and 188.03. A chevron pointing up would have
    // its tip here.
    EXPECT_LT (image.getPixelAt (180, 16).getBrightness(), 0.35f);
}
