/*
 * Feeds synthetic windows to the pitch detector and checks both the frequency it returns and the
 * key maxima it leaves in its public fields. The windows hold every other host sample while the
 * detector is told the full host rate, so results come out at twice the played frequency and the
 * tests halve or double accordingly. A result of zero or less stands for no pitch.
 */
#include "PitchDetector.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

namespace
{
// The tuner window: every other sample of the host signal, so a lag counts two host samples.
std::vector<float> decimatedWindow (double rate, const std::vector<std::pair<double, float>>& partials, double phase = 0.3)
{
    // The window length the detector works on; detectFrequency gets a bare pointer, so a shorter
    // one would be read past its end.
    std::vector<float> window (2048);

    for (size_t k = 0; k < window.size(); ++k)
    {
        double v = 0.0;

        for (const auto& [frequency, amplitude] : partials)
            v += amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * (double) (2 * k) / rate + phase);

        window[k] = (float) v;
    }

    return window;
}

// Signed distance in cents, 1200 to the octave and positive when a is higher: 220 against 110
// gives 1200.
double centsBetween (double a, double b)
{
    return 1200.0 * std::log2 (a / b);
}
} // namespace

TEST (PitchDetector, StartsWithItsWindowAndRate)
{
    PitchDetector detector;
    EXPECT_EQ (detector.windowSize, 2048);
    EXPECT_EQ (detector.sampleRate, 44100.0f);
    EXPECT_EQ (detector.nsdf.size(), 2048);
    EXPECT_TRUE (detector.keyMaxPositions.isEmpty());
}

TEST (PitchDetector, FindsTwiceThePlayedFundamentalAcrossTheGuitarRange)
{
    // Open strings, a few fretted notes and the top of the neck, as pure and as string-like tones.
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 440.0, 659.26, 987.77, 1318.5 };

    for (const double rate : { 44100.0, 48000.0 })
    {
        PitchDetector detector;
        detector.sampleRate = (float) rate;

        for (const double note : notes)
        {
            for (const bool rich : { false, true })
            {
                SCOPED_TRACE (juce::String (rate) + " Hz, note " + juce::String (note) + (rich ? " with harmonics" : " pure"));
                std::vector<std::pair<double, float>> partials { { note, 0.5f } };

                // Partials stay below half the decimated rate, where they would fold back. For the
                // highest note, 6 x 1318.5 = 7911 Hz is still under the 11025 Hz limit at 44100.
                if (rich)
                    for (int h = 2; h <= 6; ++h)
                        if (note * h < rate / 4)
                            partials.push_back ({ note * h, 0.5f / (float) h });

                const auto window = decimatedWindow (rate, partials);
                const float result = detector.detectFrequency (window.data());

                // Ends the test before the logarithm could be given zero or a negative value.
                ASSERT_GT (result, PitchDetector::lowestFrequency);
                EXPECT_NEAR (centsBetween (result / 2.0, note), 0.0, 5.0);
            }
        }
    }
}

TEST (PitchDetector, A110At48kReadsAbout220FromAPeriodOf218Lags)
{
    PitchDetector detector;
    detector.sampleRate = 48000.0f;
    const auto window = decimatedWindow (48000.0, { { 110.0, 0.3f } });

    EXPECT_NEAR (detector.detectFrequency (window.data()), 220.0f, 0.3f);
    // The decimated rate is 24000, so 110 Hz has a period of 24000 / 110 = 218.2 lags, the same as
    // 48000 / 220.
    EXPECT_NEAR (detector.keyMaxPeriods[0], 48000.0f / 220.0f, 0.2f);
}

TEST (PitchDetector, KeyMaximaAreOnePerPositiveLobeInIncreasingOrder)
{
    PitchDetector detector;
    const auto window = decimatedWindow (44100.0, { { 220.0, 0.5f } });
    detector.detectFrequency (window.data());

    // A pure tone of period ~100 lags has a lobe near every multiple of it.
    ASSERT_GE (detector.keyMaxPositions.size(), 15);

    for (int i = 0; i < detector.keyMaxPositions.size(); ++i)
    {
        const int t = detector.keyMaxPositions[i];
        EXPECT_GT (t, 0);
        EXPECT_LT (t, 2047);
        // Lobe i lies near (i + 1) periods of 22050 / 220 = 100.2 lags: the third, near 301,
        // divides back to about 100. A skipped or doubled lobe would throw this off.
        EXPECT_NEAR ((float) t / (float) (i + 1), 22050.0f / 220.0f, 1.0f);
    }

    EXPECT_EQ (detector.keyMaxPeriods.size(), detector.keyMaxClarities.size());
    EXPECT_EQ (detector.lastPeriod, detector.keyMaxPeriods.getLast());
}

TEST (PitchDetector, ReportsNoPitchForSilenceNoiseAndFlatSignals)
{
    PitchDetector detector;
    std::vector<float> window (2048, 0.0f);
    EXPECT_LE (detector.detectFrequency (window.data()), 0.0f);
    EXPECT_TRUE (detector.keyMaxPositions.isEmpty());

    // A constant has no lobes at all: every function value is 1.
    std::fill (window.begin(), window.end(), 0.25f);
    EXPECT_LE (detector.detectFrequency (window.data()), 0.0f);

    for (const int seed : { 1, 2, 3, 4, 5 })
    {
        juce::Random random (seed);

        for (auto& x : window)
            x = 0.3f * (2.0f * random.nextFloat() - 1.0f);

        // Noise may still give a number, but not one above the floor, unlike silence and the
        // constant, which must give zero or less.
        EXPECT_LE (detector.detectFrequency (window.data()), PitchDetector::lowestFrequency) << "seed " << seed;
    }
}

TEST (PitchDetector, ResultsAtOrBelowTheFloorAreNoPitch)
{
    PitchDetector detector;
    detector.sampleRate = 48000.0f;

    // Played 20 Hz reads as 40 Hz: below the 42 Hz floor. Played 24 Hz reads as 48 Hz: above it.
    const auto low = decimatedWindow (48000.0, { { 20.0, 0.5f } });
    // At 24000 decimated samples a second, 20 Hz has a period of 1200 lags and 24 Hz one of 1000.
    // Both fit in the window, so the floor decides here and not the window length.
    EXPECT_LE (detector.detectFrequency (low.data()), 0.0f);

    const auto justAbove = decimatedWindow (48000.0, { { 24.0, 0.5f } });
    EXPECT_NEAR (detector.detectFrequency (justAbove.data()), 48.0f, 0.5f);
}

TEST (PitchDetector, ARateChangeTakesEffectOnTheNextAnalysis)
{
    PitchDetector detector;
    const auto window = decimatedWindow (44100.0, { { 196.0, 0.5f } });
    const float at44 = detector.detectFrequency (window.data());

    detector.sampleRate = 88200.0f;
    // The same samples keep their period in lags, so doubling the rate must double the result,
    // from about 392 to 784.
    EXPECT_NEAR (detector.detectFrequency (window.data()), 2.0f * at44, 0.01f);
}
