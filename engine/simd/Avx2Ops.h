#pragma once

// The networks' vector operations on AVX2 with FMA: 8 lanes, fused multiply-adds. Only for
// sources built with -mavx2 -mfma, reached only after the CPU has been found to support both.

#include "KernelInline.h"
#include "SseOps.h"

#include <immintrin.h>

namespace
{
struct Avx2Ops
{
    using V = __m256;
    using I = __m256i;
    static constexpr int lanes = 8;

    static VEXA_KERNEL_INLINE V load (const float* p) noexcept { return _mm256_load_ps (p); }
    static VEXA_KERNEL_INLINE void store (float* p, V v) noexcept { _mm256_store_ps (p, v); }
    static VEXA_KERNEL_INLINE V set1 (float x) noexcept { return _mm256_set1_ps (x); }
    static VEXA_KERNEL_INLINE V setFirst (float x) noexcept { return _mm256_setr_ps (x, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f); }
    static VEXA_KERNEL_INLINE V zero() noexcept { return _mm256_setzero_ps(); }
    static VEXA_KERNEL_INLINE V add (V a, V b) noexcept { return _mm256_add_ps (a, b); }
    static VEXA_KERNEL_INLINE V sub (V a, V b) noexcept { return _mm256_sub_ps (a, b); }
    static VEXA_KERNEL_INLINE V mul (V a, V b) noexcept { return _mm256_mul_ps (a, b); }
    static VEXA_KERNEL_INLINE V div (V a, V b) noexcept { return _mm256_div_ps (a, b); }
    static VEXA_KERNEL_INLINE V madd (V a, V b, V c) noexcept { return _mm256_fmadd_ps (a, b, c); }
    static VEXA_KERNEL_INLINE float maddScalar (float a, float b, float c) noexcept { return __builtin_fmaf (a, b, c); }
    static VEXA_KERNEL_INLINE V andNot (V mask, V b) noexcept { return _mm256_andnot_ps (mask, b); }
    static VEXA_KERNEL_INLINE V bitAnd (V a, V b) noexcept { return _mm256_and_ps (a, b); }
    static VEXA_KERNEL_INLINE V bitOr (V a, V b) noexcept { return _mm256_or_ps (a, b); }
    static VEXA_KERNEL_INLINE V min (V a, V b) noexcept { return _mm256_min_ps (a, b); }
    static VEXA_KERNEL_INLINE V max (V a, V b) noexcept { return _mm256_max_ps (a, b); }

    static VEXA_KERNEL_INLINE V scaleByPowerOfTwo (V p, I k) noexcept
    {
        return _mm256_castsi256_ps (_mm256_add_epi32 (_mm256_castps_si256 (p), _mm256_slli_epi32 (k, 23)));
    }

    static VEXA_KERNEL_INLINE V selectLess (V a, V b, V ifLess, V otherwise) noexcept
    {
        return _mm256_blendv_ps (otherwise, ifLess, _mm256_cmp_ps (a, b, _CMP_LT_OS));
    }

    static VEXA_KERNEL_INLINE I roundToInt (V v) noexcept { return _mm256_cvtps_epi32 (v); }
    // x rounded to the nearest integer (ties to even, as the conversion), straight from x so
    // that the exponential's chain does not wait for the conversion and its way back.
    static VEXA_KERNEL_INLINE V roundedAsFloat (V x, I) noexcept { return _mm256_round_ps (x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }

    // Every 128-bit lane holds floats 4 q .. 4 q + 3 of the vectors from v on.
    template <int q>
    static VEXA_KERNEL_INLINE V spreadQuad (const V* v) noexcept
    {
        return _mm256_permute2f128_ps (v[q / 2], v[q / 2], q % 2 == 0 ? 0x00 : 0x11);
    }

    // Lane `lane` of each 128-bit lane, in all four of its lanes.
    template <int lane>
    static VEXA_KERNEL_INLINE V broadcastLane (V v) noexcept
    {
        return _mm256_permute_ps (v, lane * 0x55);
    }

    // Eight lanes, as the cabinet's last layer sums them.
    using Eight = Avx2Ops;

    // Floats 8 k .. 8 k + 7 of the vectors from v on.
    template <int k>
    static VEXA_KERNEL_INLINE V eight (const V* v) noexcept
    {
        return v[k];
    }

    // Lanes 0 .. 3 plus lanes 4 .. 7.
    static VEXA_KERNEL_INLINE __m128 toQuad (V v) noexcept { return _mm_add_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1)); }

    static VEXA_KERNEL_INLINE float horizontalSum (V v) noexcept { return SseOps::horizontalSum (toQuad (v)); }
};
}
