#pragma once

// The amplifier network's step loop and activations, shared by the SSE, AVX2+FMA and AVX-512
// builds. It is included by one source per instruction set and instantiated there with that
// set's vector operations. Everything here has internal linkage and uses raw pointers and intrinsics only,
// so that no inline function compiled for AVX2 can be picked by the linker for baseline code.

#include <cstdint>

struct AmpModelView
{
    float* inputVector;
    float* lastOutput;
    float* hidden;
    const float* inputWeights; // 4 gates x 48
    const float* recurrentWeights; // 4 gates x 48 rows x 48
    const float* gateBias; // 4 gates x 48
    float* gates; // 4 gates x 48
    float* cell;
    float* cellHistory; // d x 48
    float* hiddenHistory; // d x 48
    int historyWriteIndex;
    float* denseOutput;
    float denseBias;
    const float* denseWeights;
    bool* walkBackwards;
};

void runAmpModelAvx2 (const AmpModelView& m, const float* in, float* out, int n);
void runAmpModelAvx512 (const AmpModelView& m, const float* in, float* out, int n);

#ifdef VEXA_AMP_MODEL_KERNEL_BODY

    #include <emmintrin.h>

    // Everything below must end up inside the step loop, whatever the inliner thinks of its size.
    #define VEXA_KERNEL_INLINE inline __attribute__ ((always_inline))
    #define VEXA_KERNEL_LAMBDA __attribute__ ((always_inline))

namespace
{
constexpr int cells = 48;

// The activations as in the scalar functions, operation by operation: under flush-to-zero
// every SSE lane gives the bits of the scalar code; the AVX2 and AVX-512 builds fuse
// multiply-adds and differ by rounding only. Inputs are clamped to where the scalar results are already 0 or 1.
template <typename Ops>
struct Activations
{
    using V = typename Ops::V;

    // exp of a value in [-87, 88], where adding k to the exponent bits of the polynomial gives
    // the product with 2^k exactly (at the very bottom a value that flush-to-zero reads as the
    // same zero), so the multiply is saved.
    static VEXA_KERNEL_INLINE V expInRange (V v) noexcept
    {
        const auto scaled = Ops::mul (v, Ops::set1 (1.442695f));
        const auto ki = Ops::roundToInt (scaled);
        const auto k = Ops::roundedAsFloat (scaled, ki);
        const auto r = Ops::add (Ops::sub (v, Ops::mul (k, Ops::set1 (0.693359375f))), Ops::mul (k, Ops::set1 (0.00021219444f)));

        auto p = Ops::add (Ops::set1 (0.008395563f), Ops::mul (r, Ops::set1 (0.0013997796f)));
        p = Ops::add (Ops::set1 (0.0416654f), Ops::mul (r, p));
        p = Ops::add (Ops::set1 (0.16666277f), Ops::mul (r, p));
        p = Ops::add (Ops::set1 (0.5f), Ops::mul (r, p));
        p = Ops::add (Ops::add (Ops::set1 (1.0f), r), Ops::mul (Ops::mul (r, r), p));

        return Ops::scaleByPowerOfTwo (p, ki);
    }

    static VEXA_KERNEL_INLINE V sigmoid (V v) noexcept
    {
        // Outside [-88, 87] the result is already 0 (flushed) or 1 in single precision.
        const auto one = Ops::set1 (1.0f);
        const auto c = Ops::min (Ops::max (v, Ops::set1 (-88.0f)), Ops::set1 (87.0f));
        return Ops::div (one, Ops::add (one, expInRange (Ops::sub (Ops::zero(), c))));
    }

    static VEXA_KERNEL_INLINE V tanh (V v) noexcept
    {
        const auto one = Ops::set1 (1.0f);
        const auto sign = Ops::set1 (-0.0f);
        const auto a = Ops::andNot (sign, v);

        const auto z = Ops::mul (a, a);
        auto p = Ops::add (Ops::set1 (0.020639088f), Ops::mul (z, Ops::set1 (-0.0057049887f)));
        p = Ops::add (Ops::set1 (-0.053739715f), Ops::mul (z, p));
        p = Ops::add (Ops::set1 (0.13331442f), Ops::mul (z, p));
        p = Ops::add (Ops::set1 (-0.3333328f), Ops::mul (z, p));
        const auto small = Ops::add (a, Ops::mul (Ops::mul (a, z), p));

        const auto e = Ops::add (a, a);
        // From 2|v| = 87 on the exp form is already 1 in single precision.
        const auto large = Ops::sub (one, Ops::div (Ops::set1 (2.0f), Ops::add (expInRange (Ops::min (e, Ops::set1 (87.0f))), one)));

        const auto t = Ops::selectLess (a, Ops::set1 (0.625f), small, large);
        return Ops::bitOr (t, Ops::bitAnd (sign, v));
    }
};

// Runs Ops on N vectors in lockstep, so that the long dependency chains of the activations of
// several vectors interleave instead of following one another.
template <typename Ops, int N>
struct BatchOps
{
    static constexpr int lanes = Ops::lanes;

    struct V
    {
        typename Ops::V v[(size_t) N];
    };

    struct I
    {
        typename Ops::I v[(size_t) N];
    };

    #define VEXA_BATCH_BINARY(name)                                                                    \
        static VEXA_KERNEL_INLINE V name (V a, V b) noexcept                                           \
        {                                                                                              \
            V r;                                                                                       \
            _Pragma ("GCC unroll 16") for (int k = 0; k < N; ++k) r.v[k] = Ops::name (a.v[k], b.v[k]); \
            return r;                                                                                  \
        }

    VEXA_BATCH_BINARY (add)
    VEXA_BATCH_BINARY (sub)
    VEXA_BATCH_BINARY (mul)
    VEXA_BATCH_BINARY (div)
    VEXA_BATCH_BINARY (andNot)
    VEXA_BATCH_BINARY (bitAnd)
    VEXA_BATCH_BINARY (bitOr)
    VEXA_BATCH_BINARY (min)
    VEXA_BATCH_BINARY (max)
    #undef VEXA_BATCH_BINARY

    static VEXA_KERNEL_INLINE V scaleByPowerOfTwo (V a, I k) noexcept
    {
        V r;
        _Pragma ("GCC unroll 16") for (int i = 0; i < N; ++i) r.v[i] = Ops::scaleByPowerOfTwo (a.v[i], k.v[i]);
        return r;
    }

    static VEXA_KERNEL_INLINE V set1 (float x) noexcept
    {
        V r;
        _Pragma ("GCC unroll 16") for (int k = 0; k < N; ++k) r.v[k] = Ops::set1 (x);
        return r;
    }

    static VEXA_KERNEL_INLINE V zero() noexcept { return set1 (0.0f); }

    static VEXA_KERNEL_INLINE V selectLess (V a, V b, V ifLess, V otherwise) noexcept
    {
        V r;
        _Pragma ("GCC unroll 16") for (int k = 0; k < N; ++k) r.v[k] = Ops::selectLess (a.v[k], b.v[k], ifLess.v[k], otherwise.v[k]);
        return r;
    }

    static VEXA_KERNEL_INLINE I roundToInt (V a) noexcept
    {
        I r;
        _Pragma ("GCC unroll 16") for (int k = 0; k < N; ++k) r.v[k] = Ops::roundToInt (a.v[k]);
        return r;
    }

    static VEXA_KERNEL_INLINE V roundedAsFloat (V a, I rounded) noexcept
    {
        V r;
        _Pragma ("GCC unroll 16") for (int k = 0; k < N; ++k) r.v[k] = Ops::roundedAsFloat (a.v[k], rounded.v[k]);
        return r;
    }

    static VEXA_KERNEL_INLINE V load (const float* p) noexcept
    {
        V r;
        _Pragma ("GCC unroll 16") for (int k = 0; k < N; ++k) r.v[k] = Ops::load (p + k * lanes);
        return r;
    }
    static VEXA_KERNEL_INLINE void store (float* p, V a) noexcept
    {
        _Pragma ("GCC unroll 16") for (int k = 0; k < N; ++k) Ops::store (p + k * lanes, a.v[k]);
    }
};

VEXA_KERNEL_INLINE float horizontalSum (__m128 v) noexcept
{
    auto s = _mm_add_ps (v, _mm_movehl_ps (v, v));
    s = _mm_add_ss (s, _mm_shuffle_ps (s, s, 0x55));
    return _mm_cvtss_f32 (s);
}

// Exposes the oldest state and moves the others down by one, in vectors of the build's width.
template <typename Ops>
VEXA_KERNEL_INLINE void shiftHistories (const AmpModelView& m) noexcept
{
    const auto copy = [] (float* dst, const float* src) VEXA_KERNEL_LAMBDA
    {
        for (int k = 0; k < cells; k += Ops::lanes)
            Ops::store (dst + k, Ops::load (src + k));
    };

    const int w = m.historyWriteIndex;
    copy (m.cell, m.cellHistory);
    for (int j = 0; j < w; ++j)
        copy (m.cellHistory + j * cells, m.cellHistory + (j + 1) * cells);
    copy (m.hidden, m.hiddenHistory);
    for (int j = 0; j < w; ++j)
        copy (m.hiddenHistory + j * cells, m.hiddenHistory + (j + 1) * cells);
}

// acc[a] += weights of one row * h[j] for the 12 accumulators of a pass. The offsets are
// constants, so each multiply-add takes its weights straight from memory.
template <typename Ops>
VEXA_KERNEL_INLINE void accumulateRow (typename Ops::V (&acc)[12], const float* row, float hj) noexcept
{
    constexpr int lanes = Ops::lanes;
    constexpr int groups = cells / lanes;
    const auto h = Ops::set1 (hj);
    #pragma GCC unroll 12
    for (int a = 0; a < 12; ++a)
        acc[a] = Ops::madd (Ops::load (row + (a / groups) * cells * cells + (a % groups) * lanes), h, acc[a]);
}

template <typename Ops>
inline void runSteps (const AmpModelView& m, const float* in, float* out, int n) noexcept
{
    using V = typename Ops::V;
    constexpr int batch = Ops::batch; // vectors whose activations run in lockstep
    using Batch = BatchOps<Ops, batch>;
    using BatchAct = Activations<Batch>;

    constexpr int lanes = Ops::lanes;
    constexpr int groups = cells / lanes; // vectors per 48 cells
    constexpr int accs = 12; // accumulators held in registers
    constexpr int gatesPerPass = accs / groups;
    constexpr int passes = 4 / gatesPerPass;
    constexpr int candidate = 3;

    alignas (64) float candidateTanh[cells];
    const int w = m.historyWriteIndex;
    float* const newCell = m.cellHistory + w * cells;
    float* const newHidden = m.hiddenHistory + w * cells;
    bool backwards = *m.walkBackwards;

    for (int s = 0; s < n; ++s)
    {
        const float x = in[s];
        const V vx = Ops::set1 (x);
        _mm_store_ps (m.inputVector, _mm_set1_ps (x));

        for (int pp = 0; pp < passes; ++pp)
        {
            const int pass = backwards ? passes - 1 - pp : pp;
            const int firstGate = pass * gatesPerPass;
            const float* inputWeights = m.inputWeights + firstGate * cells;
            const float* bias = m.gateBias + firstGate * cells;

            V acc[accs];
    #pragma GCC unroll 12
            for (int a = 0; a < accs; ++a)
            {
                const int offset = (a / groups) * cells + (a % groups) * lanes;
                acc[a] = Ops::madd (Ops::load (inputWeights + offset), vx, Ops::load (bias + offset));
            }

            // Forward on one sample, backward on the next, so that the rows used last are
            // still in the cache when the next sample starts. The activations of a pass are
            // independent of the next pass, so they overlap its multiply-adds by themselves.
            const float* rows = m.recurrentWeights + firstGate * cells * cells;
            if (backwards)
            {
    #pragma GCC unroll 4
                for (int j = cells - 1; j >= 0; --j)
                    accumulateRow<Ops> (acc, rows + j * cells, m.hidden[j]);
            }
            else
            {
    #pragma GCC unroll 4
                for (int j = 0; j < cells; ++j)
                    accumulateRow<Ops> (acc, rows + j * cells, m.hidden[j]);
            }

            float* gates = m.gates + firstGate * cells;

            // Each chunk of accumulators is consecutive vectors of one gate.
    #pragma GCC unroll 12
            for (int first = 0; first < accs; first += batch)
            {
                typename Batch::V b;
    #pragma GCC unroll 12
                for (int k = 0; k < batch; ++k)
                    b.v[k] = acc[first + k];

                // The candidate keeps its plain sum in `gates`; its tanh is taken here, after
                // the pass that formed it, so that it overlaps the next pass when there is one.
                if (firstGate + first / groups != candidate)
                    b = BatchAct::sigmoid (b);
                else
                    Batch::store (candidateTanh + (first % groups) * lanes, BatchAct::tanh (b));

                Batch::store (gates + (first / groups) * cells + (first % groups) * lanes, b);
            }
        }

        const float* f = m.gates;
        const float* i = m.gates + cells;
        const float* o = m.gates + 2 * cells;

        // Without a delay the newest state is the exposed one: it is written to both places at
        // once and feeds the dense layer straight from the registers.
        const bool direct = w == 0;
        auto dense = Ops::zero();

        for (int k = 0; k < cells; k += batch * lanes)
        {
            const auto c = Batch::add (Batch::mul (Batch::load (candidateTanh + k), Batch::load (i + k)),
                                       Batch::mul (Batch::load (f + k), Batch::load (m.cell + k)));
            const auto h = Batch::mul (BatchAct::tanh (c), Batch::load (o + k));
            Batch::store (newCell + k, c);
            Batch::store (newHidden + k, h);

            if (direct)
            {
                Batch::store (m.cell + k, c);
                Batch::store (m.hidden + k, h);
    #pragma GCC unroll 12
                for (int b = 0; b < batch; ++b)
                    dense = Ops::madd (h.v[b], Ops::load (m.denseWeights + k + b * lanes), dense);
            }
        }

        if (! direct)
        {
            shiftHistories<Ops> (m);
            for (int k = 0; k < cells; k += lanes)
                dense = Ops::madd (Ops::load (m.hidden + k), Ops::load (m.denseWeights + k), dense);
        }

        const float y = horizontalSum (Ops::toQuad (dense)) + m.denseBias;

        _mm_store_ps (m.denseOutput, _mm_set1_ps (y));
        _mm_store_ps (m.lastOutput, _mm_set1_ps (y));
        out[s] = y + x;

        backwards = ! backwards;
    }

    *m.walkBackwards = backwards;
}
}

#endif
