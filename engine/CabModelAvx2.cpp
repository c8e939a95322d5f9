// Built with -mavx2 -mfma; reached only after the CPU has been found to support both.

#include "CabModel.h"

#include <immintrin.h>

namespace
{
// The same rational tanh as fastTanh on 8 values, its polynomials split in powers of m^2 and
// formed with fused multiply-adds.
inline __m256 fastTanh8 (__m256 x) noexcept
{
    const auto v = _mm256_min_ps (_mm256_max_ps (x, _mm256_set1_ps (-5.7f)), _mm256_set1_ps (5.7f));
    const auto m = _mm256_min_ps (_mm256_mul_ps (x, x), _mm256_set1_ps (5.7f * 5.7f));
    const auto m2 = _mm256_mul_ps (m, m);

    const auto numLow = _mm256_fmadd_ps (m, _mm256_set1_ps (270270.0f), _mm256_set1_ps (2027025.0f));
    const auto numHigh = _mm256_fmadd_ps (m, _mm256_set1_ps (36.0f), _mm256_set1_ps (6930.0f));
    const auto num = _mm256_mul_ps (v, _mm256_fmadd_ps (m2, numHigh, numLow));

    const auto denLow = _mm256_fmadd_ps (m, _mm256_set1_ps (945945.0f), _mm256_set1_ps (2027025.0f));
    const auto denHigh = _mm256_add_ps (_mm256_fmadd_ps (m, _mm256_set1_ps (630.0f), _mm256_set1_ps (51975.0f)), m2);
    const auto den = _mm256_fmadd_ps (m2, denHigh, denLow);

    return _mm256_div_ps (num, den);
}

// Unit i of tanh 1 in all 8 lanes; quads[q] holds units 4q .. 4q + 3 in both halves, so this is
// a shuffle within each half.
template <int i>
inline __m256 unit (const __m256 (&quads)[4]) noexcept
{
    return _mm256_permute_ps (quads[i / 4], (i % 4) * 0x55);
}

// Units 2k and 2k + 1 of tanh 1 times their kernel rows, for outputs 8g .. 8g + 7.
template <int k>
inline __m256 pairProducts (const CabModel& c, int g, const __m256 (&quads)[4]) noexcept
{
    const auto first = _mm256_mul_ps (_mm256_load_ps (c.layer2Kernel[2 * k] + 8 * g), unit<2 * k> (quads));
    return _mm256_fmadd_ps (_mm256_load_ps (c.layer2Kernel[2 * k + 1] + 8 * g), unit<2 * k + 1> (quads), first);
}

inline float horizontalSum (__m256 v) noexcept
{
    const auto quad = _mm_add_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
    const auto pair = _mm_add_ps (quad, _mm_movehl_ps (quad, quad));
    return _mm_cvtss_f32 (_mm_add_ss (pair, _mm_shuffle_ps (pair, pair, 1)));
}
}

float processCabSampleAvx2 (CabModel& c, float x)
{
    const auto y = c.state;
    _mm_store_ps (c.inputVector, _mm_setr_ps (x, y, 0.0f, 0.0f));

    const auto vx = _mm256_set1_ps (x);
    const auto vy = _mm256_set1_ps (y);
    __m256 h1[2];
    for (int g = 0; g < 2; ++g)
    {
        // The x term is known before y, so only y's product is left on the chain.
        const auto fromX = _mm256_fmadd_ps (_mm256_load_ps (c.layer1Kernel[0] + 8 * g), vx, _mm256_load_ps (c.layer1Bias + 8 * g));
        const auto acc = _mm256_fmadd_ps (_mm256_load_ps (c.layer1Kernel[1] + 8 * g), vy, fromX);
        _mm256_store_ps (c.layer1Outputs + 8 * g, acc);
        h1[g] = fastTanh8 (acc);
        _mm256_store_ps (c.tanh1Outputs + 8 * g, h1[g]);
    }

    const __m256 quads[4] = { _mm256_permute2f128_ps (h1[0], h1[0], 0x00), _mm256_permute2f128_ps (h1[0], h1[0], 0x11), _mm256_permute2f128_ps (h1[1], h1[1], 0x00), _mm256_permute2f128_ps (h1[1], h1[1], 0x11) };

    // Sixteen products per output group, summed as a tree: the chain is one product and four adds.
    __m256 h2[2];
    for (int g = 0; g < 2; ++g)
    {
        const auto p0 = _mm256_add_ps (pairProducts<0> (c, g, quads), _mm256_load_ps (c.layer2Bias + 8 * g));
        const auto s01 = _mm256_add_ps (p0, pairProducts<1> (c, g, quads));
        const auto s23 = _mm256_add_ps (pairProducts<2> (c, g, quads), pairProducts<3> (c, g, quads));
        const auto s45 = _mm256_add_ps (pairProducts<4> (c, g, quads), pairProducts<5> (c, g, quads));
        const auto s67 = _mm256_add_ps (pairProducts<6> (c, g, quads), pairProducts<7> (c, g, quads));
        const auto acc = _mm256_add_ps (_mm256_add_ps (s01, s23), _mm256_add_ps (s45, s67));
        _mm256_store_ps (c.layer2Outputs + 8 * g, acc);
        h2[g] = fastTanh8 (acc);
        _mm256_store_ps (c.tanh2Outputs + 8 * g, h2[g]);
    }

    const auto w0 = _mm256_load_ps (c.layer3Weights);
    const auto w1 = _mm256_load_ps (c.layer3Weights + 8);

    // The integrator takes the step folded into the weights and the bias into its old value, so
    // the products go straight into the new state.
    const auto r = _mm256_set1_ps (c.step);
    const auto start = _mm256_setr_ps (y + c.layer3Bias * c.step, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    const auto scaled = _mm256_fmadd_ps (h2[1], _mm256_mul_ps (w1, r), _mm256_fmadd_ps (h2[0], _mm256_mul_ps (w0, r), start));
    c.state = horizontalSum (scaled);

    // The network output itself, off the chain, for the members that show it.
    const auto o = _mm_set1_ps (horizontalSum (_mm256_fmadd_ps (h2[1], w1, _mm256_mul_ps (h2[0], w0))) + c.layer3Bias);
    _mm_store_ps (c.lastOutput, o);
    _mm_store_ps (c.layer3Output, o);

    return x + (c.state - x) * c.mix;
}
