/*
 * Checks the popup window, its quit button and the background veil by laying them out at fixed
 * sizes, calling their mouse handlers directly and sampling painted pixels. Layout happens in
 * setFloatBounds, so the tests call it before they read positions or take a snapshot. The popup is
 * tried both inside an Editor 600 high and without a parent, because its measures depend on which
 * of the two it is. Expected colours come from the shared palette, apart from the plain test logo
 * and the black of shadow and veil.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "KorvelPopupWindow.h"
#include "VelariBackgroundVeil.h"

namespace
{
// Stands in for the plug-in editor; its height of 600 is what the popup's measures are worked out
// from.
struct Editor : juce::Component
{
    Editor() { setSize (1200, 600); }
};

// Takes the position as whole-pixel component origin plus fractional floatBounds offset, for
// example 975 + 0.85 = 975.85, so a lost fraction shows up here.
void expectFloatPlacement (const KorvelQuitButton& button, float x, float y, float side)
{
    EXPECT_NEAR ((float) button.getX() + button.floatBounds.getX(), x, 1.0e-3f);
    EXPECT_NEAR ((float) button.getY() + button.floatBounds.getY(), y, 1.0e-3f);
    EXPECT_NEAR (button.floatBounds.getWidth(), side, 1.0e-4f);
    EXPECT_NEAR (button.floatBounds.getHeight(), side, 1.0e-4f);
}
}

TEST (PopupWindow, LayoutInsideAnEditorFollowsTheEditorHeight)
{
    Editor editor;
    KorvelPopupWindow popup;
    editor.addChildComponent (popup);

    // Being added to a parent is not enough to compute these: both stay at 1 until the bounds are
    // set.
    EXPECT_FLOAT_EQ (popup.margin, 1.0f);
    EXPECT_FLOAT_EQ (popup.cornerSize, 1.0f);

    popup.setFloatBounds (0.0f, 0.0f, 1000.0f, 600.0f);

    // With a height of 600, the margin is 0.01, the corner 0.0147 and the button side 0.023 of it.
    EXPECT_NEAR (popup.margin, 6.0f, 1.0e-5f);
    EXPECT_NEAR (popup.cornerSize, 8.82f, 1.0e-4f);
    expectFloatPlacement (popup.quitButton, 975.85f, 10.35f, 13.8f);
    // The smallest whole-pixel box around the button: 975.85 to 989.65 across and 10.35 to 24.15
    // down need 15 pixels each way.
    EXPECT_EQ (popup.quitButton.getBounds(), juce::Rectangle<int> (975, 10, 15, 15));
}

TEST (PopupWindow, LayoutWithoutParentUsesItsOwnHeight)
{
    KorvelPopupWindow popup;
    popup.setFloatBounds (0.0f, 0.0f, 1000.0f, 600.0f);

    // Without a parent the button side is 0.06 of 600 = 36. The gap to the top and right edges is
    // again three quarters of the side: 27 here, 10.35 inside the editor.
    expectFloatPlacement (popup.quitButton, 937.0f, 27.0f, 36.0f);
}

TEST (PopupWindow, CloseButtonCarriesTheCloseTexts)
{
    KorvelPopupWindow popup;

    EXPECT_EQ (popup.quitButton.getName(), "Close");
    EXPECT_EQ (popup.quitButton.getDescription(), "Close Window");
    EXPECT_EQ (popup.quitButton.getHelpText(), "Press to close the current window.");
    EXPECT_TRUE (popup.quitButton.isVisible());
    // The popup itself starts hidden and has to be shown by its owner, while its button is already
    // visible within it.
    EXPECT_FALSE (popup.isVisible());
}

TEST (PopupWindow, CloseClickHidesThePopupAndReportsOnce)
{
    // The popup must hide itself with or without a callback; onWindowClose only reports it.
    for (const bool withCallback : { true, false })
    {
        Editor editor;
        KorvelPopupWindow popup;
        editor.addAndMakeVisible (popup);
        popup.setFloatBounds (0.0f, 0.0f, 1000.0f, 600.0f);

        int closes = 0;

        if (withCallback)
            popup.onWindowClose = [&closes]
            { ++closes; };

        // juce::Button declares its mouse handlers protected, so they are called through the
        // Component base, where they are public.
        juce::Component& closeButton = popup.quitButton;
        closeButton.mouseDown (uitest::mouseEvent (closeButton));
        closeButton.mouseUp (uitest::mouseEvent (closeButton));

        EXPECT_FALSE (popup.isVisible());
        EXPECT_EQ (closes, withCallback ? 1 : 0);
    }
}

TEST (PopupWindow, PanelShadowAndLogoByFlag)
{
    juce::SharedResourcePointer<VelariColourPalette> palette;
    const auto logoColour = juce::Colour (0xff10a0f0);
    const auto panel = palette->colours[3];

    struct Case
    {
        bool drawLogo, smallLogo, drawShadow, nullLogo;
        juce::Colour at100x100, at150x100, at100x165, corner;
    };

    // The logo is 157.32 x 171.164 at (6, 6) in an editor 600 high; 0.89 times that when small.
    const juce::Colour none = juce::Colours::transparentBlack;
    const juce::Colour shadowCorner = juce::Colours::black.withAlpha ((juce::uint8) 0x0d);
    // The full logo reaches x = 163.3 and y = 177.2, the small one only 146.0 and 158.3. Thus
    // (150, 100) and (100, 165) tell the two sizes apart, while (100, 100) is inside both. A null
    // logo paints like drawLogo switched off, leaving the plain panel.
    const std::vector<Case> cases {
        { true, false, true, false, logoColour, logoColour, logoColour, shadowCorner },
        { true, true, true, false, logoColour, panel, panel, shadowCorner },
        { false, false, true, false, panel, panel, panel, shadowCorner },
        { true, false, true, true, panel, panel, panel, shadowCorner },
        { true, false, false, false, logoColour, logoColour, logoColour, none },
    };

    for (const auto& c : cases)
    {
        Editor editor;
        KorvelPopupWindow popup;
        editor.addAndMakeVisible (popup);
        popup.drawLogo = c.drawLogo;
        popup.smallLogo = c.smallLogo;
        popup.drawShadow = c.drawShadow;
        popup.logo = c.nullLogo ? juce::Image() : uitest::solidImage (logoColour);
        popup.setFloatBounds (0.0f, 0.0f, 1000.0f, 600.0f);

        const auto image = uitest::snapshot (popup);
        SCOPED_TRACE (testing::Message() << "logo " << c.drawLogo << " small " << c.smallLogo << " shadow " << c.drawShadow << " null " << c.nullLogo);
        EXPECT_TRUE (uitest::near (image.getPixelAt (100, 100), c.at100x100));
        EXPECT_TRUE (uitest::near (image.getPixelAt (150, 100), c.at150x100));
        EXPECT_TRUE (uitest::near (image.getPixelAt (100, 165), c.at100x165));
        EXPECT_TRUE (uitest::near (image.getPixelAt (100, 180), panel)); // below the logo
        // Row 0 lies in the 6 pixel margin outside the panel, so it is clear when the shadow is
        // off.
        EXPECT_TRUE (uitest::near (image.getPixelAt (500, 0), c.corner, 2)); // the outermost shadow layer only
        EXPECT_TRUE (uitest::near (image.getPixelAt (500, 300), panel));
    }
}

TEST (BackgroundVeil, CornerFromProportionOrFixed)
{
    struct Case
    {
        bool rounded, fixedCorner;
        float expectedCorner;
    };

    // Only a rounded veil without a fixed corner derives its size: 0.025 x the height of 300 =
    // 7.5. The other two keep the 20 they were given.
    for (const auto& c : { Case { true, false, 7.5f }, Case { true, true, 20.0f }, Case { false, false, 20.0f } })
    {
        VelariBackgroundVeil veil;
        veil.rounded = c.rounded;
        veil.fixedCorner = c.fixedCorner;
        veil.cornerProportion = 0.025f;
        // Differs from the derived 7.5, so the test can tell whether the value was replaced.
        veil.cornerSize = 20.0f;
        veil.setFloatBounds (0.0f, 0.0f, 400.0f, 300.0f);

        const auto image = uitest::snapshot (veil);
        EXPECT_FLOAT_EQ (veil.cornerSize, c.expectedCorner);
        EXPECT_TRUE (uitest::near (image.getPixelAt (200, 150), juce::Colours::black.withAlpha ((juce::uint8) 0xcc)));

        // The very corner pixel is left clear by a rounded veil and covered by a plain one.
        EXPECT_EQ (uitest::isTransparent (image.getPixelAt (0, 0)), c.rounded);

        // (3, 3) lies inside a corner of 7.5 and outside one of 20.
        if (c.rounded)
        {
            // The pixel's centre is (3.5, 3.5). With a corner of 7.5 it is 5.7 from the arc's
            // centre and so covered; with 20 it is 23.3 away and so clear.
            EXPECT_EQ (uitest::isTransparent (image.getPixelAt (3, 3)), c.fixedCorner);
        }
    }
}

TEST (BackgroundVeil, PressReportsOncePerPress)
{
    VelariBackgroundVeil plain;
    plain.setFloatBounds (0.0f, 0.0f, 100.0f, 100.0f);
    plain.mouseDown (uitest::mouseEvent (plain)); // the default callback does nothing

    VelariBackgroundVeil veil;
    veil.setFloatBounds (0.0f, 0.0f, 100.0f, 100.0f);
    int presses = 0;
    veil.callbackOnMouseDown = [&presses]
    { ++presses; };

    veil.mouseDown (uitest::mouseEvent (veil));
    veil.mouseUp (uitest::mouseEvent (veil));
    // The report comes from the press; the release must not add a second one.
    EXPECT_EQ (presses, 1);

    veil.mouseDown (uitest::mouseEvent (veil));
    EXPECT_EQ (presses, 2);
}

TEST (QuitButton, RedDiscByStateWithAWhiteCross)
{
    juce::SharedResourcePointer<VelariColourPalette> palette;

    struct Case
    {
        juce::Button::ButtonState state;
        int shade;
    };

    for (const auto& c : { Case { juce::Button::buttonNormal, 44 }, Case { juce::Button::buttonOver, 43 }, Case { juce::Button::buttonDown, 42 } })
    {
        KorvelQuitButton button;
        button.setFloatBounds (0.0f, 0.0f, 100.0f, 100.0f);
        // Sets the look directly, so no mouse has to be simulated for the over and down shades.
        button.setState (c.state);
        const auto image = uitest::snapshot (button);

        SCOPED_TRACE (c.shade);
        EXPECT_TRUE (uitest::near (image.getPixelAt (50, 20), palette->colours[(size_t) c.shade]));
        EXPECT_TRUE (uitest::isTransparent (image.getPixelAt (3, 3))); // outside the disc
        EXPECT_GT (image.getPixelAt (40, 40).getBrightness(), 0.6f); // on the cross, from 31 to 69
        // This point is level with the upper arms of the cross but between them, so the disc
        // colour must still show through.
        EXPECT_TRUE (uitest::near (image.getPixelAt (50, 35), palette->colours[(size_t) c.shade]));
    }
}
