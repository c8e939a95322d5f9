/*
 * Builds test signals and measures stretches of recorded samples, keeping no state between calls.
 * Sums run in double, and a stretch that runs past the end of the recording is cut off there. The
 * delay found by bestLag() can be passed to maxDifference() to compare the two signals sample by
 * sample.
 */
#include "SignalAnalysis.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;
}

std::vector<float> SignalAnalysis::sine (double frequency, double sampleRate, float amplitude, size_t length)
{
    std::vector<float> x (length);

    for (size_t n = 0; n < length; ++n)
        x[n] = amplitude * (float) std::sin (twoPi * frequency * (double) n / sampleRate);

    return x;
}

std::vector<float> SignalAnalysis::sweep (double f0, double f1, double sampleRate, float amplitude, size_t length)
{
    std::vector<float> x (length);
    const double duration = (double) length / sampleRate;

    for (size_t n = 0; n < length; ++n)
    {
        const double t = (double) n / sampleRate;
        // The phase is the integral of the rising frequency, hence the 0.5. From 100 to 1100 Hz
        // over 1 s, the pitch at 0.5 s is 600 Hz; without the 0.5 the sweep would end at 2100 Hz.
        x[n] = amplitude * (float) std::sin (twoPi * (f0 * t + 0.5 * (f1 - f0) * t * t / duration));
    }

    return x;
}

double SignalAnalysis::rms (const std::vector<float>& x, size_t start, size_t length)
{
    double sum = 0;

    for (size_t n = start; n < start + length && n < x.size(); ++n)
        sum += (double) x[n] * x[n];

    // Divides by the requested length, so samples past the end count as silence: 100 samples of
    // 1.0 with length 400 give 0.5.
    return std::sqrt (sum / (double) length);
}

double SignalAnalysis::powerAt (const std::vector<float>& x, size_t start, size_t length, double frequency, double sampleRate)
{
    double re = 0, im = 0;

    for (size_t i = 0; i < length && start + i < x.size(); ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (twoPi * (double) i / (double) (length - 1));
        const double phase = twoPi * frequency * (double) i / sampleRate;
        re += w * x[start + i] * std::cos (phase);
        im -= w * x[start + i] * std::sin (phase);
    }

    // Dividing by length squared makes the result nearly independent of length: a sine of
    // amplitude 0.4 at this frequency gives about (0.4 / 4)^2 = 0.01 over many cycles. The window
    // needs a length of at least 2.
    return (re * re + im * im) / ((double) length * (double) length);
}

int SignalAnalysis::bestLag (const std::vector<float>& x, const std::vector<float>& y, size_t start, size_t length, int maxLag)
{
    int best = 0;
    double bestScore = -1e300;

    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double xy = 0, xx = 0;

        for (size_t n = start; n < start + length && n < y.size(); ++n)
        {
            const double xd = (n >= (size_t) lag) ? x[n - (size_t) lag] : 0.0;
            xy += xd * y[n];
            xx += xd * xd;
        }

        // Only the energy of x changes the ranking, since that of y is the same at each lag. The
        // sign is kept, so an inverted copy scores negative.
        const double score = xx > 0 ? xy / std::sqrt (xx) : 0;

        // The strict comparison keeps the smallest lag on a tie; two silent signals give 0.
        if (score > bestScore)
        {
            bestScore = score;
            best = lag;
        }
    }

    return best;
}

double SignalAnalysis::maxDifference (const std::vector<float>& x, const std::vector<float>& y, size_t start, size_t length, int lag)
{
    double worst = 0;

    for (size_t n = start; n < start + length && n < y.size(); ++n)
    {
        const double xd = (n >= (size_t) lag) ? x[n - (size_t) lag] : 0.0;
        worst = std::max (worst, std::abs ((double) y[n] - xd));
    }

    return worst;
}
