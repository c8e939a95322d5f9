/*
 * Paints LevelMeter and BypassLed into images and checks single pixels against palette or seeded
 * colours. The meter tests go through paintMeter, which fixes the size at 100 x 10 so that the
 * expected columns can be worked out by hand. The lamp tests either seed the shared image cache
 * with plain colours, to see which frame is chosen, or clear unused images from it and load the
 * real frames. A lamp has to be painted by a snapshot before its lampImage is checked.
 */
#include <gtest/gtest.h>

#include "BypassLed.h"
#include "UiTestSupport.h"
#include "LevelMeter.h"

#include <limits>

namespace
{
// w = 100: e = 4, track 0..90.8, gap to 96, clip mark 96..100.
juce::Image paintMeter (bool background, bool active, float level, bool clip, bool glow = false)
{
    LevelMeter meter (background);
    meter.active = active;
    meter.level = level;
    meter.clip = clip;
    meter.showGlow = glow;
    meter.setFloatBounds (0.0f, 0.0f, 100.0f, 10.0f);
    return uitest::snapshot (meter);
}

// The last column of the middle row drawn in the bar colour.
int barEnd (const juce::Image& image, juce::Colour bar)
{
    // Row 5 is the middle of the 10 pixel high meter. An empty bar gives -1.
    return uitest::columnsOf (image, 5, bar).getEnd();
}
}

TEST (LevelMeter, DecibelScaleFillsTheTrack)
{
    juce::SharedResourcePointer<VelariColourPalette> palette;
    const auto bar = palette->colours[12];

    struct Case
    {
        float level;
        int lastBarColumn; // -1: empty
    };

    // 0 dBFS fills 0.96 x 90.8 = 87.2; +2.5 dB fills 90.8; -60 dB, silence, negatives and NaN nothing.
    const std::vector<Case> cases {
        { 1.0f, 86 },
        { std::pow (10.0f, 2.5f / 20.0f), 89 },
        { 100.0f, 89 },
        { 0.001f, -1 },
        { 0.0f, -1 },
        { -0.5f, -1 },
        { std::numeric_limits<float>::quiet_NaN(), -1 },
    };

    for (const auto& c : cases)
    {
        const auto image = paintMeter (true, true, c.level, false);
        SCOPED_TRACE (testing::Message() << "level " << c.level);
        EXPECT_EQ (barEnd (image, bar), c.lastBarColumn);
        // Column 88 lies just past the 0 dBFS fill but inside the track, so it shows the bar only
        // when the meter is full and the track colour otherwise.
        EXPECT_TRUE (uitest::near (image.getPixelAt (88, 5), c.lastBarColumn == 89 ? bar : palette->colours[10]));
        EXPECT_TRUE (uitest::isTransparent (image.getPixelAt (93, 5)));
    }
}

TEST (LevelMeter, ClipMarkActiveAndInactive)
{
    juce::SharedResourcePointer<VelariColourPalette> palette;

    struct Case
    {
        bool background, active, clip;
        juce::Colour track, mark;
    };

    const auto clear = juce::Colours::transparentBlack;
    // The level is 1.0 throughout, so column 50 lies within the fill. An active meter draws bar
    // and clip mark even without a background; an inactive one shows no mark although clip is set,
    // and paints nothing when the background is off too.
    const std::vector<Case> cases {
        { true, true, true, palette->colours[12], palette->colours[13] },
        { true, true, false, palette->colours[12], clear },
        { false, true, true, palette->colours[12], palette->colours[13] },
        { true, false, true, palette->colours[11], clear },
        { false, false, true, clear, clear },
    };

    for (const auto& c : cases)
    {
        const auto image = paintMeter (c.background, c.active, 1.0f, c.clip);
        SCOPED_TRACE (testing::Message() << "background " << c.background << " active " << c.active << " clip " << c.clip);
        EXPECT_TRUE (uitest::near (image.getPixelAt (50, 5), c.track));
        EXPECT_TRUE (uitest::near (image.getPixelAt (98, 5), c.mark));
        EXPECT_TRUE (uitest::isTransparent (image.getPixelAt (93, 5))); // the gap
    }
}

TEST (LevelMeter, GlowRingIsStrongestAtHalfRadius)
{
    juce::SharedResourcePointer<VelariColourPalette> palette;
    const auto glow = palette->colours[20];

    // Centre at 15.4, radius 59.9: half radius near x = 45; the fill runs from 15.4 to 75.4.
    const auto image = paintMeter (false, true, 0.0f, false, true);
    const auto ring = image.getPixelAt (45, 5);

    EXPECT_NEAR (ring.getAlpha(), 0xa6, 6);
    // Alpha was checked above, so it is made opaque here to compare the colour alone.
    EXPECT_TRUE (uitest::near (ring.withAlpha ((juce::uint8) 255), glow, 4));
    // The ring fades both ways: columns 17 and 74 lie just inside the centre and the outer edge,
    // and both must be almost clear.
    EXPECT_LT (image.getPixelAt (17, 5).getAlpha(), 20);
    EXPECT_LT (image.getPixelAt (74, 5).getAlpha(), 20);
    EXPECT_TRUE (uitest::isTransparent (image.getPixelAt (80, 5)));
    EXPECT_TRUE (uitest::isTransparent (paintMeter (false, true, 0.0f, false, false).getPixelAt (45, 5)));
}

TEST (BypassLed, TakesNoClicks)
{
    juce::Component panel;
    panel.setSize (100, 100);
    // A juce component starts out hidden, and getComponentAt finds nothing in a hidden one.
    panel.setVisible (true);
    BypassLed lamp;
    panel.addAndMakeVisible (lamp);
    lamp.setFloatBounds (10.0f, 10.0f, 50.0f, 50.0f);

    EXPECT_FALSE (lamp.hitTest (25, 25));
    // The point lies inside the lamp, at (20, 20) in its own coordinates, yet the lookup must fall
    // through to the panel behind it.
    EXPECT_EQ (panel.getComponentAt (30, 30), &panel);
}

TEST (BypassLed, FrameChoosesThePicture)
{
    juce::ImageCache::releaseUnusedImages();
    // The two handles are not read again, but holding them keeps the seeded pictures in use, so
    // the cache does not drop them.
    const auto lit = uitest::seedCache ("LED_23", juce::Colour (0xffff8000));
    const auto dark = uitest::seedCache ("LED_0", juce::Colour (0xff202020));

    struct Case
    {
        int frame;
        juce::Colour expected;
    };

    // Frames 24 and -1 lie just outside the valid range and must paint nothing and leave lampImage
    // null.
    for (const auto& c : { Case { 23, juce::Colour (0xffff8000) }, Case { 0, juce::Colour (0xff202020) }, Case { 24, juce::Colours::transparentBlack }, Case { -1, juce::Colours::transparentBlack } })
    {
        BypassLed lamp;
        lamp.frame = c.frame;
        lamp.setFloatBounds (0.5f, 0.0f, 40.0f, 40.0f);
        const auto image = uitest::snapshot (lamp);

        SCOPED_TRACE (testing::Message() << "frame " << c.frame);
        EXPECT_TRUE (uitest::near (image.getPixelAt (20, 20), c.expected));
        EXPECT_EQ (lamp.lampImage.isValid(), c.expected.getAlpha() != 0);
    }

    // The request for frame 24 must not have left a picture in the cache under that key either.
    EXPECT_FALSE (juce::ImageCache::getFromHashCode (imageAssetCacheKey ("LED_24")).isValid());
}

TEST (BypassLed, RealFramesComeFromTheEmbeddedStrip)
{
    juce::ImageCache::releaseUnusedImages();
    BypassLed lamp;
    lamp.setFloatBounds (0.0f, 0.0f, 40.0f, 40.0f);

    for (const int frame : { 0, 23 })
    {
        lamp.frame = frame;
        uitest::snapshot (lamp);
        EXPECT_TRUE (lamp.lampImage.isValid()) << frame;
    }
}
