#include <AmpModel.h>
#include <benchmark/benchmark.h>
#include <immintrin.h>

// What this machine can do at best: the rate of 256-bit fused multiply-adds with no memory
// traffic and no dependency stalls (12 independent chains). On a shared virtual machine it
// moves with the neighbours' load, so it is printed beside the network's own figures.
//
// One step of the amplifier network needs about 1554 operations on the two multiply pipes:
// 1152 multiply-adds of the recurrent sums (4 gates x 48 rows x 6 vectors), 24 of the input,
// 9 per sigmoid vector (18 of them), 16 per tanh vector (12), 18 for the cell update and 6
// for the dense layer. step_floor is that count over the measured rate: no code runs a step
// faster on this machine at this moment.

namespace
{
volatile float seed = 0.001f;

__attribute__ ((target ("avx2,fma"), noinline)) float fmaChains (long rounds)
{
    // Every chain starts elsewhere, so that none can stand in for another.
    const auto m = _mm256_set1_ps (0.999f);
    const auto c = _mm256_set1_ps (seed);
    auto a0 = _mm256_set1_ps (seed), a1 = _mm256_add_ps (a0, c), a2 = _mm256_add_ps (a1, c), a3 = _mm256_add_ps (a2, c);
    auto a4 = _mm256_add_ps (a3, c), a5 = _mm256_add_ps (a4, c), a6 = _mm256_add_ps (a5, c), a7 = _mm256_add_ps (a6, c);
    auto a8 = _mm256_add_ps (a7, c), a9 = _mm256_add_ps (a8, c), a10 = _mm256_add_ps (a9, c), a11 = _mm256_add_ps (a10, c);

    for (long i = 0; i < rounds; ++i)
    {
        a0 = _mm256_fmadd_ps (a0, m, c);
        a1 = _mm256_fmadd_ps (a1, m, c);
        a2 = _mm256_fmadd_ps (a2, m, c);
        a3 = _mm256_fmadd_ps (a3, m, c);
        a4 = _mm256_fmadd_ps (a4, m, c);
        a5 = _mm256_fmadd_ps (a5, m, c);
        a6 = _mm256_fmadd_ps (a6, m, c);
        a7 = _mm256_fmadd_ps (a7, m, c);
        a8 = _mm256_fmadd_ps (a8, m, c);
        a9 = _mm256_fmadd_ps (a9, m, c);
        a10 = _mm256_fmadd_ps (a10, m, c);
        a11 = _mm256_fmadd_ps (a11, m, c);
    }

    const auto s = _mm256_add_ps (_mm256_add_ps (_mm256_add_ps (a0, a1), _mm256_add_ps (a2, a3)),
                                  _mm256_add_ps (_mm256_add_ps (_mm256_add_ps (a4, a5), _mm256_add_ps (a6, a7)),
                                                 _mm256_add_ps (_mm256_add_ps (a8, a9), _mm256_add_ps (a10, a11))));
    return _mm_cvtss_f32 (_mm256_castps256_ps128 (s));
}
}

static void BM_MachineFmaThroughput (benchmark::State& state)
{
    if (! AmpModel::cpuHasAvx2Fma())
    {
        state.SkipWithError ("no AVX2+FMA on this CPU");
        return;
    }

    constexpr long rounds = 100000;
    for (auto _ : state)
        benchmark::DoNotOptimize (fmaChains (rounds));

    const auto fmas = (double) state.iterations() * (double) rounds * 12.0;
    state.SetItemsProcessed ((int64_t) fmas);
    state.counters["fma_rate"] = benchmark::Counter (fmas, benchmark::Counter::kIsRate);
    state.counters["step_floor"] = benchmark::Counter (fmas / 1554.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_MachineFmaThroughput);
