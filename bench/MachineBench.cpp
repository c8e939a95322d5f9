/*
 * Measures how many multiply-adds this machine completes per second and, from that, the least time
 * one network step could take.
 */
#include "MultiplyAddProbe.h"

#include <CpuFeatures.h>
#include <benchmark/benchmark.h>

static void BM_MachineFmaThroughput (benchmark::State& state)
{
    if (! CpuFeatures::hasAvx2Fma())
    {
        state.SkipWithError ("no AVX2+FMA on this CPU");
        return;
    }

    constexpr long rounds = 100000;
    for (auto _ : state)
        benchmark::DoNotOptimize (multiply_add_probe::run (rounds));

    // Each round counts as twelve operations, so one iteration stands for 1,200,000.
    const auto fmas = (double) state.iterations() * (double) rounds * 12.0;
    state.SetItemsProcessed ((int64_t) fmas);
    state.counters["fma_rate"] = benchmark::Counter (fmas, benchmark::Counter::kIsRate);
    state.counters["step_floor"] = benchmark::Counter (fmas / multiply_add_probe::operationsPerStep, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_MachineFmaThroughput);
