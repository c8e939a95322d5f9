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
//   BM_AmpModel/path/delay     path 0 = SSE, 1 = AVX2+FMA, 2 = AVX-512 (a path the CPU lacks
//       is skipped). Beside each step a short multiply-add probe runs in the same iterations,
//       once on 256-bit and once on 512-bit vectors: floor256_ns and floor512_ns are the least
//       a step can cost at that width at that moment, and over_floor the step's time over the
//       floor of its own width (the SSE step is set against the 256-bit floor).
//   BM_AmpModelAgainstPlainLoops/path   the same step and a straight-loop version with
//       std::exp and std::tanh, timed side by side in one run; counters give both costs in
//       ns per sample and their ratio ("speedup"). step_floor_ns is the floor of the path's
//       width and speedup_ceiling (plain_ns over it) the most any vector step of that width
//       could show in that run. The plain step is bound by the latency of its one chain of
//       additions, the vector step by the multiply pipes, so the two move differently with
//       the neighbours' load.
//   BM_CabModel/path           path 0 = SSE, 1 = AVX2+FMA, 2 = AVX-512.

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

VectorPath pathOfArgument (int path) { return path == 2 ? VectorPath::avx512 : path == 1 ? VectorPath::avx2
                                                                                         : VectorPath::sse; }

bool pathRuns (benchmark::State& state, VectorPath path)
{
    if (CpuFeatures::runnable (path) != path)
    {
        state.SkipWithError ("this CPU cannot run that path");
        return false;
    }
    state.SetLabel (CpuFeatures::nameOf (path));
    return true;
}

bool selectPath (benchmark::State& state, AmpModel& model)
{
    const auto path = pathOfArgument ((int) state.range (0));
    if (! pathRuns (state, path))
        return false;
    model.setPath (path);
    return true;
}

// The multiply-add probes of both widths, run between the timed blocks of a benchmark so that
// the floors come from the same moments as the step.
struct FloorProbes
{
    static constexpr long rounds = 2000;
    const bool has256 = CpuFeatures::hasAvx2Fma();
    const bool has512 = CpuFeatures::hasAvx512();
    double seconds256 = 0.0, seconds512 = 0.0;

    void run()
    {
        using clock = std::chrono::steady_clock;
        const auto t0 = clock::now();
        if (has256)
            benchmark::DoNotOptimize (multiply_add_probe::run (rounds));
        const auto t1 = clock::now();
        if (has512)
            benchmark::DoNotOptimize (multiply_add_probe::run512 (rounds));
        const auto t2 = clock::now();
        seconds256 += std::chrono::duration<double> (t1 - t0).count();
        seconds512 += std::chrono::duration<double> (t2 - t1).count();
    }

    // The floor of one step at each width, 0 where the CPU lacks it.
    double floor256Ns (double iterations) const { return floorNs (has256, seconds256, iterations, multiply_add_probe::operationsPerStep); }
    double floor512Ns (double iterations) const { return floorNs (has512, seconds512, iterations, multiply_add_probe::operationsPerStep512); }
    double floorOfPath (int path, double iterations) const { return path == 2 ? floor512Ns (iterations) : floor256Ns (iterations); }

    void setCounters (benchmark::State& state) const
    {
        const auto iterations = (double) state.iterations();
        if (has256)
            state.counters["floor256_ns"] = floor256Ns (iterations);
        if (has512)
            state.counters["floor512_ns"] = floor512Ns (iterations);
    }

private:
    static double floorNs (bool has, double seconds, double iterations, double operations)
    {
        const auto steps = iterations * (double) rounds * 12.0 / operations;
        return has && steps > 0.0 ? 1.0e9 * seconds / steps : 0.0;
    }
};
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
    double stepSeconds = 0.0;
    FloorProbes probes;

    using clock = std::chrono::steady_clock;
    for (auto _ : state)
    {
        const auto t0 = clock::now();
        model->process (input.data() + pos, out.data(), block);
        benchmark::DoNotOptimize (out.data());
        stepSeconds += std::chrono::duration<double> (clock::now() - t0).count();
        probes.run();
        pos = (pos + block) % input.size();
    }

    const auto samples = (double) state.iterations() * block;
    state.SetItemsProcessed (state.iterations() * block);
    const auto stepNs = 1.0e9 * stepSeconds / samples;
    state.counters["ns_per_sample"] = stepNs;
    probes.setCounters (state);
    const auto floorNs = probes.floorOfPath ((int) state.range (0), (double) state.iterations());
    if (floorNs > 0.0)
        state.counters["over_floor"] = stepNs / floorNs;
}
BENCHMARK (BM_AmpModel)->ArgsProduct ({ { 0, 1, 2 }, { 1, 2 } })->ArgNames ({ "path", "delay" });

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
    double fastSeconds = 0.0, plainSeconds = 0.0;
    FloorProbes probes;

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
        probes.run();

        fastSeconds += std::chrono::duration<double> (t1 - t0).count();
        plainSeconds += std::chrono::duration<double> (t2 - t1).count();
        pos = (pos + block) % input.size();
    }

    const auto samples = (double) state.iterations() * block;
    state.SetItemsProcessed (state.iterations() * block);
    state.counters["model_ns"] = 1.0e9 * fastSeconds / samples;
    state.counters["plain_ns"] = 1.0e9 * plainSeconds / samples;
    state.counters["speedup"] = fastSeconds > 0.0 ? plainSeconds / fastSeconds : 0.0;
    const auto floorNs = probes.floorOfPath ((int) state.range (0), (double) state.iterations());
    if (floorNs > 0.0)
    {
        state.counters["step_floor_ns"] = floorNs;
        state.counters["speedup_ceiling"] = 1.0e9 * plainSeconds / samples / floorNs;
    }
}
BENCHMARK (BM_AmpModelAgainstPlainLoops)->Arg (0)->Arg (1)->Arg (2)->ArgName ("path");

static void BM_CabModel (benchmark::State& state)
{
    const auto path = pathOfArgument ((int) state.range (0));
    if (! pathRuns (state, path))
        return;

    CabModel model;
    model.setPath (path);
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
BENCHMARK (BM_CabModel)->Arg (0)->Arg (1)->Arg (2)->ArgName ("path");
