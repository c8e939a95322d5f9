#include "EditorTestSupport.h"
#include "ImageLoaders.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The centres of the runs of columns of one picture row that are clearly brighter than the
// row's darkest pixel in [from, to).
std::vector<float> brightRunCentres (const juce::Image& picture, int y, int from, int to)
{
    float darkest = 1.0f;
    for (int x = from; x < to; ++x)
        darkest = juce::jmin (darkest, picture.getPixelAt (x, y).getBrightness());

    std::vector<float> centres;
    int runStart = -1;

    for (int x = from; x <= to; ++x)
    {
        const bool bright = x < to && picture.getPixelAt (x, y).getBrightness() > darkest + 0.15f;

        if (bright && runStart < 0)
            runStart = x;

        if (! bright && runStart >= 0)
        {
            centres.push_back (0.5f * (float) (runStart + x));
            runStart = -1;
        }
    }

    return centres;
}

// Where the fader draws its handle's centre, in the editor's coordinates, from its own picture.
float handleCentre (HorizontalFader& fader)
{
    const auto picture = fader.createComponentSnapshot (fader.getLocalBounds(), false, 1.0f);
    double sum = 0.0, weight = 0.0;

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto a = picture.getPixelAt (x, y).getFloatAlpha();
            sum += a * (x + 0.5);
            weight += a;
        }

    return (float) fader.getX() + (float) (sum / weight);
}
} // namespace

// The scale under each fader is part of the background picture; its first and last ticks must
// sit where the handle's centre stops at the two ends of its travel. The ticks are found in the
// picture at its own size, the handle in the editor (as large as the screen allows), both
// compared in the picture's pixels.
TEST (FaderScale, FirstAndLastTicksSitAtTheEndsOfTheHandlesTravel)
{
    const auto background = loadImageAsset ("Background");
    ASSERT_TRUE (background.isValid());

    KorvelAudioProcessor processor;
    processor.uiWidth = background.getWidth();
    KorvelAudioProcessorEditor editor (processor);
    const float toPicture = (float) background.getWidth() / (float) editor.getWidth();

    for (auto* pair : { &editor.inputFader, &editor.outputFader })
    {
        auto& fader = *pair;
        const auto& meter = pair == &editor.inputFader ? editor.inputMeter : editor.outputMeter;
        SCOPED_TRACE (fader.getName());

        // The long end ticks reach from 30 to 16 pixels above the meter.
        const int row = juce::roundToInt (toPicture * ((float) meter.getY() + meter.floatBounds.getY())) - 24;
        const auto ticks = brightRunCentres (background, row, (int) (toPicture * (float) fader.getX()) - 40, (int) (toPicture * (float) fader.getRight()) + 40);
        ASSERT_EQ (ticks.size(), 11u);

        fader.setValue (fader.getMinimum(), juce::sendNotificationSync);
        EXPECT_NEAR (ticks.front(), toPicture * handleCentre (fader), 2.0f);

        fader.setValue (fader.getMaximum(), juce::sendNotificationSync);
        EXPECT_NEAR (ticks.back(), toPicture * handleCentre (fader), 2.0f);
    }
}
