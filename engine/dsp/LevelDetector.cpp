/*
 * Follows the rectified input with a one-pole smoother, keeping level and direction between
 * blocks. The coefficients depend on the sample rate, so prepare() recomputes them.
 */
#include "LevelDetector.h"

#include <cmath>

void LevelDetector::prepare (double sampleRate, int /*blockSize*/)
{
    fs = sampleRate;
    updateCoefficients();
    reset();
}

void LevelDetector::setParameters (float newAttackMs, float newReleaseMs)
{
    attackMs = newAttackMs;
    releaseMs = newReleaseMs;
    updateCoefficients();
}

void LevelDetector::updateCoefficients()
{
    const auto coefficient = [this] (float ms)
    {
        // A time of zero means "follow at once".
        return ms > 0.0f ? (float) (1.0 - std::exp (-1000.0 / (fs * (double) ms))) : 1.0f;
    };

    attackCoef = coefficient (attackMs);
    releaseCoef = coefficient (releaseMs);
}

void LevelDetector::processBlock (const float* x, int n)
{
    auto l = level;
    auto up = rising;

    for (int i = 0; i < n; ++i)
    {
        const auto previous = l;
        // From a level of 0.5, an input of 1 with coefficient 0.25 gives 0.625, so the next sample
        // uses attack.
        l += (std::abs (x[i]) - l) * (up ? attackCoef : releaseCoef);
        up = l > previous;
    }

    level = l;
    rising = up;
}
