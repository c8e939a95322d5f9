#pragma once

// The networks' vector operations on AVX-512F: 16 lanes, fused multiply-adds. Only for sources
// built with -mavx512f -mavx2 -mfma, reached only after the CPU and the operating system have
// been found to support the ZMM state. Only AVX-512F instructions are used.

// GCC 12 warns about the deliberately undefined start values inside its own AVX-512 header.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#ifndef __clang__ // a GCC-only warning; clang would warn about the unknown name
    #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#pragma GCC diagnostic pop

#include "Avx2Ops.h"
#include "KernelInline.h"

namespace
{
struct Avx512Ops
{
    using V = __m512;
    using I = __m512i;
    static constexpr int lanes = 16;

    static VEXA_KERNEL_INLINE V load (const float* p) noexcept { return _mm512_load_ps (p); }
    static VEXA_KERNEL_INLINE void store (float* p, V v) noexcept { _mm512_store_ps (p, v); }
    static VEXA_KERNEL_INLINE V set1 (float x) noexcept { return _mm512_set1_ps (x); }
    static VEXA_KERNEL_INLINE V zero() noexcept { return _mm512_setzero_ps(); }
    static VEXA_KERNEL_INLINE V add (V a, V b) noexcept { return _mm512_add_ps (a, b); }
    static VEXA_KERNEL_INLINE V sub (V a, V b) noexcept { return _mm512_sub_ps (a, b); }
    static VEXA_KERNEL_INLINE V mul (V a, V b) noexcept { return _mm512_mul_ps (a, b); }
    static VEXA_KERNEL_INLINE V div (V a, V b) noexcept { return _mm512_div_ps (a, b); }
    static VEXA_KERNEL_INLINE V madd (V a, V b, V c) noexcept { return _mm512_fmadd_ps (a, b, c); }
    static VEXA_KERNEL_INLINE float maddScalar (float a, float b, float c) noexcept { return __builtin_fmaf (a, b, c); }
    static VEXA_KERNEL_INLINE V min (V a, V b) noexcept { return _mm512_min_ps (a, b); }
    static VEXA_KERNEL_INLINE V max (V a, V b) noexcept { return _mm512_max_ps (a, b); }

    // The float forms of the bit operations need AVX-512DQ; the integer forms are in AVX-512F.
    static VEXA_KERNEL_INLINE V andNot (V mask, V b) noexcept
    {
        return _mm512_castsi512_ps (_mm512_andnot_epi32 (_mm512_castps_si512 (mask), _mm512_castps_si512 (b)));
    }

    static VEXA_KERNEL_INLINE V bitAnd (V a, V b) noexcept
    {
        return _mm512_castsi512_ps (_mm512_and_epi32 (_mm512_castps_si512 (a), _mm512_castps_si512 (b)));
    }

    static VEXA_KERNEL_INLINE V bitOr (V a, V b) noexcept
    {
        return _mm512_castsi512_ps (_mm512_or_epi32 (_mm512_castps_si512 (a), _mm512_castps_si512 (b)));
    }

    static VEXA_KERNEL_INLINE V scaleByPowerOfTwo (V p, I k) noexcept
    {
        return _mm512_castsi512_ps (_mm512_add_epi32 (_mm512_castps_si512 (p), _mm512_slli_epi32 (k, 23)));
    }

    static VEXA_KERNEL_INLINE V selectLess (V a, V b, V ifLess, V otherwise) noexcept
    {
        return _mm512_mask_blend_ps (_mm512_cmp_ps_mask (a, b, _CMP_LT_OS), otherwise, ifLess);
    }

    static VEXA_KERNEL_INLINE I roundToInt (V v) noexcept { return _mm512_cvtps_epi32 (v); }
    // x rounded to the nearest integer (ties to even, as the conversion), straight from x so
    // that the exponential's chain does not wait for the conversion and its way back.
    static VEXA_KERNEL_INLINE V roundedAsFloat (V x, I) noexcept { return _mm512_roundscale_ps (x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }

    // Every 128-bit lane holds floats 4 q .. 4 q + 3 of the vectors from v on.
    template <int q>
    static VEXA_KERNEL_INLINE V spreadQuad (const V* v) noexcept
    {
        return _mm512_shuffle_f32x4 (v[q / 4], v[q / 4], (q % 4) * 0x55);
    }

    // Lane `lane` of each 128-bit lane, in all four of its lanes.
    template <int lane>
    static VEXA_KERNEL_INLINE V broadcastLane (V v) noexcept
    {
        return _mm512_permute_ps (v, lane * 0x55);
    }

    // Eight lanes, as the cabinet's last layer sums them: so that the sum has the order and the
    // bits of the AVX2 form, it runs on the two 256-bit halves.
    using Eight = Avx2Ops;

    // Floats 8 k .. 8 k + 7 of the vectors from v on.
    template <int k>
    static VEXA_KERNEL_INLINE __m256 eight (const V* v) noexcept
    {
        if constexpr (k % 2 == 0)
            return _mm512_castps512_ps256 (v[k / 2]);
        else
            return _mm256_castpd_ps (_mm512_extractf64x4_pd (_mm512_castps_pd (v[k / 2]), 1));
    }

    // The four quads added pairwise: (q0 + q1) + (q2 + q3).
    static VEXA_KERNEL_INLINE __m128 toQuad (V v) noexcept
    {
        return _mm_add_ps (_mm_add_ps (_mm512_castps512_ps128 (v), _mm512_extractf32x4_ps (v, 1)),
                           _mm_add_ps (_mm512_extractf32x4_ps (v, 2), _mm512_extractf32x4_ps (v, 3)));
    }

    static VEXA_KERNEL_INLINE float horizontalSum (V v) noexcept { return SseOps::horizontalSum (toQuad (v)); }
};
}
