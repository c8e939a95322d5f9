/*
 * Tests the buttons by painting them into images and by sending them made-up mouse events.
 * Painting tests give a button plain coloured pictures or rely on the shared palette, set its
 * state, take a snapshot and sample a few pixels whose positions follow from the button's size.
 * Mouse tests call the handlers directly, press before release, and then check toggle state,
 * button state and callback counts. Each case builds a new button, so nothing carries over from
 * one case to the next.
 */
#include <gtest/gtest.h>

#include "BypassButton.h"
#include "CabOnButton.h"
#include "UiTestSupport.h"
#include "KorvelGateDotButton.h"
#include "KorvelTickToggleButton.h"
#include "LinkButton.h"
#include "MenuButton.h"
#include "TunerButton.h"

namespace
{
// Each picture gets its own plain colour, so one sampled pixel tells which picture was drawn.
const juce::Colour red (0xffe00000), green (0xff00e000), blue (0xff0000e0), yellow (0xffe0e000);

// Buttons are placed at 100 x 50 so that every inset is a whole number of pixels or a clear half.
template <typename ButtonType>
void place (ButtonType& button)
{
    // juce::Button has no setFloatBounds, so a button is placed while its own type is still known.
    button.setFloatBounds (0.0f, 0.0f, 100.0f, 50.0f);
}

juce::Colour centre (const juce::Image& image)
{
    // The middle of the 100 x 50 area that place() gives.
    return image.getPixelAt (50, 25);
}

juce::Image paintIn (juce::Button& button, juce::Button::ButtonState state)
{
    // The state is set right before the snapshot, as it decides what gets painted.
    button.setState (state);
    return uitest::snapshot (button);
}

using State = juce::Button::ButtonState;
}

TEST (Buttons, PicturePerStateAndInset)
{
    struct Case
    {
        const char* name;
        // A factory rather than a button, so that every case starts from an untouched one.
        std::function<std::unique_ptr<juce::Button>()> make;
        State state;
        bool toggle;
        // Expected at the centre and at firstPictureColumn; transparent where the button should
        // draw nothing.
        juce::Colour expected;
        // These are whole columns on either side of the picture's left edge, leaving out a partly
        // covered one. The tuner's picture starts at 8.75, so column 7 is clear, column 8 is
        // blended and column 9 is the first full one. A lastClearColumn of -1 means that there is
        // no inset to check.
        int lastClearColumn, firstPictureColumn; // along the middle row
    };

    // There are only two pictures here, and the cases expect the hover picture while the button is
    // pressed too.
    auto menu = []
    {
        auto b = std::make_unique<MenuButton>();
        b->normalImage = uitest::solidImage (red);
        b->hoverImage = uitest::solidImage (green);
        place (*b);
        return std::unique_ptr<juce::Button> (std::move (b));
    };
    auto tuner = []
    {
        auto b = std::make_unique<TunerButton>();
        b->normalImage = uitest::solidImage (red);
        b->hoverImage = uitest::solidImage (green);
        b->downImage = uitest::solidImage (blue);
        place (*b);
        return std::unique_ptr<juce::Button> (std::move (b));
    };
    // Toggle and hover together choose among four pictures; a pressed button is expected to look
    // like a hovered one.
    auto cab = []
    {
        auto b = std::make_unique<CabOnButton>();
        b->offImage = uitest::solidImage (red);
        b->onHoverImage = uitest::solidImage (green);
        b->onImage = uitest::solidImage (blue);
        b->offHoverImage = uitest::solidImage (yellow);
        place (*b);
        return std::unique_ptr<juce::Button> (std::move (b));
    };
    // The single picture stands for the off position: the cases expect it while the toggle is off
    // and nothing at all while it is on.
    auto bypass = []
    {
        auto b = std::make_unique<BypassButton>();
        b->image = uitest::solidImage (red);
        place (*b);
        return std::unique_ptr<juce::Button> (std::move (b));
    };

    const auto clear = juce::Colours::transparentBlack;

    // Insets: menu 0.1 h = 5, tuner 0.175 h = 8.75, cab 0.15 h = 7.5, bypass none.
    const std::vector<Case> cases {
        { "menu normal", menu, State::buttonNormal, false, red, 4, 5 },
        { "menu over", menu, State::buttonOver, false, green, 4, 5 },
        { "menu down", menu, State::buttonDown, false, green, 4, 5 },
        { "tuner normal", tuner, State::buttonNormal, false, red, 7, 9 },
        { "tuner over", tuner, State::buttonOver, false, green, 7, 9 },
        { "tuner down", tuner, State::buttonDown, false, blue, 7, 9 },
        { "cab off", cab, State::buttonNormal, false, red, 6, 8 },
        { "cab off over", cab, State::buttonOver, false, yellow, 6, 8 },
        { "cab off down", cab, State::buttonDown, false, yellow, 6, 8 },
        { "cab on", cab, State::buttonNormal, true, blue, 6, 8 },
        { "cab on over", cab, State::buttonOver, true, green, 6, 8 },
        { "cab on down", cab, State::buttonDown, true, green, 6, 8 },
        { "bypass off", bypass, State::buttonNormal, false, red, -1, 0 },
        { "bypass off over", bypass, State::buttonOver, false, red, -1, 0 },
        { "bypass on", bypass, State::buttonNormal, true, clear, -1, 0 },
        { "bypass on down", bypass, State::buttonDown, true, clear, -1, 0 },
    };

    for (const auto& c : cases)
    {
        auto button = c.make();
        // Only the look is under test, so the toggle is set without telling any listener.
        button->setToggleState (c.toggle, juce::dontSendNotification);
        const auto image = paintIn (*button, c.state);

        SCOPED_TRACE (c.name);
        EXPECT_TRUE (uitest::near (centre (image), c.expected));
        EXPECT_TRUE (uitest::near (image.getPixelAt (c.firstPictureColumn, 25), c.expected));

        // Skipped for the bypass button, whose picture reaches the left edge.
        if (c.lastClearColumn >= 0)
        {
            EXPECT_TRUE (uitest::isTransparent (image.getPixelAt (c.lastClearColumn, 25)));
        }
    }
}

TEST (Buttons, MenuButtonDot)
{
    // SharedResourcePointer gives access to one shared palette object, so expected colours are
    // looked up by index instead of being repeated here.
    juce::SharedResourcePointer<VelariColourPalette> palette;

    for (const bool dot : { false, true })
    {
        MenuButton button;
        button.normalImage = uitest::solidImage (red);
        button.showNotificationDot = dot;
        // At this size the dot covers 12.6 to 30.6 both ways, so samples at 35, to the right of it
        // and below it, must still show the picture.
        button.setFloatBounds (0.0f, 0.0f, 100.0f, 100.0f);

        // d = 18 with its top-left corner at 12.6: centre (21.6, 21.6).
        const auto image = uitest::snapshot (button);
        EXPECT_TRUE (uitest::near (image.getPixelAt (21, 21), dot ? palette->colours[66] : red));
        EXPECT_TRUE (uitest::near (image.getPixelAt (35, 21), red));
        EXPECT_TRUE (uitest::near (image.getPixelAt (21, 35), red));
    }
}

namespace
{
// Presses and releases a new switch with the same modifiers both times. The toggles argument is
// the expected outcome, and onClick must run exactly when the switch toggles.
template <typename SwitchType>
void checkCtrlClick (int modifiers, bool toggles)
{
    SwitchType button;
    int pressesSeen = 0, clicks = 0;
    // Counted apart from clicks, because the press hook has to run even when the click is refused.
    button.additionalOnMouseDown = [&pressesSeen]
    { ++pressesSeen; };
    button.onClick = [&clicks]
    { ++clicks; };
    button.setFloatBounds (0.0f, 0.0f, 60.0f, 60.0f);
    button.setVisible (true); // the framework only presses visible buttons

    const auto event = uitest::mouseEvent (button, uitest::mods (modifiers));
    button.mouseDown (event);
    button.mouseUp (event);

    EXPECT_EQ (pressesSeen, 1); // the drop-down menu still closes
    EXPECT_EQ (button.getToggleState(), toggles);
    EXPECT_EQ (clicks, toggles ? 1 : 0);
}
}

TEST (Buttons, CtrlClickDoesNotToggleSwitches)
{
    struct Case
    {
        int modifiers;
        bool toggles;
    };

    // Ctrl blocks the toggle with or without alt, while alt alone does not.
    for (const auto& c : { Case { 0, true }, Case { uitest::ctrl, false }, Case { uitest::ctrl | uitest::alt, false }, Case { uitest::alt, true } })
    {
        SCOPED_TRACE (testing::Message() << "modifiers " << c.modifiers);
        checkCtrlClick<BypassButton> (c.modifiers, c.toggles);
        checkCtrlClick<CabOnButton> (c.modifiers, c.toggles);
    }
}

// Ctrl matters on the release as well as on the press: after a plain press, a release with ctrl
// neither toggles the button nor returns it from the down state.
TEST (Buttons, CtrlReleaseAfterPlainPressKeepsThePressedLook)
{
    CabOnButton cab;
    cab.setFloatBounds (0.0f, 0.0f, 60.0f, 60.0f);
    cab.setVisible (true);

    cab.mouseDown (uitest::mouseEvent (cab));
    cab.mouseUp (uitest::mouseEvent (cab, uitest::mods (uitest::ctrl)));

    EXPECT_FALSE (cab.getToggleState());
    EXPECT_EQ (cab.getState(), State::buttonDown);
}

// In contrast to the switches in checkCtrlClick, this button has to run onClick even when ctrl is
// held.
TEST (Buttons, TunerButtonCtrlClickStillClicks)
{
    TunerButton tuner;
    tuner.setFloatBounds (0.0f, 0.0f, 60.0f, 60.0f);
    tuner.setVisible (true);
    int pressesSeen = 0, clicks = 0;
    tuner.additionalOnMouseDown = [&pressesSeen]
    { ++pressesSeen; };
    tuner.onClick = [&clicks]
    { ++clicks; };

    const auto event = uitest::mouseEvent (tuner, uitest::mods (uitest::ctrl));
    juce::Component& asComponent = tuner; // the framework button keeps its release handler protected
    asComponent.mouseDown (event);
    asComponent.mouseUp (event);

    EXPECT_EQ (pressesSeen, 1);
    EXPECT_EQ (clicks, 1);
}

TEST (Buttons, TickBoxByStateAndTick)
{
    juce::SharedResourcePointer<VelariColourPalette> palette;

    struct Case
    {
        bool on;
        State state;
        // Palette index of the inner square, or -1 for an unticked box, where the box colour is
        // expected throughout. The sign is tested before the cast to size_t, which would turn -1
        // into a huge index.
        int innerShade;
    };

    // The inner shade steps down by one index from normal (47) to over (46) to down (45).
    for (const auto& c : { Case { false, State::buttonOver, -1 }, Case { true, State::buttonNormal, 47 }, Case { true, State::buttonOver, 46 }, Case { true, State::buttonDown, 45 } })
    {
        KorvelTickToggleButton tick;
        tick.setFloatBounds (0.0f, 0.0f, 100.0f, 100.0f);
        tick.setToggleState (c.on, juce::dontSendNotification);
        const auto image = paintIn (tick, c.state);

        SCOPED_TRACE (testing::Message() << "on " << c.on << " state " << (int) c.state);
        // Box outside the inner square (which starts at 20).
        EXPECT_TRUE (uitest::near (image.getPixelAt (10, 50), palette->colours[1]));
        // Inside the inner square, away from the tick.
        EXPECT_TRUE (uitest::near (image.getPixelAt (70, 75), c.innerShade < 0 ? palette->colours[1] : palette->colours[(size_t) c.innerShade]));
        // The tick's corner at (45, 60).
        EXPECT_TRUE (uitest::near (image.getPixelAt (45, 59), c.on ? palette->colours[62] : palette->colours[1]));
    }
}

TEST (Buttons, GateDotShowsItsTooltipWhileHovered)
{
    juce::SharedResourcePointer<VelariColourPalette> palette;
    juce::Component panel;
    KorvelGateDotButton dot;
    KorvelButtonTooltip tooltip ("Reset gate");
    panel.addAndMakeVisible (dot);
    // addChildComponent leaves the tooltip hidden, so its becoming visible later must come from
    // mouseEnter.
    panel.addChildComponent (tooltip);
    dot.tooltip = &tooltip;
    dot.setFloatBounds (0.0f, 0.0f, 40.0f, 40.0f);

    // The dot's palette index falls as the button gets more active: 24 at rest, 23 under the mouse
    // and 22 when pressed.
    EXPECT_TRUE (uitest::near (uitest::snapshot (dot).getPixelAt (20, 20), palette->colours[24]));

    dot.mouseEnter (uitest::mouseEvent (dot));
    EXPECT_TRUE (tooltip.isVisible());
    EXPECT_EQ (dot.getState(), State::buttonOver);
    EXPECT_TRUE (uitest::near (uitest::snapshot (dot).getPixelAt (20, 20), palette->colours[23]));

    dot.setState (State::buttonDown);
    EXPECT_TRUE (uitest::near (uitest::snapshot (dot).getPixelAt (20, 20), palette->colours[22]));

    // The button is still in the down state here, so leaving must bring it straight back to normal
    // as well as hide the tooltip.
    dot.mouseExit (uitest::mouseEvent (dot));
    EXPECT_FALSE (tooltip.isVisible());
    EXPECT_EQ (dot.getState(), State::buttonNormal);

    // The ellipse is inset by 0.15 h = 6.
    EXPECT_TRUE (uitest::isTransparent (uitest::snapshot (dot).getPixelAt (4, 20)));

    // A dot without a tooltip must get through both events; there is nothing further to check than
    // that the calls return.
    KorvelGateDotButton unlinked;
    unlinked.mouseEnter (uitest::mouseEvent (unlinked));
    unlinked.mouseExit (uitest::mouseEvent (unlinked));
}

TEST (Buttons, LinkUnderlinesAndBrightensUnderTheMouse)
{
    juce::SharedResourcePointer<VelariColourPalette> palette;

    // Both states go through the same measurements, so the underline must be missing at rest as
    // well as present under the mouse.
    for (const auto state : { State::buttonNormal, State::buttonOver })
    {
        LinkButton link ("www.tarnwick-digital.invalid");
        link.setFloatBounds (0.0f, 0.0f, 400.0f, 40.0f);
        const auto image = paintIn (link, state);
        const bool over = state == State::buttonOver;

        // The brightest text pixel is the text colour.
        int brightest = 0, longestRun = 0, textLeft = image.getWidth(), textRight = 0;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            int lit = 0;

            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);

                // Faint pixels at the smoothed edges of letters are left out, so they affect
                // neither the extent of the text nor the row counts.
                if (p.getAlpha() > 200)
                {
                    brightest = juce::jmax (brightest, (int) p.getRed());
                    ++lit;
                    // The extent starts inverted, left at the image width and right at 0, so the
                    // first lit pixel sets both ends.
                    textLeft = juce::jmin (textLeft, x);
                    textRight = juce::jmax (textRight, x);
                }
            }

            // The row count includes lit pixels on both sides of a gap, so it is not one unbroken
            // run. For text from column 10 to 210 the limit below is 200 * 8 / 10 = 160, which a
            // row of letters with its gaps should not reach but an underline does.
            longestRun = juce::jmax (longestRun, lit);
        }

        SCOPED_TRACE (over ? "over" : "normal");
        // Only the red channel is compared, with index 61 expected under the mouse and 62 at rest.
        EXPECT_NEAR (brightest, (int) palette->colours[over ? 61 : 62].getRed(), 2);

        // Only the underline lights most of a row across the whole text.
        EXPECT_EQ (longestRun > (textRight - textLeft) * 8 / 10, over);
    }
}
