// Built with -mavx512f -mavx2 -mfma; reached only after the CPU and the operating system have
// been found to support the ZMM state.

// GCC 12 warns about the deliberately undefined start values inside its own AVX-512 header.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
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
};

using V = __m512;
using Ops = Avx512Ops;
using Act = Activations<Ops>;
constexpr int lanes = Ops::lanes;
constexpr int groups = cells / lanes; // 3 vectors per gate
constexpr int accs = 4 * groups; // all four gates in registers at once

constexpr int forget = 0, input = 1, output = 2, candidate = 3;

// The gate sums of one step start from the input term and the bias.
VEXA_KERNEL_INLINE void startSums (const AmpModelView& m, V vx, V (&acc)[accs]) noexcept
{
#pragma GCC unroll 12
    for (int a = 0; a < accs; ++a)
    {
        const int offset = (a / groups) * cells + (a % groups) * lanes;
        acc[a] = Ops::madd (Ops::load (m.inputWeights + offset), vx, Ops::load (m.gateBias + offset));
    }
}

VEXA_KERNEL_INLINE const float* rowOf (const AmpModelView& m, int j, int a) noexcept
{
    return m.recurrentWeights + j * cells + (a / groups) * cells * cells + (a % groups) * lanes;
}

struct CellGroup
{
    V c, h;
};

// Gates, new cell and hidden values of cells 16q .. 16q + 15 from the finished sums; the gates
// are stored for the members that show them.
VEXA_KERNEL_INLINE CellGroup finishGroup (const AmpModelView& m, const V (&acc)[accs], int q, V oldCell) noexcept
{
    using Batch = BatchOps<Ops, 3>;
    using BatchAct = Activations<Batch>;
    const int k = q * lanes;

    // f, i and o through the sigmoid and the candidate through tanh, side by side.
    typename Batch::V pre;
    pre.v[0] = acc[forget * groups + q];
    pre.v[1] = acc[input * groups + q];
    pre.v[2] = acc[output * groups + q];
    const auto sig = BatchAct::sigmoid (pre);
    const auto g = Act::tanh (acc[candidate * groups + q]);

    Ops::store (m.gates + forget * cells + k, sig.v[0]);
    Ops::store (m.gates + input * cells + k, sig.v[1]);
    Ops::store (m.gates + output * cells + k, sig.v[2]);
    Ops::store (m.gates + candidate * cells + k, acc[candidate * groups + q]);

    const auto c = Ops::madd (g, sig.v[1], Ops::mul (sig.v[0], oldCell));
    return { c, Ops::mul (Act::tanh (c), sig.v[2]) };
}

VEXA_KERNEL_INLINE float denseOf (const AmpModelView& m, V h0, V h1, V h2) noexcept
{
    auto dense = Ops::madd (h0, Ops::load (m.denseWeights), Ops::zero());
    dense = Ops::madd (h1, Ops::load (m.denseWeights + lanes), dense);
    dense = Ops::madd (h2, Ops::load (m.denseWeights + 2 * lanes), dense);
    const auto quad = _mm_add_ps (_mm_add_ps (_mm512_castps512_ps128 (dense), _mm512_extractf32x4_ps (dense, 1)),
                                  _mm_add_ps (_mm512_extractf32x4_ps (dense, 2), _mm512_extractf32x4_ps (dense, 3)));
    return horizontalSum (quad) + m.denseBias;
}

VEXA_KERNEL_INLINE void showOutput (const AmpModelView& m, float x, float y) noexcept
{
    _mm_store_ps (m.inputVector, _mm_set1_ps (x));
    _mm_store_ps (m.denseOutput, _mm_set1_ps (y));
    _mm_store_ps (m.lastOutput, _mm_set1_ps (y));
}
}

// All four gates fit the 32 registers, so one pass over the 48 rows forms every sum; the gates
// are then finished one group of 16 cells at a time.
void runAmpModelAvx512 (const AmpModelView& m, const float* in, float* out, int n)
{
    const int w = m.historyWriteIndex;
    const bool direct = w == 0;
    float* const newCell = m.cellHistory + w * cells;
    float* const newHidden = m.hiddenHistory + w * cells;

    for (int s = 0; s < n; ++s)
    {
        const float x = in[s];
        V acc[accs];
        startSums (m, Ops::set1 (x), acc);

#pragma GCC unroll 4
        for (int j = 0; j < cells; ++j)
        {
            const auto h = Ops::set1 (m.hidden[j]);
#pragma GCC unroll 12
            for (int a = 0; a < accs; ++a)
                acc[a] = Ops::madd (Ops::load (rowOf (m, j, a)), h, acc[a]);
        }

        V shown[groups];

#pragma GCC unroll 3
        for (int q = 0; q < groups; ++q)
        {
            const int k = q * lanes;
            const auto r = finishGroup (m, acc, q, Ops::load (m.cell + k));
            Ops::store (newCell + k, r.c);
            Ops::store (newHidden + k, r.h);

            // Without a delay the newest state is the exposed one: written to both places at
            // once, and the dense layer takes it from the register.
            if (direct)
            {
                Ops::store (m.cell + k, r.c);
                Ops::store (m.hidden + k, r.h);
                shown[q] = r.h;
            }
        }

        if (! direct)
        {
            shiftHistories<Ops> (m);
            for (int q = 0; q < groups; ++q)
                shown[q] = Ops::load (m.hidden + q * lanes);
        }

        const auto y = denseOf (m, shown[0], shown[1], shown[2]);
        out[s] = y + x;
        showOutput (m, x, y);
    }
}
