#pragma once

#include <cmath>
#include <complex>
#include <vector>

namespace tone_analysis
{
inline constexpr double twoPi = 6.283185307179586476925286766559;

/** A sine of the given frequency and amplitude, starting at phase 0. */
inline std::vector<float> sine (double frequency, double sampleRate, int numSamples, float amplitude)
{
    std::vector<float> x ((size_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (twoPi * frequency * (double) i / sampleRate);

    return x;
}

/** Amplitude of the component at `frequency` in x[0..n), measured through a Hann window so that
    neighbouring components and a window that does not hold whole periods leak little. For
    frequency 0 it is the (windowed) mean.
*/
inline double amplitudeAt (const float* x, int n, double frequency, double sampleRate)
{
    std::complex<double> sum = 0.0;
    double windowSum = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (twoPi * (double) i / (double) n);
        sum += w * (double) x[i] * std::polar (1.0, -twoPi * frequency * (double) i / sampleRate);
        windowSum += w;
    }

    return (frequency == 0.0 ? 1.0 : 2.0) * std::abs (sum) / windowSum;
}

/** Energy of harmonics 2 to `highest` relative to the fundamental's, as a ratio of amplitudes. */
inline double harmonicRatio (const float* x, int n, double fundamental, double sampleRate, int highest = 5)
{
    double energy = 0.0;

    for (int h = 2; h <= highest; ++h)
        energy += std::pow (amplitudeAt (x, n, h * fundamental, sampleRate), 2.0);

    return std::sqrt (energy) / amplitudeAt (x, n, fundamental, sampleRate);
}

inline double toDecibels (double ratio) { return 20.0 * std::log10 (ratio); }
} // namespace tone_analysis
