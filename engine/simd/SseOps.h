#pragma once

// The networks' vector operations on SSE2: 4 lanes, multiply-adds rounded after the multiply.
// Like every table in this folder it sits in an anonymous namespace: each source that includes
// it gets its own copy, compiled for that source's instruction set, so the linker can never
// hand code built for a wider set to a baseline caller.

#include "BatchOps.h"
#include "KernelInline.h"

#include <emmintrin.h>

namespace
{
struct SseOps
{
    using V = __m128;
    using I = __m128i;
    static constexpr int lanes = 4;

    static VEXA_KERNEL_INLINE V load (const float* p) noexcept { return _mm_load_ps (p); }
    static VEXA_KERNEL_INLINE void store (float* p, V v) noexcept { _mm_store_ps (p, v); }
    static VEXA_KERNEL_INLINE V set1 (float x) noexcept { return _mm_set1_ps (x); }
    static VEXA_KERNEL_INLINE V set (float a, float b, float c, float d) noexcept { return _mm_setr_ps (a, b, c, d); }
    static VEXA_KERNEL_INLINE V setFirst (float x) noexcept { return _mm_set_ss (x); }
    static VEXA_KERNEL_INLINE V zero() noexcept { return _mm_setzero_ps(); }
    static VEXA_KERNEL_INLINE V add (V a, V b) noexcept { return _mm_add_ps (a, b); }
    static VEXA_KERNEL_INLINE V sub (V a, V b) noexcept { return _mm_sub_ps (a, b); }
    static VEXA_KERNEL_INLINE V mul (V a, V b) noexcept { return _mm_mul_ps (a, b); }
    static VEXA_KERNEL_INLINE V div (V a, V b) noexcept { return _mm_div_ps (a, b); }
    static VEXA_KERNEL_INLINE V madd (V a, V b, V c) noexcept { return _mm_add_ps (_mm_mul_ps (a, b), c); }
    static VEXA_KERNEL_INLINE float maddScalar (float a, float b, float c) noexcept { return a * b + c; }
    static VEXA_KERNEL_INLINE V andNot (V mask, V b) noexcept { return _mm_andnot_ps (mask, b); }
    static VEXA_KERNEL_INLINE V bitAnd (V a, V b) noexcept { return _mm_and_ps (a, b); }
    static VEXA_KERNEL_INLINE V bitOr (V a, V b) noexcept { return _mm_or_ps (a, b); }
    static VEXA_KERNEL_INLINE V min (V a, V b) noexcept { return _mm_min_ps (a, b); }
    static VEXA_KERNEL_INLINE V max (V a, V b) noexcept { return _mm_max_ps (a, b); }

    static VEXA_KERNEL_INLINE V scaleByPowerOfTwo (V p, I k) noexcept
    {
        return _mm_castsi128_ps (_mm_add_epi32 (_mm_castps_si128 (p), _mm_slli_epi32 (k, 23)));
    }

    static VEXA_KERNEL_INLINE V selectLess (V a, V b, V ifLess, V otherwise) noexcept
    {
        const auto mask = _mm_cmplt_ps (a, b);
        return _mm_or_ps (_mm_and_ps (mask, ifLess), _mm_andnot_ps (mask, otherwise));
    }

    static VEXA_KERNEL_INLINE I roundToInt (V v) noexcept { return _mm_cvtps_epi32 (v); }
    // x rounded to the nearest integer, given that integer (SSE2 has no rounding instruction).
    static VEXA_KERNEL_INLINE V roundedAsFloat (V, I k) noexcept { return _mm_cvtepi32_ps (k); }

    // Every 128-bit lane holds floats 4 q .. 4 q + 3 of the vectors from v on.
    template <int q>
    static VEXA_KERNEL_INLINE V spreadQuad (const V* v) noexcept
    {
        return v[q];
    }

    // Lane `lane` of each 128-bit lane, in all four of its lanes.
    template <int lane>
    static VEXA_KERNEL_INLINE V broadcastLane (V v) noexcept
    {
        return _mm_shuffle_ps (v, v, lane * 0x55);
    }

    // Eight lanes, as the cabinet's last layer sums them: two vectors in lockstep.
    using Eight = BatchOps<SseOps, 2>;

    // Floats 8 k .. 8 k + 7 of the vectors from v on.
    template <int k>
    static VEXA_KERNEL_INLINE auto eight (const V* v) noexcept
    {
        typename Eight::V r;
        r.v[0] = v[2 * k];
        r.v[1] = v[2 * k + 1];
        return r;
    }

    static VEXA_KERNEL_INLINE V toQuad (V v) noexcept { return v; }

    // (v0 + v2) + (v1 + v3).
    static VEXA_KERNEL_INLINE float horizontalSum (V v) noexcept
    {
        const auto s = _mm_add_ps (v, _mm_movehl_ps (v, v));
        return _mm_cvtss_f32 (_mm_add_ss (s, _mm_shuffle_ps (s, s, 0x55)));
    }
};
}
