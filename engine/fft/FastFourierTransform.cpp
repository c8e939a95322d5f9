#include "FastFourierTransform.h"

#include <cmath>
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

    swapsFull = bitReversalSwaps (size);
    swapsHalf = bitReversalSwaps (size > 1 ? size / 2 : 1);
}

// In place, radix 2, decimation in time; m is n or n / 2 and takes every (n / m)-th twiddle.
void FastFourierTransform::complexCore (float* data, int m, bool inverse) const noexcept
{
    if (m < 2)
        return;

    const auto& swaps = m == size ? swapsFull : swapsHalf;
    for (size_t s = 0; s < swaps.size(); s += 2)
    {
        auto* a = data + 2 * swaps[s];
        auto* b = data + 2 * swaps[s + 1];
        std::swap (a[0], b[0]);
        std::swap (a[1], b[1]);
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

    const int stride = size / m;
    const float conj = inverse ? -1.0f : 1.0f;

    for (int len = 8; len <= m; len <<= 1)
    {
        const int half = len >> 1;
        const int step = stride * (m / len);

        for (int i = 0; i < m; i += len)
        {
            auto* lo = data + 2 * i;
            auto* hi = lo + 2 * half;

            for (int j = 0; j < half; ++j)
            {
                const float wr = twiddles[(size_t) (2 * j * step)];
                const float wi = conj * twiddles[(size_t) (2 * j * step + 1)];
                const float xr = hi[2 * j], xi = hi[2 * j + 1];
                const float vr = xr * wr - xi * wi;
                const float vi = xr * wi + xi * wr;
                const float ur = lo[2 * j], ui = lo[2 * j + 1];
                lo[2 * j] = ur + vr;
                lo[2 * j + 1] = ui + vi;
                hi[2 * j] = ur - vr;
                hi[2 * j + 1] = ui - vi;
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
