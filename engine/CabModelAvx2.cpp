// Built with -mavx2 -mfma; reached only after the CPU has been found to support both.

#include "CabModelKernel.h"

#include <immintrin.h>

namespace
{
// CabKernel takes its vector width from here: 16 units at 8 lanes make two groups, hence the
// two-entry arrays in quads and halves.
struct Avx2Ops
{
    using V = __m256;
    static constexpr int lanes = 8;

    // Aligned access: p must sit on a 32-byte boundary, which steps of 8 floats through the
    // model's 64-byte aligned arrays keep.
    static V load (const float* p) noexcept { return _mm256_load_ps (p); }
    static void store (float* p, V v) noexcept { _mm256_store_ps (p, v); }
    static V set1 (float x) noexcept { return _mm256_set1_ps (x); }
    static V add (V a, V b) noexcept { return _mm256_add_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm256_mul_ps (a, b); }
    static V div (V a, V b) noexcept { return _mm256_div_ps (a, b); }
    static V madd (V a, V b, V c) noexcept { return _mm256_fmadd_ps (a, b, c); }
    static V min (V a, V b) noexcept { return _mm256_min_ps (a, b); }
    static V max (V a, V b) noexcept { return _mm256_max_ps (a, b); }

    // Units 4q .. 4q + 3 of the two vectors of 8 in both halves.
    static void quads (const V (&h)[2], V (&q)[4]) noexcept
    {
        // Selector 0x00 repeats the low half and 0x11 the high half, so q[1] holds units 4 to 7
        // twice.
        q[0] = _mm256_permute2f128_ps (h[0], h[0], 0x00);
        q[1] = _mm256_permute2f128_ps (h[0], h[0], 0x11);
        q[2] = _mm256_permute2f128_ps (h[1], h[1], 0x00);
        q[3] = _mm256_permute2f128_ps (h[1], h[1], 0x11);
    }

    template <int lane>
    static V unit (V quad) noexcept
    {
        // Multiplying by 0x55 copies the index into all four 2-bit fields: lane 2 gives 0xaa,
        // element 2 everywhere.
        return _mm256_permute_ps (quad, lane * 0x55);
    }

    static void halves (const V (&h)[2], __m256& low, __m256& high) noexcept
    {
        low = h[0];
        high = h[1];
    }
};
}

float processCabSampleAvx2 (CabModel& c, float x)
{
    return CabKernel<Avx2Ops>::processSample (c, x);
}
