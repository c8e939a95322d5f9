#pragma once

// GCC 12 warns about the deliberately undefined start values inside its own AVX-512 header.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

// What this machine can do at best: the rate of 256-bit fused multiply-adds with no memory
// traffic and no dependency stalls (12 independent chains). On a shared virtual machine it
// moves with the neighbours' load, so the network's figures are printed beside it.
//
// One step of the amplifier network needs about 1554 operations on the two multiply pipes:
// 1152 multiply-adds of the recurrent sums (4 gates x 48 rows x 6 vectors), 24 of the input,
// 9 per sigmoid vector (18 of them), 16 per tanh vector (12), 18 for the cell update and 6
// for the dense layer. That count over the measured rate is a floor: no code runs a step
// faster on this machine at that moment. With 16 lanes every count halves (777 operations on
// 512-bit vectors), and `run512` measures that width's rate the same way.
namespace multiply_add_probe
{
constexpr double operationsPerStep = 1554.0;
constexpr double operationsPerStep512 = 777.0;

inline volatile float seed = 0.001f;

// Runs rounds x 12 multiply-adds; call only where the CPU has AVX2 and FMA.
__attribute__ ((target ("avx2,fma"), noinline)) inline float run (long rounds)
{
    // Every chain starts elsewhere, so that none can stand in for another; fully unrolled, the
    // twelve stay in registers.
    const auto m = _mm256_set1_ps (0.999f);
    const auto c = _mm256_set1_ps (seed);
    __m256 a[12];
    a[0] = c;
#pragma GCC unroll 12
    for (int k = 1; k < 12; ++k)
        a[k] = _mm256_add_ps (a[k - 1], c);

    for (long i = 0; i < rounds; ++i)
#pragma GCC unroll 12
        for (int k = 0; k < 12; ++k)
            a[k] = _mm256_fmadd_ps (a[k], m, c);

    auto s = a[0];
#pragma GCC unroll 12
    for (int k = 1; k < 12; ++k)
        s = _mm256_add_ps (s, a[k]);
    return _mm_cvtss_f32 (_mm256_castps256_ps128 (s));
}

// The same on 512-bit vectors; call only where the CPU and the operating system support them.
__attribute__ ((target ("avx512f,avx2,fma"), noinline)) inline float run512 (long rounds)
{
    const auto m = _mm512_set1_ps (0.999f);
    const auto c = _mm512_set1_ps (seed);
    __m512 a[12];
    a[0] = c;
#pragma GCC unroll 12
    for (int k = 1; k < 12; ++k)
        a[k] = _mm512_add_ps (a[k - 1], c);

    for (long i = 0; i < rounds; ++i)
#pragma GCC unroll 12
        for (int k = 0; k < 12; ++k)
            a[k] = _mm512_fmadd_ps (a[k], m, c);

    auto s = a[0];
#pragma GCC unroll 12
    for (int k = 1; k < 12; ++k)
        s = _mm512_add_ps (s, a[k]);
    return _mm512_cvtss_f32 (s);
}
}
