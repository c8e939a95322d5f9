#include "FastFourierTransform.h"

#include <cmath>
#include <emmintrin.h>
#include <utility>

namespace
{
std::vector<uint32_t> bitReversalSwaps (int m)
{
    std::vector<uint32_t> swaps;
    int bits = 0;
    while ((1 << bits) < m)
        ++bits;

    for (int i = 0; i < m; ++i)
    {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        if (i < r)
        {
            swaps.push_back ((uint32_t) i);
            swaps.push_back ((uint32_t) r);
        }
    }
    return swaps;
}
}

FastFourierTransform::FastFourierTransform (int orderToUse)
    : order (orderToUse < 0 ? 0 : orderToUse)
    , size (1 << order)
{
    twiddles.resize ((size_t) (size > 1 ? size : 2));
    for (int k = 0; k < size / 2; ++k)
    {
        const auto a = -2.0 * M_PI * (double) k / (double) size;
        twiddles[(size_t) (2 * k)] = (float) std::cos (a);
        twiddles[(size_t) (2 * k + 1)] = (float) std::sin (a);
    }

    // Per stage length 8 .. n, for each two neighbouring butterflies: their real parts twice
    // each, then their imaginary parts with alternating sign, as the vector multiply wants them.
    for (int len = 8; len <= size; len <<= 1)
    {
        stageOffsets.push_back ((int) stageTwiddles.size());
        for (int j = 0; j < len / 2; j += 2)
        {
            const auto a0 = -2.0 * M_PI * (double) j / (double) len;
            const auto a1 = -2.0 * M_PI * (double) (j + 1) / (double) len;
            const auto c0 = (float) std::cos (a0), s0 = (float) std::sin (a0);
            const auto c1 = (float) std::cos (a1), s1 = (float) std::sin (a1);
            stageTwiddles.insert (stageTwiddles.end(), { c0, c0, c1, c1, -s0, s0, -s1, s1 });
        }
    }

    swapsFull = bitReversalSwaps (size);
    swapsHalf = bitReversalSwaps (size > 1 ? size / 2 : 1);
}

// In place, radix 2, decimation in time; m is n or n / 2 and takes every (n / m)-th twiddle.
void FastFourierTransform::complexCore (float* data, int m, bool inverse) const noexcept
{
    if (m < 2)
        return;

    const auto& swaps = m == size ? swapsFull : swapsHalf;
    // Whole complex values move as 64-bit words.
    for (size_t s = 0; s < swaps.size(); s += 2)
    {
        auto* a = data + 2 * swaps[s];
        auto* b = data + 2 * swaps[s + 1];
        const auto va = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (a));
        const auto vb = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (b));
        _mm_storel_pi (reinterpret_cast<__m64*> (a), vb);
        _mm_storel_pi (reinterpret_cast<__m64*> (b), va);
    }

    // Length-2 butterflies need no twiddle.
    for (int i = 0; i < m; i += 2)
    {
        auto* a = data + 2 * i;
        const float ur = a[0], ui = a[1], vr = a[2], vi = a[3];
        a[0] = ur + vr;
        a[1] = ui + vi;
        a[2] = ur - vr;
        a[3] = ui - vi;
    }

    // Length 4: the twiddles are 1 and -i (forward) or +i (inverse).
    if (m >= 4)
    {
        const float sign = inverse ? -1.0f : 1.0f;
        for (int i = 0; i < m; i += 4)
        {
            auto* a = data + 2 * i;
            const float u0r = a[0], u0i = a[1], u1r = a[2], u1i = a[3];
            const float v0r = a[4], v0i = a[5];
            // v1 * (-i) = (v1i, -v1r); with +i: (-v1i, v1r)
            const float v1r = sign * a[7], v1i = -sign * a[6];
            a[0] = u0r + v0r;
            a[1] = u0i + v0i;
            a[4] = u0r - v0r;
            a[5] = u0i - v0i;
            a[2] = u1r + v1r;
            a[3] = u1i + v1i;
            a[6] = u1r - v1r;
            a[7] = u1i - v1i;
        }
    }

    // Two butterflies per vector: x * w = x * (wr, wr) + swapped (x) * (-wi, wi).
    const auto flip = _mm_castsi128_ps (_mm_set1_epi32 (inverse ? (int) 0x80000000 : 0));
    int stage = 0;

    for (int len = 8; len <= m; len <<= 1, ++stage)
    {
        const int half = len >> 1;
        const float* w = stageTwiddles.data() + stageOffsets[(size_t) stage];

        for (int i = 0; i < m; i += len)
        {
            auto* lo = data + 2 * i;
            auto* hi = lo + 2 * half;

            for (int j = 0; j < half; j += 2)
            {
                const auto wr = _mm_loadu_ps (w + 4 * j);
                const auto wi = _mm_xor_ps (_mm_loadu_ps (w + 4 * j + 4), flip);
                const auto x = _mm_loadu_ps (hi + 2 * j);
                const auto v = _mm_add_ps (_mm_mul_ps (x, wr), _mm_mul_ps (_mm_shuffle_ps (x, x, _MM_SHUFFLE (2, 3, 0, 1)), wi));
                const auto u = _mm_loadu_ps (lo + 2 * j);
                _mm_storeu_ps (lo + 2 * j, _mm_add_ps (u, v));
                _mm_storeu_ps (hi + 2 * j, _mm_sub_ps (u, v));
            }
        }
    }
}

void FastFourierTransform::complexTransform (float* data, bool inverse) const noexcept
{
    complexCore (data, size, inverse);
}

// The n reals are read as n / 2 complex values (even samples real, odd imaginary), transformed,
// and the two interleaved half-size spectra are then separated and combined.
void FastFourierTransform::realForward (float* data) const noexcept
{
    if (size == 1)
    {
        data[1] = 0.0f;
        return;
    }

    const int m = size / 2;
    complexCore (data, m, false);

    const float z0r = data[0], z0i = data[1];
    data[0] = z0r + z0i;
    data[1] = 0.0f;
    data[2 * m] = z0r - z0i;
    data[2 * m + 1] = 0.0f;

    for (int k = 1; k <= m / 2; ++k)
    {
        const int q = m - k;
        const float ar = data[2 * k], ai = data[2 * k + 1];
        const float br = data[2 * q], bi = -data[2 * q + 1]; // conj (Z[m - k])

        const float er = 0.5f * (ar + br), ei = 0.5f * (ai + bi);
        const float or_ = 0.5f * (ai - bi), oi = -0.5f * (ar - br); // (a - b) / 2i

        const float wr = twiddles[(size_t) (2 * k)], wi = twiddles[(size_t) (2 * k + 1)];
        const float tr = wr * or_ - wi * oi, ti = wr * oi + wi * or_;

        data[2 * k] = er + tr;
        data[2 * k + 1] = ei + ti;
        data[2 * q] = er - tr; // conj (E - t)
        data[2 * q + 1] = -(ei - ti);
    }
}

void FastFourierTransform::realInverse (float* data) const noexcept
{
    if (size == 1)
        return;

    const int m = size / 2;
    const float x0 = data[0], xm = data[2 * m];
    data[0] = x0 + xm;
    data[1] = x0 - xm;

    for (int k = 1; k <= m / 2; ++k)
    {
        const int q = m - k;
        const float ar = data[2 * k], ai = data[2 * k + 1];
        const float br = data[2 * q], bi = -data[2 * q + 1]; // conj (X[m - k])

        const float sr = ar + br, si = ai + bi;
        const float dr = ar - br, di = ai - bi;

        // t = i * conj (W^k) * d
        const float wr = twiddles[(size_t) (2 * k)], wi = -twiddles[(size_t) (2 * k + 1)];
        const float pr = wr * dr - wi * di, pi = wr * di + wi * dr;
        const float tr = -pi, ti = pr;

        data[2 * k] = sr + tr;
        data[2 * k + 1] = si + ti;
        data[2 * q] = sr - tr; // conj (s - t)
        data[2 * q + 1] = -(si - ti);
    }

    complexCore (data, m, true);
}
