#include "LanczosResampler.h"

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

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
    stepWhole = (int64_t) std::floor (step);
    stepFraction = (uint32_t) std::llround ((step - (double) stepWhole) * 4294967296.0);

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
    rowLength = (taps + 3) & ~3;
    phases.assign ((size_t) ((numPhases + 1) * rowLength), 0.0f);

    for (int p = 0; p <= numPhases; ++p)
    {
        // Distance of the output instant from tap m, for a fractional position p / numPhases.
        const auto frac = (double) p / (double) numPhases;
        auto* row = phases.data() + p * rowLength;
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
    nextFraction = 0;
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
    int produced = 0;

    // Locals, so that the stores to out need not reload the state.
    float* const hist = history.data();
    const float* const rows = phases.data();
    const int length = rowLength;
    const int lookahead = support;
    const int64_t whole = stepWhole;
    const uint32_t fraction = stepFraction;
    int64_t received = inputCount;
    int64_t index = nextIndex;
    uint32_t frac = nextFraction;

    // Inputs go into the history a chunk at a time before the outputs read them: a vector load
    // over a sample stored just before cannot be forwarded from the store and would stall.
    constexpr int chunk = historySize / 4;
    for (int start = 0; start < n; start += chunk)
    {
        const auto count = std::min (chunk, n - start);
        for (int i = 0; i < count; ++i)
        {
            const auto p = (size_t) ((received + i) & mask);
            hist[p] = in[start + i];
            hist[p + historySize] = in[start + i];
        }
        received += count;

        // An output instant t needs the inputs up to floor (t) + support.
        while (index + lookahead < received)
        {
            // The mirrored history lets a row of taps (padded with zero weights to whole
            // vectors) read past the wrap without a seam.
            const auto* x = hist + ((index - lookahead + 1) & mask);
            // The top 9 bits of the fraction pick the phase, the other 23 interpolate.
            const auto phase = (int) (frac >> (32 - phaseBits));
            const auto t = _mm_set1_ps ((float) (frac & ((1u << (32 - phaseBits)) - 1)) * (1.0f / (float) (1u << (32 - phaseBits))));
            const auto* w0 = rows + phase * length;
            const auto* w1 = w0 + length;

            auto acc = _mm_setzero_ps();
            for (int m = 0; m < length; m += 4)
            {
                const auto a = _mm_load_ps (w0 + m);
                const auto w = _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (_mm_load_ps (w1 + m), a), t));
                acc = _mm_add_ps (acc, _mm_mul_ps (w, _mm_loadu_ps (x + m)));
            }
            acc = _mm_add_ps (acc, _mm_movehl_ps (acc, acc));
            acc = _mm_add_ss (acc, _mm_shuffle_ps (acc, acc, 0x55));
            out[produced++] = _mm_cvtss_f32 (acc);

            // Fixed point keeps the loop-carried chain to integer adds.
            const auto sum = (uint64_t) frac + fraction;
            index += whole + (int64_t) (sum >> 32);
            frac = (uint32_t) sum;
        }
    }

    inputCount = received;
    nextIndex = index;
    nextFraction = frac;
    return produced;
}
