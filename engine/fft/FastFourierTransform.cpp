#include "FastFourierTransform.h"

#include <cmath>
#include <complex>
#include <emmintrin.h>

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
// With factor: the twiddles times (re, im).
void appendTwiddlePair (std::vector<float>& table, int k0, int k1, int length, std::complex<double> factor = 1.0)
{
    const auto w0 = factor * std::polar (1.0, -2.0 * M_PI * (double) k0 / (double) length);
    const auto w1 = factor * std::polar (1.0, -2.0 * M_PI * (double) k1 / (double) length);
    const auto c0 = (float) w0.real(), s0 = (float) w0.imag();
    const auto c1 = (float) w1.real(), s1 = (float) w1.imag();
    table.insert (table.end(), { c0, c0, c1, c1, -s0, s0, -s1, s1 });
}

inline __m128 swapReIm (__m128 x) { return _mm_shuffle_ps (x, x, _MM_SHUFFLE (2, 3, 0, 1)); }
inline __m128 swapHalves (__m128 x) { return _mm_shuffle_ps (x, x, _MM_SHUFFLE (1, 0, 3, 2)); }

inline __m128 signMask (bool a, bool b, bool c, bool d)
{
    const auto s = [] (bool on)
    { return on ? (int) 0x80000000 : 0; };
    return _mm_castsi128_ps (_mm_setr_epi32 (s (a), s (b), s (c), s (d)));
}
// -i * d forward, +i * d inverse.
template <bool inverse>
inline __m128 rotate (__m128 d)
{
    const auto lanes = inverse ? signMask (true, false, true, false) : signMask (false, true, false, true);
    return _mm_xor_ps (swapReIm (d), lanes);
}

// Two complex products at once, x * w forward and x * conj (w) inverse, with w as stored by
// appendTwiddlePair: x * (wr, wr) + swapped (x) * (-wi, wi).
template <bool inverse>
inline __m128 multiply (__m128 x, const float* w)
{
    const auto re = _mm_mul_ps (x, _mm_loadu_ps (w));
    const auto im = _mm_mul_ps (swapReIm (x), _mm_loadu_ps (w + 4));
    return inverse ? _mm_sub_ps (re, im) : _mm_add_ps (re, im);
}

// 4- and 8-point transforms of r[0], r[stride], ... into y[0 ..], two at once.
template <bool inverse>
inline void transform4 (const __m128* r, int stride, __m128* y)
{
    const auto a = _mm_add_ps (r[0], r[2 * stride]), b = _mm_sub_ps (r[0], r[2 * stride]);
    const auto c = _mm_add_ps (r[stride], r[3 * stride]), e = rotate<inverse> (_mm_sub_ps (r[stride], r[3 * stride]));
    y[0] = _mm_add_ps (a, c);
    y[1] = _mm_add_ps (b, e);
    y[2] = _mm_sub_ps (a, c);
    y[3] = _mm_sub_ps (b, e);
}

template <bool inverse>
inline void transform8 (const __m128* r, __m128* y)
{
    __m128 e[4], o[4];
    transform4<inverse> (r, 2, e);
    transform4<inverse> (r + 1, 2, o);
    const auto sqrtHalf = _mm_set1_ps (0.70710678118654752f);
    const auto o1 = _mm_mul_ps (sqrtHalf, _mm_add_ps (o[1], rotate<inverse> (o[1])));
    const auto o2 = rotate<inverse> (o[2]);
    const auto o3 = _mm_mul_ps (sqrtHalf, _mm_sub_ps (rotate<inverse> (o[3]), o[3]));
    y[0] = _mm_add_ps (e[0], o[0]);
    y[4] = _mm_sub_ps (e[0], o[0]);
    y[1] = _mm_add_ps (e[1], o1);
    y[5] = _mm_sub_ps (e[1], o1);
    y[2] = _mm_add_ps (e[2], o2);
    y[6] = _mm_sub_ps (e[2], o2);
    y[3] = _mm_add_ps (e[3], o3);
    y[7] = _mm_sub_ps (e[3], o3);
}

// Bit reversal and the first radix-4 pass in one sweep. With index bits (t, mid, s), t and s
// two bits each, the 16 values of one mid move to the places of the reversed mid and back, so
// each pair of mids is read whole before either is written. For each s the values of all four
// t become one 4-point transform at four neighbouring places, in quarter reverse (s).
template <bool inverse>
void reverseWithFirstPass (float* data, int m, const std::vector<uint32_t>& blocks) noexcept
{
    using Block = __m128[4][2]; // rows t, two columns per vector
    const int quarter = m / 2; // in floats

    const auto load = [&] (uint32_t mid, Block& v)
    {
        const float* p = data + 8 * mid;
        for (int t = 0; t < 4; ++t)
        {
            v[t][0] = _mm_loadu_ps (p + t * quarter);
            v[t][1] = _mm_loadu_ps (p + t * quarter + 4);
        }
    };

    const auto store = [&] (uint32_t mid, const Block& v)
    {
        float* p = data + 8 * mid;
        static constexpr int reversedColumn[] = { 0, 2, 1, 3 };
        for (int c = 0; c < 2; ++c)
        {
            const __m128 r[] = { v[0][c], v[1][c], v[2][c], v[3][c] };
            __m128 y[4];
            transform4<inverse> (r, 1, y);
            float* even = p + quarter * reversedColumn[2 * c];
            float* odd = p + quarter * reversedColumn[2 * c + 1];
            _mm_storeu_ps (even, _mm_movelh_ps (y[0], y[1]));
            _mm_storeu_ps (even + 4, _mm_movelh_ps (y[2], y[3]));
            _mm_storeu_ps (odd, _mm_movehl_ps (y[1], y[0]));
            _mm_storeu_ps (odd + 4, _mm_movehl_ps (y[3], y[2]));
        }
    };

    for (size_t i = 0; i < blocks.size(); i += 2)
    {
        const auto mid = blocks[i], reversed = blocks[i + 1];
        Block a, b;
        load (mid, a);
        if (mid == reversed)
        {
            store (mid, a);
            continue;
        }
        load (reversed, b);
        store (reversed, a);
        store (mid, b);
    }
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

    // The split step's products folded into its twiddles: -i W^k / 2 forward, i conj (W^k) back.
    for (int k = 1; k + 1 <= size / 4; k += 2)
    {
        appendTwiddlePair (splitForwardTwiddles, k, k + 1, size, { 0.0, -0.5 });
        appendTwiddlePair (splitInverseTwiddles, -k, -(k + 1), size, { 0.0, 1.0 });
    }

    for (int j = 0; j < 4; j += 2)
        appendTwiddlePair (eightPointTwiddles, j, j + 1, 8);

    for (int j = 0; j < 4; j += 2)
        for (int t = 1; t < 8; ++t)
            appendTwiddlePair (thirtyTwoPointTwiddles, t * j, t * (j + 1), 32);

    radix4Offsets.assign ((size_t) order + 1, 0);
    for (int bits = 4; bits <= order; ++bits)
    {
        const int length = 1 << bits, quarter = length / 4;
        radix4Offsets[(size_t) bits] = (int) radix4Twiddles.size();
        for (int j = 0; j < quarter; j += 2)
            for (int r : { 2, 1, 3 })
                appendTwiddlePair (radix4Twiddles, r * j, r * (j + 1), length);
    }

    // Sizes from 16 reverse their bits in blocks of 16 (see reverseWithFirstPass), smaller ones by swaps.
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

// In place, decimation in time. m is n or n / 2; the twiddles of a pass depend only on its
// length, so the same tables serve both.
void FastFourierTransform::complexCore (float* data, int m, bool inverse) const noexcept
{
    if (inverse)
        complexPasses<true> (data, m);
    else
        complexPasses<false> (data, m);
}

template <bool inverse>
void FastFourierTransform::complexPasses (float* data, int m) const noexcept
{
    if (m < 2)
        return;

    const bool oddLog = (m & 0x55555555) == 0;
    int quarter = 4;

    if (m >= 16)
    {
        reverseWithFirstPass<inverse> (data, m, m == size ? blocksFull : blocksHalf);

        if (oddLog)
        {
            // One radix-8 pass from length 4 to 32; the eight sub-transforms lie in the order
            // of bit-reversed residues.
            static constexpr int reversed3[] = { 0, 4, 2, 6, 1, 5, 3, 7 };
            for (int i = 0; i < m; i += 32)
            {
                auto* p = data + 2 * i;
                for (int j = 0; j < 4; j += 2)
                {
                    const float* w = thirtyTwoPointTwiddles.data() + 28 * j;
                    __m128 r[8], y[8];
                    r[0] = _mm_loadu_ps (p + 2 * j + 8 * reversed3[0]);
                    for (int t = 1; t < 8; ++t)
                        r[t] = multiply<inverse> (_mm_loadu_ps (p + 2 * j + 8 * reversed3[t]), w + 8 * (t - 1));
                    transform8<inverse> (r, y);
                    for (int k = 0; k < 8; ++k)
                        _mm_storeu_ps (p + 2 * j + 8 * k, y[k]);
                }
            }
            quarter = 32;
        }
    }
    else
    {
        // Small sizes: swaps, lengths 2 and 4 together, and for 8 one radix-2 pass.
        const auto& swaps = m == size ? swapsFull : swapsHalf;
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

        // After the bit reversal a group of four holds the sub-transforms of residues 0, 2, 1, 3.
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

        if (m == 8)
        {
            for (int j = 0; j < 4; j += 2)
            {
                const auto v = multiply<inverse> (_mm_loadu_ps (data + 8 + 2 * j), eightPointTwiddles.data() + 4 * j);
                const auto u = _mm_loadu_ps (data + 2 * j);
                _mm_storeu_ps (data + 2 * j, _mm_add_ps (u, v));
                _mm_storeu_ps (data + 8 + 2 * j, _mm_sub_ps (u, v));
            }
        }
    }

    // Radix-4 passes; after the bit reversal the four sub-transforms of a group of length
    // 4 * quarter lie in the order of residues 0, 2, 1, 3.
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
                const auto t2 = multiply<inverse> (_mm_loadu_ps (p0 + stride), w);
                const auto t1 = multiply<inverse> (_mm_loadu_ps (p0 + 2 * stride), w + 8);
                const auto t3 = multiply<inverse> (_mm_loadu_ps (p0 + 3 * stride), w + 16);

                const auto a = _mm_add_ps (t0, t2), b = _mm_sub_ps (t0, t2);
                const auto c = _mm_add_ps (t1, t3), e = rotate<inverse> (_mm_sub_ps (t1, t3));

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
    const auto half = _mm_set1_ps (0.5f);

    // X[k] = e + t and X[m - k] = conj (e - t), with e = (a + b) / 2, t = W^k (a - b) / 2i.
    int k = 1;
    for (; 2 * k < m - 2; k += 2)
    {
        auto* pk = data + 2 * k;
        auto* pq = data + 2 * (m - k - 1);
        const auto a = _mm_loadu_ps (pk);
        const auto b = _mm_xor_ps (swapHalves (_mm_loadu_ps (pq)), conjugate); // conj (Z[m - k]), conj (Z[m - k - 1])

        const auto e = _mm_mul_ps (half, _mm_add_ps (a, b));
        const auto t = multiply<false> (_mm_sub_ps (a, b), splitForwardTwiddles.data() + 4 * (k - 1));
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

    // Z[k] = s + t and Z[m - k] = conj (s - t), with s = a + b, t = i conj (W^k) (a - b).
    int k = 1;
    for (; 2 * k < m - 2; k += 2)
    {
        auto* pk = data + 2 * k;
        auto* pq = data + 2 * (m - k - 1);
        const auto a = _mm_loadu_ps (pk);
        const auto b = _mm_xor_ps (swapHalves (_mm_loadu_ps (pq)), conjugate); // conj (X[m - k]), conj (X[m - k - 1])

        const auto sum = _mm_add_ps (a, b);
        const auto t = multiply<false> (_mm_sub_ps (a, b), splitInverseTwiddles.data() + 4 * (k - 1));
        _mm_storeu_ps (pk, _mm_add_ps (sum, t));
        _mm_storeu_ps (pq, swapHalves (_mm_xor_ps (_mm_sub_ps (sum, t), conjugate)));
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
