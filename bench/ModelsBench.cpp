#include "../tests/engine/AmpModelReference.h"
#include "MultiplyAddProbe.h"

#include <AmpModel.h>
#include <CabModel.h>
#include <EmbeddedText.h>
#include <ModelData.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

// Cost of the two networks per sample. Items are samples.
//   BM_AmpModel/path/delay     path 0 = SSE, 1 = AVX2+FMA
//   BM_AmpModelAgainstPlainLoops/path   the same step and a straight-loop version with
//       std::exp and std::tanh, timed side by side in one run; counters give both costs in
//       ns per sample and their ratio ("speedup"). With AVX2+FMA a short multiply-add probe
//       runs beside them: step_floor_ns is the least a vector step can cost at that moment
//       and speedup_ceiling (plain_ns over it) the most any vector step could show in that run.
//       The plain step is bound by the latency of its one chain of additions, the vector step
//       by the multiply pipes, so the two move differently with the neighbours' load.

namespace
{
const nlohmann::json& ampDocument()
{
    static const nlohmann::json doc = []
    {
        int size = 0;
        const auto* data = ModelData::getNamedResource ("LSTM48_load_96k_json", size);
        return nlohmann::json::parse (embeddedText (data, size));
    }();
    return doc;
}

std::vector<float> guitarLike (int n)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const auto t = (double) i / 96000.0;
        x[(size_t) i] = (float) (0.7 * std::exp (-2.0 * std::fmod (t, 0.5)) * (std::sin (2.0 * M_PI * 110.0 * t) + 0.3 * std::sin (2.0 * M_PI * 330.0 * t)));
    }
    return x;
}

bool selectPath (benchmark::State& state, AmpModel& model)
{
    const auto wantAvx2 = state.range (0) == 1;
    if (wantAvx2 && ! AmpModel::cpuHasAvx2Fma())
    {
        state.SkipWithError ("no AVX2+FMA on this CPU");
        return false;
    }
    model.setPath (wantAvx2 ? AmpModel::Path::avx2 : AmpModel::Path::sse);
    state.SetLabel (wantAvx2 ? "avx2+fma" : "sse");
    return true;
}
}

static void BM_AmpModel (benchmark::State& state)
{
    auto model = std::make_unique<AmpModel>();
    model->loadWeights (ampDocument());
    if (! selectPath (state, *model))
        return;
    model->prepare ((int) state.range (1));

    constexpr int block = 512;
    const auto input = guitarLike (block * 64);
    std::vector<float> out (block);
    size_t pos = 0;

    for (auto _ : state)
    {
        model->process (input.data() + pos, out.data(), block);
        benchmark::DoNotOptimize (out.data());
        pos = (pos + block) % input.size();
    }

    state.SetItemsProcessed (state.iterations() * block);
    state.counters["ns_per_sample"] = benchmark::Counter ((double) (state.iterations() * block), benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK (BM_AmpModel)->ArgsProduct ({ { 0, 1 }, { 1, 2 } })->ArgNames ({ "path", "delay" });

static void BM_AmpModelAgainstPlainLoops (benchmark::State& state)
{
    auto model = std::make_unique<AmpModel>();
    model->loadWeights (ampDocument());
    if (! selectPath (state, *model))
        return;
    model->prepare (1);
    ReferenceLstm<ExactSigmoid, ExactTanh> reference (ampDocument());

    constexpr int block = 256;
    const auto input = guitarLike (block * 16);
    std::vector<float> out (block);
    size_t pos = 0;
    double fastSeconds = 0.0, plainSeconds = 0.0, probeSeconds = 0.0;
    const bool probe = AmpModel::cpuHasAvx2Fma();
    constexpr long probeRounds = 2000;

    using clock = std::chrono::steady_clock;
    for (auto _ : state)
    {
        const auto t0 = clock::now();
        model->process (input.data() + pos, out.data(), block);
        benchmark::DoNotOptimize (out.data());
        const auto t1 = clock::now();
        for (int i = 0; i < block; ++i)
            out[(size_t) i] = reference.step (input[pos + (size_t) i]);
        benchmark::DoNotOptimize (out.data());
        const auto t2 = clock::now();
        if (probe)
            benchmark::DoNotOptimize (multiply_add_probe::run (probeRounds));
        const auto t3 = clock::now();

        probeSeconds += std::chrono::duration<double> (t3 - t2).count();
        fastSeconds += std::chrono::duration<double> (t1 - t0).count();
        plainSeconds += std::chrono::duration<double> (t2 - t1).count();
        pos = (pos + block) % input.size();
    }

    const auto samples = (double) state.iterations() * block;
    state.SetItemsProcessed (state.iterations() * block);
    state.counters["model_ns"] = 1.0e9 * fastSeconds / samples;
    state.counters["plain_ns"] = 1.0e9 * plainSeconds / samples;
    state.counters["speedup"] = fastSeconds > 0.0 ? plainSeconds / fastSeconds : 0.0;
    if (probe && probeSeconds > 0.0)
    {
        const auto steps = (double) state.iterations() * (double) probeRounds * 12.0 / multiply_add_probe::operationsPerStep;
        const auto floorNs = 1.0e9 * probeSeconds / steps;
        state.counters["step_floor_ns"] = floorNs;
        state.counters["speedup_ceiling"] = 1.0e9 * plainSeconds / samples / floorNs;
    }
}
BENCHMARK (BM_AmpModelAgainstPlainLoops)->Arg (0)->Arg (1)->ArgName ("path");

// Argument 1 keeps the network on its SSE code; 0 uses the best the CPU offers.
static void BM_CabModel (benchmark::State& state)
{
    CabModel model;
    if (state.range (0) != 0)
        model.setPath (CabModel::Path::sse);
    int size = 0;
    const auto* data = ModelData::getNamedResource ("Cab1960Vintage_best_data_2x16_json", size);
    loadCabModel (model, nlohmann::json::parse (embeddedText (data, size)));
    model.step = 1.0f;
    model.mix = 0.53f;

    constexpr int block = 512;
    const auto input = guitarLike (block * 16);
    std::vector<float> out (block);
    size_t pos = 0;

    for (auto _ : state)
    {
        for (int i = 0; i < block; ++i)
            out[(size_t) i] = model.processSample (input[pos + (size_t) i]);
        benchmark::DoNotOptimize (out.data());
        pos = (pos + block) % input.size();
    }

    state.SetItemsProcessed (state.iterations() * block);
    state.counters["ns_per_sample"] = benchmark::Counter ((double) (state.iterations() * block), benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK (BM_CabModel)->Arg (0)->Arg (1)->ArgName ("sse_only");
