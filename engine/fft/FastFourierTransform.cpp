#include "FastFourierTransform.h"

#include <cmath>
#include <emmintrin.h>
#include <utility>

namespace
{
int reverseBits (int i, int count)
{
    int bits = 0;
    while ((1 << bits) < count)
        ++bits;

    int r = 0;
    for (int b = 0; b < bits; ++b)
        r |= ((i >> b) & 1) << (bits - 1 - b);
    return r;
}

// Pairs (i, reverse (i)) for i < count; with equal ends too if wanted.
std::vector<uint32_t> reversalPairs (int count, bool withFixedPoints)
{
    std::vector<uint32_t> pairs;
    for (int i = 0; i < count; ++i)
    {
        const int r = reverseBits (i, count);
        if (i < r || (withFixedPoints && i == r))
        {
            pairs.push_back ((uint32_t) i);
            pairs.push_back ((uint32_t) r);
        }
    }
    return pairs;
}

// e^(-2 pi i k0 / length) and e^(-2 pi i k1 / length) in the layout of multiply() below.
void appendTwiddlePair (std::vector<float>& table, int k0, int k1, int length)
{
    const auto a0 = -2.0 * M_PI * (double) k0 / (double) length;
    const auto a1 = -2.0 * M_PI * (double) k1 / (double) length;
    const auto c0 = (float) std::cos (a0), s0 = (float) std::sin (a0);
    const auto c1 = (float) std::cos (a1), s1 = (float) std::sin (a1);
    table.insert (table.end(), { c0, c0, c1, c1, -s0, s0, -s1, s1 });
}

inline __m128 swapReIm (__m128 x) { return _mm_shuffle_ps (x, x, _MM_SHUFFLE (2, 3, 0, 1)); }
inline __m128 swapHalves (__m128 x) { return _mm_shuffle_ps (x, x, _MM_SHUFFLE (1, 0, 3, 2)); }

// Two complex products at once: x * w = x * (wr, wr) + swapped (x) * (-wi, wi). flip negates
// the imaginary parts of the twiddles, for the inverse direction.
inline __m128 multiply (__m128 x, const float* w, __m128 flip)
{
    const auto wr = _mm_loadu_ps (w);
    const auto wi = _mm_xor_ps (_mm_loadu_ps (w + 4), flip);
    return _mm_add_ps (_mm_mul_ps (x, wr), _mm_mul_ps (swapReIm (x), wi));
}

inline __m128 signMask (bool a, bool b, bool c, bool d)
{
    const auto s = [] (bool on)
    { return on ? (int) 0x80000000 : 0; };
    return _mm_castsi128_ps (_mm_setr_epi32 (s (a), s (b), s (c), s (d)));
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

    for (int k = 1; k + 1 <= size / 4; k += 2)
        appendTwiddlePair (splitTwiddles, k, k + 1, size);

    for (int j = 0; j < 4; j += 2)
        appendTwiddlePair (eightPointTwiddles, j, j + 1, 8);

    radix4Offsets.assign ((size_t) order + 1, 0);
    for (int bits = 4; bits <= order; ++bits)
    {
        const int length = 1 << bits, quarter = length / 4;
        radix4Offsets[(size_t) bits] = (int) radix4Twiddles.size();
        for (int j = 0; j < quarter; j += 2)
            for (int r : { 2, 1, 3 })
                appendTwiddlePair (radix4Twiddles, r * j, r * (j + 1), length);
    }

    // Sizes from 16 reverse their bits in blocks (see complexCore), smaller ones by swaps.
    const auto reversal = [] (int m, std::vector<uint32_t>& blocks, std::vector<uint32_t>& swaps)
    {
        if (m >= 16)
            blocks = reversalPairs (m / 16, true);
        else
            swaps = reversalPairs (m, false);
    };
    reversal (size, blocksFull, swapsFull);
    reversal (size > 1 ? size / 2 : 1, blocksHalf, swapsHalf);
}

// In place, decimation in time: bit reversal, then radix-4 passes (with one radix-2 pass of
// length 8 when log2 (m) is odd). m is n or n / 2; the twiddles depend only on the length of a
// pass, so the same tables serve both.
void FastFourierTransform::complexCore (float* data, int m, bool inverse) const noexcept
{
    if (m < 2)
        return;

    const auto flip = inverse ? signMask (true, true, true, true) : _mm_setzero_ps();
    // -i * d for the forward direction, +i * d for the inverse, once d's halves are swapped.
    const auto rotateLanes = inverse ? signMask (true, false, true, false) : signMask (false, true, false, true);

    if (m >= 16)
    {
        // Bit reversal and the first radix-4 pass in one sweep. With index bits (t, mid, s),
        // t and s two bits each, the 16 values of one mid move to the 16 places of the reversed
        // mid and back, so each pair of mids is read whole before either is written. For each
        // s the four values t = 0 .. 3 become one 4-point transform at four neighbouring places.
        const auto& blocks = m == size ? blocksFull : blocksHalf;
        const int row = m / 2; // floats from one t to the next

        const auto transformColumns = [&] (const __m128* r, float* outEven, float* outOdd)
        {
            const auto a = _mm_add_ps (r[0], r[2]), b = _mm_sub_ps (r[0], r[2]);
            const auto c = _mm_add_ps (r[1], r[3]), d = _mm_sub_ps (r[1], r[3]);
            const auto e = _mm_xor_ps (swapReIm (d), rotateLanes);
            const auto y0 = _mm_add_ps (a, c), y2 = _mm_sub_ps (a, c);
            const auto y1 = _mm_add_ps (b, e), y3 = _mm_sub_ps (b, e);
            _mm_storeu_ps (outEven, _mm_movelh_ps (y0, y1));
            _mm_storeu_ps (outEven + 4, _mm_movelh_ps (y2, y3));
            _mm_storeu_ps (outOdd, _mm_movehl_ps (y1, y0));
            _mm_storeu_ps (outOdd + 4, _mm_movehl_ps (y3, y2));
        };

        const auto load = [&] (uint32_t mid, __m128* low, __m128* high)
        {
            const float* p = data + 8 * mid;
            for (int t = 0; t < 4; ++t)
            {
                low[t] = _mm_loadu_ps (p + t * row);
                high[t] = _mm_loadu_ps (p + t * row + 4);
            }
        };

        // Column s goes to row reverse (s): 0, 2, 1, 3.
        const auto store = [&] (uint32_t mid, const __m128* low, const __m128* high)
        {
            float* p = data + 8 * mid;
            transformColumns (low, p, p + 2 * row);
            transformColumns (high, p + row, p + 3 * row);
        };

        for (size_t i = 0; i < blocks.size(); i += 2)
        {
            const auto mid = blocks[i], reversed = blocks[i + 1];
            __m128 lowA[4], highA[4], lowB[4], highB[4];
            load (mid, lowA, highA);
            if (mid == reversed)
            {
                store (mid, lowA, highA);
                continue;
            }
            load (reversed, lowB, highB);
            store (reversed, lowA, highA);
            store (mid, lowB, highB);
        }
    }
    else
    {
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

        if (m == 2)
        {
            const float ur = data[0], ui = data[1], vr = data[2], vi = data[3];
            data[0] = ur + vr;
            data[1] = ui + vi;
            data[2] = ur - vr;
            data[3] = ui - vi;
            return;
        }

        // Lengths 2 and 4 together, twiddle-free. After the bit reversal a group of four holds
        // the sub-transforms of residues 0, 2, 1, 3.
        const auto upperHalf = signMask (false, false, true, true);
        const auto rotateUpper = inverse ? signMask (false, false, true, false) : signMask (false, false, false, true);

        for (int i = 0; i < m; i += 4)
        {
            auto* p = data + 2 * i;
            const auto v0 = _mm_loadu_ps (p);
            const auto v1 = _mm_loadu_ps (p + 4);
            const auto ab = _mm_add_ps (_mm_movelh_ps (v0, v0), _mm_xor_ps (_mm_movehl_ps (v0, v0), upperHalf)); // s0 + s2, s0 - s2
            const auto cd = _mm_add_ps (_mm_movelh_ps (v1, v1), _mm_xor_ps (_mm_movehl_ps (v1, v1), upperHalf)); // s1 + s3, s1 - s3
            const auto ce = _mm_xor_ps (_mm_shuffle_ps (cd, cd, _MM_SHUFFLE (2, 3, 1, 0)), rotateUpper);
            _mm_storeu_ps (p, _mm_add_ps (ab, ce));
            _mm_storeu_ps (p + 4, _mm_sub_ps (ab, ce));
        }
    }

    int quarter = 4;

    if ((m & 0x55555555) == 0 && m >= 8) // log2 (m) odd: one radix-2 pass of length 8
    {
        for (int i = 0; i < m; i += 8)
        {
            auto* lo = data + 2 * i;
            auto* hi = lo + 8;
            for (int j = 0; j < 4; j += 2)
            {
                const auto v = multiply (_mm_loadu_ps (hi + 2 * j), eightPointTwiddles.data() + 4 * j, flip);
                const auto u = _mm_loadu_ps (lo + 2 * j);
                _mm_storeu_ps (lo + 2 * j, _mm_add_ps (u, v));
                _mm_storeu_ps (hi + 2 * j, _mm_sub_ps (u, v));
            }
        }
        quarter = 8;
    }

    for (; 4 * quarter <= m; quarter *= 4)
    {
        int bits = 0;
        while ((1 << bits) < 4 * quarter)
            ++bits;
        const float* table = radix4Twiddles.data() + radix4Offsets[(size_t) bits];
        const int stride = 2 * quarter;

        for (int i = 0; i < m; i += 4 * quarter)
        {
            auto* p = data + 2 * i;
            const float* w = table;

            for (int j = 0; j < quarter; j += 2, w += 24)
            {
                auto* p0 = p + 2 * j;
                const auto t0 = _mm_loadu_ps (p0);
                const auto t2 = multiply (_mm_loadu_ps (p0 + stride), w, flip);
                const auto t1 = multiply (_mm_loadu_ps (p0 + 2 * stride), w + 8, flip);
                const auto t3 = multiply (_mm_loadu_ps (p0 + 3 * stride), w + 16, flip);

                const auto a = _mm_add_ps (t0, t2), b = _mm_sub_ps (t0, t2);
                const auto c = _mm_add_ps (t1, t3), d = _mm_sub_ps (t1, t3);
                const auto e = _mm_xor_ps (swapReIm (d), rotateLanes);

                _mm_storeu_ps (p0, _mm_add_ps (a, c));
                _mm_storeu_ps (p0 + stride, _mm_add_ps (b, e));
                _mm_storeu_ps (p0 + 2 * stride, _mm_sub_ps (a, c));
                _mm_storeu_ps (p0 + 3 * stride, _mm_sub_ps (b, e));
            }
        }
    }
}

void FastFourierTransform::complexTransform (float* data, bool inverse) const noexcept
{
    complexCore (data, size, inverse);
}

// The n reals are read as n / 2 complex values (even samples real, odd imaginary), transformed,
// and the two interleaved half-size spectra are then separated and combined. Bins k and
// m - k are worked on together, two k at a time, the mirrored pair read as one vector.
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

    const auto conjugate = signMask (false, true, false, true);
    const auto reLanes = signMask (true, false, true, false);
    const auto half = _mm_set1_ps (0.5f);

    int k = 1;
    for (; 2 * k < m - 2; k += 2)
    {
        auto* pk = data + 2 * k;
        auto* pq = data + 2 * (m - k - 1);
        const auto a = _mm_loadu_ps (pk);
        const auto b = _mm_xor_ps (swapHalves (_mm_loadu_ps (pq)), conjugate); // conj (Z[m - k]), conj (Z[m - k - 1])

        const auto e = _mm_mul_ps (half, _mm_add_ps (a, b));
        const auto d = _mm_mul_ps (half, _mm_sub_ps (a, b));
        // t = W^k * o with o = d / i; swapped (o) is d with its real parts negated
        const float* w = splitTwiddles.data() + 4 * (k - 1);
        const auto o = _mm_xor_ps (swapReIm (d), conjugate);
        const auto t = _mm_add_ps (_mm_mul_ps (o, _mm_loadu_ps (w)), _mm_mul_ps (_mm_xor_ps (d, reLanes), _mm_loadu_ps (w + 4)));

        _mm_storeu_ps (pk, _mm_add_ps (e, t));
        _mm_storeu_ps (pq, swapHalves (_mm_xor_ps (_mm_sub_ps (e, t), conjugate)));
    }

    for (; k <= m / 2; ++k)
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

    const auto conjugate = signMask (false, true, false, true);
    const auto reLanes = signMask (true, false, true, false);
    const auto all = signMask (true, true, true, true);

    int k = 1;
    for (; 2 * k < m - 2; k += 2)
    {
        auto* pk = data + 2 * k;
        auto* pq = data + 2 * (m - k - 1);
        const auto a = _mm_loadu_ps (pk);
        const auto b = _mm_xor_ps (swapHalves (_mm_loadu_ps (pq)), conjugate); // conj (X[m - k]), conj (X[m - k - 1])

        const auto s = _mm_add_ps (a, b);
        const auto d = _mm_sub_ps (a, b);
        // t = i * conj (W^k) * d
        const float* w = splitTwiddles.data() + 4 * (k - 1);
        const auto p = _mm_add_ps (_mm_mul_ps (d, _mm_loadu_ps (w)), _mm_mul_ps (swapReIm (d), _mm_xor_ps (_mm_loadu_ps (w + 4), all)));
        const auto t = _mm_xor_ps (swapReIm (p), reLanes);

        _mm_storeu_ps (pk, _mm_add_ps (s, t));
        _mm_storeu_ps (pq, swapHalves (_mm_xor_ps (_mm_sub_ps (s, t), conjugate)));
    }

    for (; k <= m / 2; ++k)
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
