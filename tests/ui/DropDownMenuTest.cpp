/*
 * Places a menu at 200 x 100 and at 400 x 1000 and compares what it works out with numbers written
 * out here. Geometry is read from the entries' public fields and paths; colours are read from
 * pixels of a snapshot and matched against the shared palette by index. The two heights show that
 * margin, corner and separators scale with the menu, and the larger one makes corners and
 * separators big enough to sample. The last test draws single entries without a menu, to go
 * through button states, notification dot, arrow and icon.
 */
#include <gtest/gtest.h>

#include "BurgerDropDownMenu.h"
#include "UiTestSupport.h"

// The margin of 2 is taken off at top and bottom, and the three entries share the rest: (100 - 2 x
// 2) / 3 = 32. That puts the tops at 2, 34 and 66, with the last entry ending at 98. Across, 200 -
// 2 x 2 leaves 196.
TEST (DropDownMenu, GeometryAtOneHundredHigh)
{
    BurgerDropDownMenu menu;
    menu.setFloatBounds (0.0f, 0.0f, 200.0f, 100.0f);

    EXPECT_NEAR (menu.margin, 2.0f, 1.0e-5f);
    EXPECT_NEAR (menu.cornerSize, 2.4f, 1.0e-5f);

    const std::vector<MenuTapButton*> entries { &menu.gateAndSettingsEntry, &menu.seeOurProductsEntry, &menu.aboutEntry };
    const float tops[] = { 2.0f, 34.0f, 66.0f };

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = *entries[i];
        SCOPED_TRACE (entry.text);
        // An entry's position is split in two: whole pixels in the component bounds and the
        // remaining fraction in floatBounds. Only the sum is the true place in the menu.
        EXPECT_NEAR ((float) entry.getY() + entry.floatBounds.getY(), tops[i], 1.0e-4f);
        EXPECT_NEAR ((float) entry.getX() + entry.floatBounds.getX(), 2.0f, 1.0e-5f);
        EXPECT_NEAR (entry.floatBounds.getWidth(), 196.0f, 1.0e-4f);
        EXPECT_NEAR (entry.floatBounds.getHeight(), 32.0f, 1.0e-4f);
        EXPECT_NEAR (entry.cornerSize, 2.4f, 1.0e-5f);
        // arrowX counts in the entry's own coordinates, so it starts from the floatBounds offset
        // and not from the menu's edge: 0.9 x 196 = 176.4 further right.
        EXPECT_NEAR (entry.arrowX, entry.floatBounds.getX() + 0.9f * 196.0f, 1.0e-4f);
    }
}

TEST (DropDownMenu, SeparatorsAtOneHundredHigh)
{
    // Holds the process-wide palette instance, so the indices used below read the same object as
    // any other holder of this shared type.
    juce::SharedResourcePointer<VelariColourPalette> palette;
    BurgerDropDownMenu menu;
    menu.setFloatBounds (0.0f, 0.0f, 200.0f, 100.0f);
    const auto image = uitest::snapshot (menu);
    const auto panel = palette->colours[3];

    // 0.7 high from 33.65 and from 65.65: the rows on each side of 34 and 66 are tinted, the
    // panel between them is not, and nothing lies outside 20..180.
    for (const int boundary : { 34, 66 })
        for (const int row : { boundary - 1, boundary })
        {
            // A separator from 33.65 to 34.35 covers only 0.35 of row 33 and 0.35 of row 34. The
            // blended colour is therefore not spelled out; it only has to differ from the panel.
            EXPECT_FALSE (uitest::near (image.getPixelAt (100, row), panel)) << row;
            EXPECT_TRUE (uitest::near (image.getPixelAt (15, row), panel)) << row;
        }

    // Row 50 is the middle of the second entry, 16 away from both boundaries.
    EXPECT_TRUE (uitest::near (image.getPixelAt (100, 50), panel));
}

// A point 1 pixel in from both edges tells the corner's shape. With a radius of 24 it lies 23 x
// 1.414 = 32.5 from the arc's centre, so a rounded corner leaves it out and a square one contains
// it.
TEST (DropDownMenu, OnlyTheOuterCornersAreRounded)
{
    BurgerDropDownMenu menu;
    menu.setFloatBounds (0.0f, 0.0f, 400.0f, 1000.0f); // corner 24: big enough to see

    struct Case
    {
        MenuTapButton* entry;
        bool topRounded, bottomRounded;
    };

    for (const auto& c : { Case { &menu.gateAndSettingsEntry, true, false }, Case { &menu.seeOurProductsEntry, false, false }, Case { &menu.aboutEntry, false, true } })
    {
        // The body path and floatBounds share the entry's local coordinates, so the sample points
        // need no conversion.
        const auto b = c.entry->floatBounds;
        SCOPED_TRACE (c.entry->text);
        EXPECT_EQ (c.entry->roundTop, c.topRounded);
        EXPECT_EQ (c.entry->roundBottom, c.bottomRounded);
        EXPECT_EQ (c.entry->bodyPath.contains (b.getX() + 1.0f, b.getY() + 1.0f), ! c.topRounded);
        EXPECT_EQ (c.entry->bodyPath.contains (b.getRight() - 1.0f, b.getY() + 1.0f), ! c.topRounded);
        EXPECT_EQ (c.entry->bodyPath.contains (b.getX() + 1.0f, b.getBottom() - 1.0f), ! c.bottomRounded);
        EXPECT_EQ (c.entry->bodyPath.contains (b.getRight() - 1.0f, b.getBottom() - 1.0f), ! c.bottomRounded);
    }
}

// At this height the margin is 20 and an entry is (1000 - 40) / 3 = 320 high, which gives the
// boundaries 340 and 660.
TEST (DropDownMenu, PanelAndSeparators)
{
    juce::SharedResourcePointer<VelariColourPalette> palette;
    BurgerDropDownMenu menu;
    menu.setFloatBounds (0.0f, 0.0f, 400.0f, 1000.0f);

    // Separators 7 high centred at 340 and 660, from x 40 to 360.
    const auto image = uitest::snapshot (menu);

    for (const int row : { 340, 660 })
    {
        EXPECT_TRUE (uitest::near (image.getPixelAt (50, row), palette->colours[60]));
        EXPECT_TRUE (uitest::near (image.getPixelAt (350, row), palette->colours[60]));
        EXPECT_TRUE (uitest::near (image.getPixelAt (30, row), palette->colours[3]));
        // A separator reaches 3.5 to each side of its centre, so 8 rows further down the panel
        // shows again.
        EXPECT_TRUE (uitest::near (image.getPixelAt (50, row + 8), palette->colours[3]));
    }

    EXPECT_TRUE (uitest::near (image.getPixelAt (200, 500), palette->colours[3]));
    // The cast picks the 0..255 overload of withAlpha; a plain int would be ambiguous with the
    // float one. 0x0d is 13 of 255, almost clear.
    EXPECT_TRUE (uitest::near (image.getPixelAt (200, 0), juce::Colours::black.withAlpha ((juce::uint8) 0x0d), 2));
}

TEST (DropDownMenu, EntriesTextsAndIcons)
{
    // No bounds are set, so everything checked here has to be in place once the constructor has
    // run.
    BurgerDropDownMenu menu;

    EXPECT_EQ (menu.gateAndSettingsEntry.getName(), "Gate and Settings");
    EXPECT_EQ (menu.seeOurProductsEntry.getName(), "See our products");
    EXPECT_EQ (menu.aboutEntry.getName(), "About");
    EXPECT_EQ (menu.seeOurProductsEntry.getDescription(), "Check the latest releases from Tarnwick Digital");
    EXPECT_EQ (menu.aboutEntry.getHelpText(), "Genereal plugin information");
    EXPECT_TRUE (menu.seeOurProductsEntry.hideArrow);
    EXPECT_FALSE (menu.gateAndSettingsEntry.hideArrow);
    EXPECT_TRUE (menu.seeOurProductsEntry.icon.isValid());
    EXPECT_TRUE (menu.gateAndSettingsEntry.isVisible());
}

TEST (DropDownMenu, EntryHighlightChevronIconAndDot)
{
    juce::SharedResourcePointer<VelariColourPalette> palette;
    // A single flat colour lets one sampled pixel decide whether the icon was drawn.
    const auto iconColour = juce::Colour (0xff3050f0);

    struct Case
    {
        bool products, dot;
        juce::Button::ButtonState state;
    };

    for (const auto& c : { Case { false, false, juce::Button::buttonNormal },
                           Case { false, false, juce::Button::buttonOver },
                           Case { false, true, juce::Button::buttonDown },
                           Case { true, false, juce::Button::buttonNormal },
                           Case { true, true, juce::Button::buttonOver } })
    {
        MenuTapButton entry (c.products ? "See our products" : "About");
        entry.hideArrow = c.products;
        // The icon is supplied in every case, also where the arrow is shown, so the pixels prove
        // that hideArrow chooses between the two.
        entry.icon = uitest::solidImage (iconColour);
        entry.showNotificationDot = c.dot;
        entry.setFloatBounds (0.0f, 0.0f, 400.0f, 100.0f);
        entry.setState (c.state);
        const auto image = uitest::snapshot (entry);

        SCOPED_TRACE (testing::Message() << "products " << c.products << " dot " << c.dot << " state " << (int) c.state);

        // Background away from text, dot and chevron.
        const auto background = image.getPixelAt (330, 90);

        // An idle entry paints no background of its own. Hover uses palette colour 6 and pressed
        // colour 5, both at alpha 0xcc, which is 204 / 255 = 0.8.
        if (c.state == juce::Button::buttonNormal)
            EXPECT_TRUE (uitest::isTransparent (background));
        else
            EXPECT_TRUE (uitest::near (background, palette->colours[c.state == juce::Button::buttonDown ? 5 : 6].withAlpha ((juce::uint8) 0xcc)));

        // The dot: d = 23 at x 11.2, centred vertically.
        EXPECT_EQ (uitest::near (image.getPixelAt (22, 50), palette->colours[66]), c.dot);

        // The icon is a square of 42.5 centred at arrowX = 360; the chevron passes through (365, 50).
        EXPECT_EQ (uitest::near (image.getPixelAt (375, 50), iconColour), c.products);
        // The wide tolerance of 40 allows for the soft edge of a thin slanted stroke. The icon's
        // pixel at 375 lies within 360 + 21.25 but clear of the chevron.
        EXPECT_EQ (uitest::near (image.getPixelAt (364, 50), palette->colours[59], 40), ! c.products);
    }
}
