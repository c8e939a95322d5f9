/*
 * Estimates the pitch of one window of samples from its normalised autocorrelation.
 * detectFrequency runs the steps in a fixed order, each reading what the one before left in the
 * member arrays: the curve over all lags, the highest peak of each positive stretch, then a
 * refined period and clarity per peak. The first peak close enough to the best one gives the
 * frequency; 0 means no pitch. Because the arrays are shared state, one instance can't serve two
 * threads at once.
 */
#include "PitchDetector.h"

#include <limits>

PitchDetector::PitchDetector()
{
    nsdf.insertMultiple (0, 0.0f, windowSize);
}

// Reads windowSize samples, so the caller must supply at least that many.
float PitchDetector::detectFrequency (const float* samples)
{
    keyMaxPositions.clearQuick();
    keyMaxPeriods.clearQuick();
    keyMaxClarities.clearQuick();

    if (nsdf.size() != windowSize)
        nsdf.resize (windowSize);

    computeNsdf (samples);
    findKeyMaxima (findStartPosition());
    const float highest = interpolateKeyMaxima();

    // No peak passed smallCutoff; index 0 below would not exist.
    if (keyMaxPeriods.isEmpty())
        return 0.0f;

    // Later peaks sit at multiples of the period and may be slightly higher, so the first one over
    // the cutoff wins. With clarities 0.5, 0.95, 0.97 and a factor of 0.9, the cutoff is 0.873 and
    // the second is chosen.
    const auto cutoff = (float) ((double) highest * relativeCutoff);

    int chosen = 0;

    for (int i = 0; i < keyMaxClarities.size(); ++i)
    {
        if (keyMaxClarities.getUnchecked (i) >= cutoff)
        {
            chosen = i;
            break;
        }
    }

    const float frequency = sampleRate / keyMaxPeriods.getUnchecked (chosen);
    return frequency > lowestFrequency ? frequency : 0.0f;
}

void PitchDetector::computeNsdf (const float* x)
{
    const int n = windowSize;
    float* out = nsdf.getRawDataPointer();
    constexpr int lanes = 8;

    // For 1, -1, 1, -1, lag 1 gives 2 * -3 / 6 = -1 and lag 2 gives 2 * 2 / 4 = 1. Silence gives 0
    // / 0, a NaN that fails the later comparisons and so yields no peak.
    for (int t = 0; t < n; ++t)
    {
        // Independent partial sums let the compiler use vector registers for this quadratic loop.
        float acfLanes[lanes] = {};
        float mLanes[lanes] = {};
        const int count = n - t;
        const float* y = x + t;
        int i = 0;

        for (; i + lanes <= count; i += lanes)
        {
            for (int l = 0; l < lanes; ++l)
            {
                const float a = x[i + l];
                const float b = y[i + l];
                acfLanes[l] += a * b;
                mLanes[l] += a * a + b * b;
            }
        }

        float acf = 0.0f;
        float m = 0.0f;

        for (int l = 0; l < lanes; ++l)
        {
            acf += acfLanes[l];
            m += mLanes[l];
        }

        // Adds the pairs left over from the blocks of eight: 13 pairs leave 5.
        for (; i < count; ++i)
        {
            acf += x[i] * y[i];
            m += x[i] * x[i] + y[i] * y[i];
        }

        out[t] = (acf + acf) / m;
    }
}

int PitchDetector::findStartPosition() const
{
    const int n = windowSize;
    const float* f = nsdf.getRawDataPointer();
    const int bound = juce::jmax (1, (n - 1) / 3);
    int pos = 0;

    // Skip the lobe around lag 0, then any non-positive stretch after it. NaN ends both loops.
    if (n >= 4)
    {
        pos = bound;

        for (int i = 0; i < bound; ++i)
        {
            if (! (f[i] > 0.0f))
            {
                pos = i;
                break;
            }
        }
    }

    while (pos < n - 1 && f[pos] <= 0.0f)
        ++pos;

    // findKeyMaxima reads f[pos - 1], so the start must be at least 1.
    return pos == 0 ? 1 : pos;
}

void PitchDetector::findKeyMaxima (int pos)
{
    const int n = windowSize;
    const float* f = nsdf.getRawDataPointer();
    int current = 0;

    while (pos < n - 1)
    {
        // Strict on the left only, so a flat top of two equal samples counts once. A current of 0
        // means no peak yet.
        if (f[pos] > f[pos - 1] && f[pos] >= f[pos + 1] && (current == 0 || f[pos] > f[current]))
            current = pos;

        ++pos;

        if (pos < n - 1 && f[pos] <= 0.0f)
        {
            if (current > 0)
            {
                keyMaxPositions.add (current);
                current = 0;
            }

            while (pos < n - 1 && f[pos] <= 0.0f)
                ++pos;
        }
    }

    // The last positive stretch may run to the end of the window without a crossing to close it.
    if (current > 0)
        keyMaxPositions.add (current);
}

float PitchDetector::interpolateKeyMaxima()
{
    const float* f = nsdf.getRawDataPointer();
    float highest = std::numeric_limits<float>::lowest();

    for (auto t : keyMaxPositions)
    {
        const float b = f[t];
        highest = juce::jmax (b, highest);

        if (b > smallCutoff)
        {
            const float a = f[t - 1];
            const float c = f[t + 1];
            // Fits a parabola through the peak and its neighbours. For t = 100 and values 0.6,
            // 0.9, 0.8, bottom is -0.4 and d is -0.2, giving period 100.25 and clarity 0.9125.
            const float bottom = (a + c) - 2.0f * b;

            if (bottom == 0.0f)
            {
                lastPeriod = (float) t;
                lastClarity = b;
            }
            else
            {
                const float d = a - c;
                lastPeriod = (float) t + d / (2.0f * bottom);
                lastClarity = b - d * d / (8.0f * bottom);
            }

            keyMaxClarities.add (lastClarity);
            keyMaxPeriods.add (lastPeriod);
            highest = juce::jmax (lastClarity, highest);
        }
    }

    return highest;
}
