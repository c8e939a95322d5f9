// Built with -mavx2 -mfma; reached only after the CPU has been found to support both.

#define VEXA_AMP_MODEL_KERNEL_BODY 1
#include "AmpModelKernel.h"

#include <immintrin.h>

namespace
{
// Supplies the step loop's operations in 256-bit registers. Eight lanes make six vectors per gate,
// so the 12 accumulators hold two gates and each sample takes two passes: forget and input, then
// output and candidate, or the reverse when walking backwards.
struct Avx2Ops
{
    using V = __m256;
    using I = __m256i;
    static constexpr int batch = 3;
    static constexpr int lanes = 8;

    // Needs a 32-byte aligned address; the 64-byte aligned CellVector arrays give one at each step
    // of eight floats.
    static VEXA_KERNEL_INLINE V load (const float* p) noexcept { return _mm256_load_ps (p); }
    static VEXA_KERNEL_INLINE void store (float* p, V v) noexcept { _mm256_store_ps (p, v); }
    static VEXA_KERNEL_INLINE V set1 (float x) noexcept { return _mm256_set1_ps (x); }
    static VEXA_KERNEL_INLINE V zero() noexcept { return _mm256_setzero_ps(); }
    static VEXA_KERNEL_INLINE V add (V a, V b) noexcept { return _mm256_add_ps (a, b); }
    static VEXA_KERNEL_INLINE V sub (V a, V b) noexcept { return _mm256_sub_ps (a, b); }
    static VEXA_KERNEL_INLINE V mul (V a, V b) noexcept { return _mm256_mul_ps (a, b); }
    static VEXA_KERNEL_INLINE V div (V a, V b) noexcept { return _mm256_div_ps (a, b); }
    // Fused, so it rounds once where the SSE build rounds twice; the last bits of the two builds
    // can differ.
    static VEXA_KERNEL_INLINE V madd (V a, V b, V c) noexcept { return _mm256_fmadd_ps (a, b, c); }
    static VEXA_KERNEL_INLINE V andNot (V mask, V b) noexcept { return _mm256_andnot_ps (mask, b); }
    static VEXA_KERNEL_INLINE V bitAnd (V a, V b) noexcept { return _mm256_and_ps (a, b); }
    static VEXA_KERNEL_INLINE V bitOr (V a, V b) noexcept { return _mm256_or_ps (a, b); }
    static VEXA_KERNEL_INLINE V min (V a, V b) noexcept { return _mm256_min_ps (a, b); }
    static VEXA_KERNEL_INLINE V max (V a, V b) noexcept { return _mm256_max_ps (a, b); }
    static VEXA_KERNEL_INLINE V scaleByPowerOfTwo (V p, __m256i k) noexcept
    {
        return _mm256_castsi256_ps (_mm256_add_epi32 (_mm256_castps_si256 (p), _mm256_slli_epi32 (k, 23)));
    }
    static VEXA_KERNEL_INLINE V selectLess (V a, V b, V ifLess, V otherwise) noexcept
    {
        // blendv takes its second operand where the mask is set, hence otherwise comes first; a
        // NaN compares false and also selects otherwise.
        return _mm256_blendv_ps (otherwise, ifLess, _mm256_cmp_ps (a, b, _CMP_LT_OS));
    }
    static VEXA_KERNEL_INLINE __m256i roundToInt (V v) noexcept { return _mm256_cvtps_epi32 (v); }
    // x rounded to the nearest integer (ties to even, as the conversion), straight from x so
    // that the exponential's chain does not wait for the conversion and its way back.
    static VEXA_KERNEL_INLINE V roundedAsFloat (V x, __m256i) noexcept { return _mm256_round_ps (x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
    // Adds the upper four lanes to the lower four; horizontalSum then reduces those four to one
    // value.
    static VEXA_KERNEL_INLINE __m128 toQuad (V v) noexcept { return _mm_add_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1)); }
};
}

// The one function here with external linkage; the loop it instantiates stays internal to this
// source.
void runAmpModelAvx2 (const AmpModelView& m, const float* in, float* out, int n)
{
    runSteps<Avx2Ops> (m, in, out, n);
}
