// Built with -mavx512f -mavx2 -mfma; reached only after the CPU and the operating system have
// been found to support the ZMM state.

// GCC 12 warns about the deliberately undefined start values inside its own AVX-512 header.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include "CabModel.h"

namespace
{
// The same rational tanh as fastTanh on all 16 units at once, its polynomials split in powers
// of m^2 and formed with fused multiply-adds.
inline __m512 fastTanh16 (__m512 x) noexcept
{
    const auto v = _mm512_min_ps (_mm512_max_ps (x, _mm512_set1_ps (-5.7f)), _mm512_set1_ps (5.7f));
    const auto m = _mm512_min_ps (_mm512_mul_ps (x, x), _mm512_set1_ps (5.7f * 5.7f));
    const auto m2 = _mm512_mul_ps (m, m);

    const auto numLow = _mm512_fmadd_ps (m, _mm512_set1_ps (270270.0f), _mm512_set1_ps (2027025.0f));
    const auto numHigh = _mm512_fmadd_ps (m, _mm512_set1_ps (36.0f), _mm512_set1_ps (6930.0f));
    const auto num = _mm512_mul_ps (v, _mm512_fmadd_ps (m2, numHigh, numLow));

    const auto denLow = _mm512_fmadd_ps (m, _mm512_set1_ps (945945.0f), _mm512_set1_ps (2027025.0f));
    const auto denHigh = _mm512_add_ps (_mm512_fmadd_ps (m, _mm512_set1_ps (630.0f), _mm512_set1_ps (51975.0f)), m2);
    const auto den = _mm512_fmadd_ps (m2, denHigh, denLow);

    return _mm512_div_ps (num, den);
}

// Unit i of tanh 1 in all 16 lanes; quads[q] holds units 4q .. 4q + 3 in every 128-bit lane, so
// this is a shuffle within each lane.
template <int i>
inline __m512 unit (const __m512 (&quads)[4]) noexcept
{
    return _mm512_permute_ps (quads[i / 4], (i % 4) * 0x55);
}

// Units 2k and 2k + 1 of tanh 1 times their kernel rows.
template <int k>
inline __m512 pairProducts (const CabModel& c, const __m512 (&quads)[4]) noexcept
{
    const auto first = _mm512_mul_ps (_mm512_load_ps (c.layer2Kernel[2 * k]), unit<2 * k> (quads));
    return _mm512_fmadd_ps (_mm512_load_ps (c.layer2Kernel[2 * k + 1]), unit<2 * k + 1> (quads), first);
}

inline float horizontalSum (__m512 v) noexcept
{
    const auto oct = _mm256_add_ps (_mm512_castps512_ps256 (v), _mm256_castpd_ps (_mm512_extractf64x4_pd (_mm512_castps_pd (v), 1)));
    const auto quad = _mm_add_ps (_mm256_castps256_ps128 (oct), _mm256_extractf128_ps (oct, 1));
    const auto pair = _mm_add_ps (quad, _mm_movehl_ps (quad, quad));
    return _mm_cvtss_f32 (_mm_add_ss (pair, _mm_shuffle_ps (pair, pair, 1)));
}
}

float processCabSampleAvx512 (CabModel& c, float x)
{
    const auto y = c.state;
    _mm_store_ps (c.inputVector, _mm_setr_ps (x, y, 0.0f, 0.0f));

    // The x term is known before y, so only y's product is left on the chain.
    const auto fromX = _mm512_fmadd_ps (_mm512_load_ps (c.layer1Kernel[0]), _mm512_set1_ps (x), _mm512_load_ps (c.layer1Bias));
    const auto acc1 = _mm512_fmadd_ps (_mm512_load_ps (c.layer1Kernel[1]), _mm512_set1_ps (y), fromX);
    _mm512_store_ps (c.layer1Outputs, acc1);
    const auto h1 = fastTanh16 (acc1);
    _mm512_store_ps (c.tanh1Outputs, h1);

    const __m512 quads[4] = { _mm512_shuffle_f32x4 (h1, h1, 0x00), _mm512_shuffle_f32x4 (h1, h1, 0x55), _mm512_shuffle_f32x4 (h1, h1, 0xaa), _mm512_shuffle_f32x4 (h1, h1, 0xff) };

    // Sixteen products summed as a tree: the chain is one product and four adds.
    const auto p0 = _mm512_add_ps (pairProducts<0> (c, quads), _mm512_load_ps (c.layer2Bias));
    const auto s01 = _mm512_add_ps (p0, pairProducts<1> (c, quads));
    const auto s23 = _mm512_add_ps (pairProducts<2> (c, quads), pairProducts<3> (c, quads));
    const auto s45 = _mm512_add_ps (pairProducts<4> (c, quads), pairProducts<5> (c, quads));
    const auto s67 = _mm512_add_ps (pairProducts<6> (c, quads), pairProducts<7> (c, quads));
    const auto acc2 = _mm512_add_ps (_mm512_add_ps (s01, s23), _mm512_add_ps (s45, s67));
    _mm512_store_ps (c.layer2Outputs, acc2);
    const auto h2 = fastTanh16 (acc2);
    _mm512_store_ps (c.tanh2Outputs, h2);

    const auto w = _mm512_load_ps (c.layer3Weights);

    // The integrator takes the step folded into the weights and the bias into its old value, so
    // the products go straight into the new state.
    const auto start = _mm512_castps128_ps512 (_mm_set_ss (y + c.layer3Bias * c.step));
    const auto scaled = _mm512_fmadd_ps (h2, _mm512_mul_ps (w, _mm512_set1_ps (c.step)), _mm512_maskz_mov_ps (1, start));
    c.state = horizontalSum (scaled);

    // The network output itself, off the chain, for the members that show it.
    const auto o = _mm_set1_ps (horizontalSum (_mm512_mul_ps (h2, w)) + c.layer3Bias);
    _mm_store_ps (c.lastOutput, o);
    _mm_store_ps (c.layer3Output, o);

    return x + (c.state - x) * c.mix;
}
