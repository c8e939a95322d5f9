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

#define VEXA_AMP_MODEL_KERNEL_BODY 1
#include "AmpModelKernel.h"

namespace
{
struct Avx512Ops
{
    using V = __m512;
    using I = __m512i;
    static constexpr int batch = 3;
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
    static VEXA_KERNEL_INLINE __m128 toQuad (V v) noexcept
    {
        return _mm_add_ps (_mm_add_ps (_mm512_castps512_ps128 (v), _mm512_extractf32x4_ps (v, 1)),
                           _mm_add_ps (_mm512_extractf32x4_ps (v, 2), _mm512_extractf32x4_ps (v, 3)));
    }
};
}

// With 16 lanes the 12 accumulators hold all four gates, so the shared loop makes one pass
// over the rows per sample.
void runAmpModelAvx512 (const AmpModelView& m, const float* in, float* out, int n)
{
    runSteps<Avx512Ops> (m, in, out, n);
}
