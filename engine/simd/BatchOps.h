/*
 * Makes N registers of one operations table, such as Avx2Ops, act as a single vector N times as
 * wide. Each operation works part by part: part k of the result comes from part k of the operands
 * through the table's own function. Parts meet only in horizontalSum, which folds them into one
 * register before the table sums across it. Nothing is stored between calls, and a table needs to
 * supply just the functions that are called, since unused members of the template are not
 * instantiated.
 */
#pragma once

// N vectors of a table in lockstep, as one wider vector: the amplifier network runs the long
// dependency chains of its activations on several vectors at once, so that they interleave
// instead of following one another, and the cabinet's SSE step sums eight lanes as two vectors.

#include "KernelInline.h"

#include <cstddef>

namespace
{
template <typename Ops, std::size_t N>
struct BatchOps
{
    // With N = 2 over Avx2Ops this is 2 * 8 = 16, the floats that one load or store covers.
    static constexpr int lanes = static_cast<int> (N) * Ops::lanes;

    struct V
    {
        typename Ops::V v[N];
    };

    struct I
    {
        typename Ops::I v[N];
    };

// Operand order is passed on unchanged, which matters for sub, div and andNot, where a is the mask
// whose set bits clear b.
#define VEXA_BATCH_BINARY(name)                                                                            \
    static VEXA_KERNEL_INLINE V name (V a, V b) noexcept                                                   \
    {                                                                                                      \
        V r;                                                                                               \
        _Pragma ("GCC unroll 16") for (std::size_t k = 0; k < N; ++k) r.v[k] = Ops::name (a.v[k], b.v[k]); \
        return r;                                                                                          \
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

    static VEXA_KERNEL_INLINE V madd (V a, V b, V c) noexcept
    {
        V r;
        _Pragma ("GCC unroll 16") for (std::size_t k = 0; k < N; ++k) r.v[k] = Ops::madd (a.v[k], b.v[k], c.v[k]);
        return r;
    }

    static VEXA_KERNEL_INLINE V scaleByPowerOfTwo (V a, I k) noexcept
    {
        V r;
        // In the AVX tables k is added to the exponent bits, so 1.5 with k = 3 gives 12; nothing
        // is clamped, so the resulting exponent must stay in the normal range.
        _Pragma ("GCC unroll 16") for (std::size_t i = 0; i < N; ++i) r.v[i] = Ops::scaleByPowerOfTwo (a.v[i], k.v[i]);
        return r;
    }

    static VEXA_KERNEL_INLINE V set1 (float x) noexcept
    {
        V r;
        _Pragma ("GCC unroll 16") for (std::size_t k = 0; k < N; ++k) r.v[k] = Ops::set1 (x);
        return r;
    }

    static VEXA_KERNEL_INLINE V zero() noexcept { return set1 (0.0f); }

    // x in the first lane, zeros elsewhere.
    static VEXA_KERNEL_INLINE V setFirst (float x) noexcept
    {
        V r;
        // Only part 0 carries x, so adding this vector to a running sum counts x once, not once
        // per lane.
        r.v[0] = Ops::setFirst (x);
        _Pragma ("GCC unroll 16") for (std::size_t k = 1; k < N; ++k) r.v[k] = Ops::zero();
        return r;
    }

    static VEXA_KERNEL_INLINE V selectLess (V a, V b, V ifLess, V otherwise) noexcept
    {
        V r;
        _Pragma ("GCC unroll 16") for (std::size_t k = 0; k < N; ++k) r.v[k] = Ops::selectLess (a.v[k], b.v[k], ifLess.v[k], otherwise.v[k]);
        return r;
    }

    static VEXA_KERNEL_INLINE I roundToInt (V a) noexcept
    {
        I r;
        _Pragma ("GCC unroll 16") for (std::size_t k = 0; k < N; ++k) r.v[k] = Ops::roundToInt (a.v[k]);
        return r;
    }

    static VEXA_KERNEL_INLINE V roundedAsFloat (V a, I rounded) noexcept
    {
        V r;
        // Both forms are handed on because a table may use either; the AVX tables ignore the
        // integers and round a itself, so rounded must be roundToInt (a).
        _Pragma ("GCC unroll 16") for (std::size_t k = 0; k < N; ++k) r.v[k] = Ops::roundedAsFloat (a.v[k], rounded.v[k]);
        return r;
    }

    static VEXA_KERNEL_INLINE V load (const float* p) noexcept
    {
        V r;
        // Over Avx2Ops part 1 starts at p + 8, 32 bytes on, so aligning p for the first part
        // aligns them all.
        _Pragma ("GCC unroll 16") for (std::size_t k = 0; k < N; ++k) r.v[k] = Ops::load (p + k * Ops::lanes);
        return r;
    }

    static VEXA_KERNEL_INLINE void store (float* p, V a) noexcept
    {
        _Pragma ("GCC unroll 16") for (std::size_t k = 0; k < N; ++k) Ops::store (p + k * Ops::lanes, a.v[k]);
    }

    // The vectors added in their order, then summed across as the table does.
    static VEXA_KERNEL_INLINE float horizontalSum (V a) noexcept
    {
        auto sum = a.v[0];
        // Float addition depends on order, so this order fixes the result's bits: two four-lane
        // parts add as lanes 0 .. 3 plus 4 .. 7, just as Avx2Ops::toQuad does.
        _Pragma ("GCC unroll 16") for (std::size_t k = 1; k < N; ++k) sum = Ops::add (sum, a.v[k]);
        return Ops::horizontalSum (sum);
    }
};
}
