/*
 * Measures the embedded pictures with simple numbers and checks how these change from frame to
 * frame. The helpers first turn a resource name into an image and then an image into a sum of
 * light or an angle, so a test can demand a straight line or a strict rise over a sequence. The
 * footswitch test instead paints one picture over another and compares pixels by their distance
 * from the switch's centre. The last test leaves the embedded data aside: it runs the generator
 * program twice and compares its output with the picture files in the source tree.
 */
#include <gtest/gtest.h>

#include <AssetData.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <set>
#include <string>

namespace
{
// An unknown name gives a null image instead of an error, which is why tests assert isValid()
// before they measure.
juce::Image decode (const juce::String& name)
{
    int size = 0;
    const auto* data = AssetData::getNamedResource (name.toRawUTF8(), size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}

// Pads the number to four digits: "DialWithRef" and 7 give "DialWithRef0007_png".
juce::String frameName (const char* prefix, int n)
{
    return prefix + juce::String (n).paddedLeft ('0', 4) + "_png";
}

/** Light emitted by a picture: luminance weighted by coverage, summed over a region. */
double lightIn (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = bits.getPixelColour (x, y);
            // The colour read here is not premultiplied, so alpha has to be multiplied in. The
            // three weights add up to 1: an opaque white pixel counts 1.0, a half covered one
            // about 0.5.
            sum += c.getFloatAlpha() * (0.2126 * c.getFloatRed() + 0.7152 * c.getFloatGreen() + 0.0722 * c.getFloatBlue());
        }
    return sum;
}

/** The angle (0 = up, clockwise, in degrees) of the knob's pointer on its cap: the mean
    direction of the cream pixels between radius 60 and 180 around the centre. */
double pointerAngle (const juce::Image& frame)
{
    const double cx = frame.getWidth() / 2.0, cy = frame.getHeight() / 2.0;
    double sx = 0.0, sy = 0.0;
    const juce::Image::BitmapData bits (frame, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < frame.getHeight(); ++y)
        for (int x = 0; x < frame.getWidth(); ++x)
        {
            // The half pixel moves the sample to the pixel's centre, so that the frame's middle is
            // a true centre of symmetry.
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::hypot (dx, dy);
            if (r < 60.0 || r > 180.0)
                continue;
            const auto c = bits.getPixelColour (x, y);
            if (c.getBrightness() > 0.6f && c.getFloatAlpha() > 0.5f)
            {
                // Summing unit vectors weights each pixel equally whatever its radius, and avoids
                // averaging angles, which would fail where they wrap around.
                sx += dx / r;
                sy += dy / r;
            }
        }

    // Image y grows downwards, hence -sy. A pointer to the right (1, 0) gives atan2 (1, 0) = 90,
    // one straight up gives 0, and one to the left gives -90.
    return std::atan2 (sx, -sy) * 180.0 / juce::MathConstants<double>::pi;
}
} // namespace

TEST (Artwork, KnobPointerTurnsLinearlyFromMinimumToMaximum)
{
    double previous = -1000.0;
    for (int n = 0; n < 127; ++n)
    {
        const auto frame = decode (frameName ("DialWithRef", n));
        ASSERT_TRUE (frame.isValid()) << n;
        const auto angle = pointerAngle (frame);
        // Frame 0 is expected at -135, frame 63 at 0 and frame 126 at 135. One step is 270 / 126 =
        // 2.14 degrees, so a tolerance of 1.5 alone would let two neighbours swap; the strict
        // comparison below rules that out.
        EXPECT_NEAR (angle, -135.0 + 270.0 * n / 126.0, 1.5) << "frame " << n;
        EXPECT_GT (angle, previous) << "frame " << n;
        previous = angle;
    }
}

TEST (Artwork, KnobFramesAreAllDifferentAndClearOutsideTheKnob)
{
    // Holds the encoded bytes, not the pixels. Equal files collapse into one entry, so 127 entries
    // mean that no two frames are the same file.
    std::set<std::string> contents;
    for (int n = 0; n < 127; ++n)
    {
        int size = 0;
        const auto* data = AssetData::getNamedResource (frameName ("DialWithRef", n).toRawUTF8(), size);
        contents.insert (std::string (static_cast<const char*> (static_cast<const void*> (data)), (size_t) size));

        const auto frame = decode (frameName ("DialWithRef", n));
        // Four points are the corners of an 851 by 1010 frame; the fifth lies near its top on the
        // middle column.
        for (auto corner : { juce::Point<int> (0, 0), juce::Point<int> (850, 0), juce::Point<int> (0, 1009), juce::Point<int> (850, 1009), juce::Point<int> (425, 40) })
            EXPECT_EQ (frame.getPixelAt (corner.x, corner.y).getAlpha(), 0) << "frame " << n;
    }
    EXPECT_EQ (contents.size(), 127u);
}

TEST (Artwork, LampBrightensStrictlyFromDarkToLit)
{
    // Lower than any sum of light, so a completely dark first frame still passes the strict
    // comparison.
    double previous = -1.0;
    for (int n = 0; n < 24; ++n)
    {
        const auto frame = decode (frameName ("Lamp_", n));
        ASSERT_TRUE (frame.isValid()) << n;
        const auto light = lightIn (frame, frame.getBounds());
        EXPECT_GT (light, previous) << "frame " << n;
        previous = light;

        EXPECT_EQ (frame.getPixelAt (0, 0).getAlpha(), 0) << n; // the lamp lies over the knob and switch
        EXPECT_EQ (frame.getPixelAt (883, 950).getAlpha(), 0) << n;
    }

    // A strict rise could be met by tiny steps, so one pixel of the first and last frame also pins
    // how dark and how bright the ends are.
    const auto dark = decode (frameName ("Lamp_", 0)).getPixelAt (442, 480);
    const auto lit = decode (frameName ("Lamp_", 23)).getPixelAt (442, 480);
    EXPECT_LT (dark.getBrightness(), 0.3f);
    EXPECT_GT (lit.getBrightness(), 0.8f);
}

TEST (Artwork, LedStripFramesShareOneShapeWithRisingBrightness)
{
    // The part after the index differs from strip to strip, so frameName cannot build these names.
    const char* strips[] = { "Led_0_104x56px_png", "Led_1_105x58px_png", "Led_2_104x59px_png", "Led_3_105x61px_png", "Led_4_105x63px_png", "Led_5_108x65px_png", "Led_6_108x66px_png", "Led_7_105x68px_png", "Led_8_109x71px_png", "Led_9_109x72px_png", "Led_10_100x77px_png", "Led_n1_105x58px_png", "Led_n2_105x59px_png", "Led_n3_104x61px_png", "Led_n4_108x63px_png", "Led_n5_108x65px_png", "Led_n6_108x66px_png", "Led_n7_110x68px_png", "Led_n8_110x71px_png", "Led_n9_107x72px_png", "Led_n10_100x77px_png" };

    for (auto* name : strips)
    {
        const auto strip = decode (name);
        ASSERT_TRUE (strip.isValid()) << name;
        ASSERT_EQ (strip.getHeight() % 4, 0) << name;
        // The four frames are stacked vertically: in a strip 224 high, each is 56 high and frame 2
        // starts at row 112.
        const int fh = strip.getHeight() / 4;

        double previous = -1.0;
        for (int k = 0; k < 4; ++k)
        {
            const auto light = lightIn (strip, { 0, k * fh, strip.getWidth(), fh });
            EXPECT_GT (light, previous) << name << " frame " << k;
            previous = light;

            // Counts pixels whose alpha differs from that of the same place in frame 0, so
            // brightness may change only through colour.
            int differentCoverage = 0;
            for (int y = 0; y < fh; ++y)
                for (int x = 0; x < strip.getWidth(); ++x)
                    differentCoverage += strip.getPixelAt (x, y).getAlpha() != strip.getPixelAt (x, k * fh + y).getAlpha() ? 1 : 0;
            EXPECT_EQ (differentCoverage, 0) << name << " frame " << k;
        }
    }
}

TEST (Artwork, FootswitchOverlayMatchesTheBackgroundOutsideTheSwitch)
{
    const auto background = decode ("background_png");
    const auto overlay = decode ("PowerSwitchDown2_8bit_png");
    ASSERT_TRUE (background.isValid() && overlay.isValid());

    // The editor's footswitch rectangle at the background's reference size.
    const float W = 2430.0f, H = 1733.0f;
    // Gives h = 427.2 and w = 345.2, hence a rectangle from about (459.2, 696.8) around the centre
    // (631.8, 910.3).
    const float h = 0.2465f * H, w = 0.808f * h;
    const juce::Rectangle<float> r (0.26f * W - w / 2, 0.5253f * H - h / 2, w, h);

    // An Image shares its pixels when copied by assignment. Without createCopy the overlay would
    // be painted into the background too and no difference could show.
    juce::Image composed (background.createCopy());
    {
        juce::Graphics g (composed);
        g.drawImage (overlay, r, juce::RectanglePlacement::stretchToFit);
    }

    const auto centre = r.getCentre();
    int outsideMismatch = 0, insideDifferent = 0, outsideChecked = 0;
    // Staying two pixels inside the rectangle leaves out its edge, where the stretched overlay
    // covers pixels only partly.
    for (int y = (int) r.getY() + 2; y < (int) r.getBottom() - 2; ++y)
        for (int x = (int) r.getX() + 2; x < (int) r.getRight() - 2; ++x)
        {
            const auto a = background.getPixelAt (x, y), b = composed.getPixelAt (x, y);
            const auto diff = std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
            const auto distance = centre.getDistanceFrom ({ (float) x + 0.5f, (float) y + 0.5f });

            // Beyond 160 pixels the overlay must repeat the background, within 60 it must differ;
            // the ring between is not judged. The limit of 6 is for the three channel differences
            // together.
            if (distance > 160.0f)
            {
                ++outsideChecked;
                outsideMismatch += diff > 6 ? 1 : 0;
            }
            else if (distance < 60.0f)
                insideDifferent += diff > 12 ? 1 : 0;
        }

    // Guards against a pass with nothing compared. The loop visits 341 x 423 = 144243 pixels, of
    // which roughly 64000 lie outside the circle.
    EXPECT_GT (outsideChecked, 40000);
    EXPECT_EQ (outsideMismatch, 0);
    EXPECT_GT (insideDifferent, 5000); // the two poses differ on the switch itself
}

TEST (Artwork, GeneratorDrawsTheCommittedPicturesByteForByte)
{
    const juce::File generator (VEXA_BINARY_DIR "/bin/vexa-assetgen");
    if (! generator.existsAsFile())
        GTEST_SKIP() << "vexa-assetgen is not built";

    const auto committed = juce::File (VEXA_SOURCE_DIR "/resources/assets/images");
    juce::TemporaryFile first ("kit1-assets"), second ("kit1-assets");

    for (auto* run : { &first, &second })
    {
        juce::ChildProcess process;
        // Arguments go as separate strings, so paths with spaces stay whole: the output directory
        // first, then the fonts.
        ASSERT_TRUE (process.start (juce::StringArray { generator.getFullPathName(), run->getFile().getFullPathName(), VEXA_SOURCE_DIR "/resources/assets/fonts" }));
        // The limit is in milliseconds, five minutes for each run.
        ASSERT_TRUE (process.waitForProcessToFinish (300000));
        ASSERT_EQ (process.getExitCode(), 0u);
    }

    const auto files = committed.findChildFiles (juce::File::findFiles, false, "*.png;*.jpg");
    // The exact count also catches a picture that was added or removed, which the loop below could
    // not notice by itself.
    ASSERT_EQ (files.size(), 217);

    for (auto& file : files)
    {
        juce::MemoryBlock a, b, c;
        ASSERT_TRUE (first.getFile().getChildFile (file.getFileName()).loadFileAsData (a)) << file.getFileName();
        ASSERT_TRUE (second.getFile().getChildFile (file.getFileName()).loadFileAsData (b)) << file.getFileName();
        ASSERT_TRUE (file.loadFileAsData (c));
        // Comparing the two runs first tells output that varies by itself from committed files
        // that are merely out of date.
        EXPECT_TRUE (a == b) << file.getFileName() << " differs between two runs";
        EXPECT_TRUE (a == c) << file.getFileName() << " is not what the generator draws (run vexa-regenerate-assets)";
    }

    // The output paths are directories with files in them, so they need a recursive delete.
    first.getFile().deleteRecursively();
    second.getFile().deleteRecursively();
}
