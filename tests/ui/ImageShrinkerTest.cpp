#include <gtest/gtest.h>

#include "FilmStripFrames.h"
#include "ImageLoaders.h"
#include "ImageShrinker.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The reference shrink: every target pixel the exact area-weighted mean of the source pixels it
// covers (a box filter as wide as the step), in premultiplied ARGB.
juce::Image areaMean (const juce::Image& source, int w, int h)
{
    const auto src = source.convertedToFormat (juce::Image::ARGB);
    const juce::Image::BitmapData in (src, juce::Image::BitmapData::readOnly);
    juce::Image result (juce::Image::ARGB, w, h, true);
    const double sx = (double) src.getWidth() / w, sy = (double) src.getHeight() / h;

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            double sum[4] = {}, weight = 0.0;
            const double x0 = x * sx, x1 = x0 + sx, y0 = y * sy, y1 = y0 + sy;

            for (int v = (int) y0; v < std::min ((int) std::ceil (y1), src.getHeight()); ++v)
            {
                const double wy = std::min (y1, v + 1.0) - std::max (y0, (double) v);

                for (int u = (int) x0; u < std::min ((int) std::ceil (x1), src.getWidth()); ++u)
                {
                    const double wgt = wy * (std::min (x1, u + 1.0) - std::max (x0, (double) u));
                    const auto* p = in.getPixelPointer (u, v);

                    for (int c = 0; c < 4; ++c)
                        sum[c] += wgt * p[c];

                    weight += wgt;
                }
            }

            juce::Image::BitmapData out (result, x, y, 1, 1, juce::Image::BitmapData::writeOnly);
            for (int c = 0; c < 4; ++c)
                out.getPixelPointer (0, 0)[c] = (juce::uint8) std::lround (sum[c] / weight);
        }

    return result;
}

struct Difference
{
    double mean = 0.0, worst = 0.0; // channel levels, 0..255; worst is the 99.9th percentile
};

Difference difference (const juce::Image& a, const juce::Image& b)
{
    const auto pa = a.convertedToFormat (juce::Image::ARGB), pb = b.convertedToFormat (juce::Image::ARGB);
    const juce::Image::BitmapData da (pa, juce::Image::BitmapData::readOnly), db (pb, juce::Image::BitmapData::readOnly);
    std::vector<int> d;

    for (int y = 0; y < pa.getHeight(); ++y)
        for (int x = 0; x < pa.getWidth(); ++x)
            for (int c = 0; c < 4; ++c)
                d.push_back (std::abs ((int) da.getPixelPointer (x, y)[c] - (int) db.getPixelPointer (x, y)[c]));

    Difference result;
    for (int v : d)
        result.mean += v;
    result.mean /= (double) d.size();

    std::sort (d.begin(), d.end());
    result.worst = d[(size_t) (0.999 * (double) (d.size() - 1))];
    return result;
}
} // namespace

// The editor's background and a gain-knob frame as the editor shrinks them at its smallest
// width (500) and at a large one (2000), against the reference shrink. Shrunk by the
// framework's four-pixel resampling alone, the smallest size drops strokes of the captions and
// the dial's numbers: mean errors of 0.25 to 0.6 and 35 to 45 levels at the 99.9th percentile,
// where this shrink stays below 0.01 and 2.
TEST (ImageShrinker, MatchesAWellFilteredShrinkAtTheSmallestAndALargeSize)
{
    struct Case
    {
        const char* name;
        juce::Image source;
        int w, h;
    };

    const auto background = loadImageAsset ("Background");
    const auto knob = FilmStripFrames::loadKnobFrame (63);
    ASSERT_TRUE (background.isValid());
    ASSERT_TRUE (knob.isValid());

    const Case cases[] = {
        { "background at 500", background, 500, 356 },
        { "background at 2000", background, 2000, 1426 },
        { "knob at 500", knob, 175, 208 },
        { "knob at 2000", knob, 701, 832 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto shrunk = ImageShrinker::shrink (c.source, c.w, c.h);
        ASSERT_EQ (shrunk.getWidth(), c.w);
        ASSERT_EQ (shrunk.getHeight(), c.h);

        const auto d = difference (shrunk, areaMean (c.source, c.w, c.h));
        EXPECT_LT (d.mean, 0.1);
        EXPECT_LT (d.worst, 8.0);
    }
}

TEST (ImageShrinker, EachTargetPixelIsTheMeanOfTheAreaItCovers)
{
    // Two pixels from five: 0, 1 and half of 2, then the other half of 2, 3 and 4.
    const auto taps = ImageShrinker::tapsFor (5, 2);
    ASSERT_EQ (taps.first, (std::vector<int> { 0, 2 }));
    ASSERT_EQ (taps.count, (std::vector<int> { 3, 3 }));
    EXPECT_EQ (std::vector<int> (taps.weights.begin(), taps.weights.begin() + 3), (std::vector<int> { 102, 103, 51 }));

    for (const auto& [from, to] : { std::pair (2430, 500), std::pair (851, 175), std::pair (7, 7), std::pair (1010, 1009) })
    {
        const auto t = ImageShrinker::tapsFor (from, to);

        for (int i = 0; i < to; ++i)
        {
            int sum = 0;
            for (int k = 0; k < t.count[(size_t) i]; ++k)
                sum += t.weights[(size_t) (t.offset[(size_t) i] + k)];
            ASSERT_EQ (sum, 256) << from << " -> " << to << " at " << i;
            ASSERT_LT (t.first[(size_t) i] + t.count[(size_t) i], from + 1);
        }
    }

    // Premultiplied: white over nothing beside white gives white at three quarters' cover.
    juce::Image source (juce::Image::ARGB, 4, 2, true);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            source.setPixelAt (x, y, juce::Colours::white);

    const auto shrunk = ImageShrinker::shrink (source, 1, 1);
    EXPECT_EQ (shrunk.getPixelAt (0, 0).getAlpha(), 0xbf);
    EXPECT_EQ (shrunk.getPixelAt (0, 0).getRed(), 0xff);

    juce::Image grey (juce::Image::RGB, 9, 6, false);
    grey.clear (grey.getBounds(), juce::Colour (0xff405060));
    EXPECT_EQ (ImageShrinker::shrink (grey, 4, 3).getPixelAt (3, 2), juce::Colour (0xff405060));

    EXPECT_FALSE (ImageShrinker::shrink ({}, 10, 10).isValid());
    EXPECT_FALSE (ImageShrinker::shrink (source, 0, 5).isValid());
}
