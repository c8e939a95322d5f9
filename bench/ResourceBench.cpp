/*
 * Times a resource lookup by name; the pointer and the size are both kept observable, so that the
 * call cannot be optimised away.
 */
#include <ModelData.h>
#include <benchmark/benchmark.h>

// Name lookup cost; one item per lookup.
static void BM_ModelDataLookup (benchmark::State& state)
{
    for (auto _ : state)
    {
        int size = 0;
        benchmark::DoNotOptimize (ModelData::getNamedResource ("Cab1960Vintage_best_data_2x16_json", size));
        benchmark::DoNotOptimize (size);
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_ModelDataLookup);
