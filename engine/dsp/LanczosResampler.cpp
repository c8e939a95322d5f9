#include "LanczosResampler.h"

#include <algorithm>
#include <cmath>

LanczosResampler::LanczosResampler()
{
    // Lanczos window sinc (x) sinc (x / order) on [0, order], sampled finely and interpolated linearly.
    table.resize ((size_t) (order * tableResolution + 2));
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto x = (double) i / (double) tableResolution;
        if (x == 0.0)
            table[i] = 1.0f;
        else if (x >= (double) order)
            table[i] = 0.0f;
        else
        {
            const auto px = M_PI * x;
            table[i] = (float) (std::sin (px) / px * std::sin (px / order) / (px / order));
        }
    }

    history.assign (2 * historySize, 0.0f);
    buildPhases();
}

void LanczosResampler::prepare (double /*inputRate*/, double newRatio)
{
    ratio = newRatio > 0.0 ? newRatio : 1.0;
    step = 1.0 / ratio;

    // Going down in rate the kernel is widened so that it also removes what would alias.
    constexpr int maxSupport = historySize / 4;
    cutoff = std::max (std::min (1.0, ratio), (double) order / (double) maxSupport);
    support = (int) std::ceil ((double) order / cutoff - 1.0e-9);

    buildPhases();
    reset();
}

void LanczosResampler::buildPhases()
{
    const auto taps = 2 * support;
    phases.assign ((size_t) ((numPhases + 1) * taps), 0.0f);

    for (int p = 0; p <= numPhases; ++p)
    {
        // Distance of the output instant from tap m, for a fractional position p / numPhases.
        const auto frac = (double) p / (double) numPhases;
        auto* row = phases.data() + p * taps;
        double sum = 0.0;
        for (int m = 0; m < taps; ++m)
        {
            row[m] = kernel ((frac + (double) (support - 1 - m)) * cutoff);
            sum += (double) row[m];
        }
        for (int m = 0; m < taps; ++m)
            row[m] = sum != 0.0 ? (float) ((double) row[m] / sum) : 0.0f;
    }
}

void LanczosResampler::reset() noexcept
{
    std::fill (history.begin(), history.end(), 0.0f);
    inputCount = 0;
    nextIndex = 0;
    nextFrac = 0.0;
}

float LanczosResampler::kernel (double x) const noexcept
{
    const auto pos = std::abs (x) * (double) tableResolution;
    const auto i = (size_t) pos;
    if (i >= (size_t) (order * tableResolution))
        return 0.0f;

    const auto frac = (float) (pos - (double) i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

int LanczosResampler::process (const float* in, float* out, int n) noexcept
{
    constexpr int64_t mask = historySize - 1;
    const auto taps = 2 * support;
    int produced = 0;

    for (int i = 0; i < n; ++i)
    {
        const auto p = (size_t) (inputCount & mask);
        history[p] = in[i];
        history[p + historySize] = in[i];
        ++inputCount;

        // An output instant t needs the inputs up to floor (t) + support.
        while (nextIndex + support < inputCount)
        {
            const auto* x = history.data() + ((nextIndex - support + 1) & mask);
            const auto pos = nextFrac * (double) numPhases;
            const auto phase = (int) pos;
            const auto t = (float) (pos - (double) phase);
            const auto* w0 = phases.data() + phase * taps;
            const auto* w1 = w0 + taps;

            float a = 0.0f, b = 0.0f;
            for (int m = 0; m < taps; ++m)
            {
                a += w0[m] * x[m];
                b += w1[m] * x[m];
            }
            out[produced++] = a + (b - a) * t;

            nextFrac += step;
            const auto whole = (int64_t) nextFrac;
            nextIndex += whole;
            nextFrac -= (double) whole;
        }
    }

    return produced;
}
