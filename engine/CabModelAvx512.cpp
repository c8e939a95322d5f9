// Built with -mavx512f -mavx2 -mfma; reached only after the CPU and the operating system have
// been found to support the ZMM state.

// GCC 12 warns about the deliberately undefined start values inside its own AVX-512 header.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#ifndef __clang__ // a GCC-only warning; clang would warn about the unknown name
    #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#pragma GCC diagnostic pop

#include "CabModelKernel.h"

namespace
{
// All 16 units in one vector.
struct Avx512Ops
{
    using V = __m512;
    static constexpr int lanes = 16;

    static V load (const float* p) noexcept { return _mm512_load_ps (p); }
    static void store (float* p, V v) noexcept { _mm512_store_ps (p, v); }
    static V set1 (float x) noexcept { return _mm512_set1_ps (x); }
    static V add (V a, V b) noexcept { return _mm512_add_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm512_mul_ps (a, b); }
    static V div (V a, V b) noexcept { return _mm512_div_ps (a, b); }
    static V madd (V a, V b, V c) noexcept { return _mm512_fmadd_ps (a, b, c); }
    static V min (V a, V b) noexcept { return _mm512_min_ps (a, b); }
    static V max (V a, V b) noexcept { return _mm512_max_ps (a, b); }

    // Units 4q .. 4q + 3 in every 128-bit lane.
    static void quads (const V (&h)[1], V (&q)[4]) noexcept
    {
        q[0] = _mm512_shuffle_f32x4 (h[0], h[0], 0x00);
        q[1] = _mm512_shuffle_f32x4 (h[0], h[0], 0x55);
        q[2] = _mm512_shuffle_f32x4 (h[0], h[0], 0xaa);
        q[3] = _mm512_shuffle_f32x4 (h[0], h[0], 0xff);
    }

    template <int lane>
    static V unit (V quad) noexcept
    {
        return _mm512_permute_ps (quad, lane * 0x55);
    }

    static void halves (const V (&h)[1], __m256& low, __m256& high) noexcept
    {
        low = _mm512_castps512_ps256 (h[0]);
        high = _mm256_castpd_ps (_mm512_extractf64x4_pd (_mm512_castps_pd (h[0]), 1));
    }
};
}

float processCabSampleAvx512 (CabModel& c, float x)
{
    return CabKernel<Avx512Ops>::processSample (c, x);
}
