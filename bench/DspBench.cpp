/*
 * Times single DSP blocks on one shared pattern: each benchmark sets up its object, then hands
 * runBlocks a lambda that processes 512 samples. Setup stays outside the timed loop, while the
 * object lives through all iterations and carries its state from block to block. The input comes
 * from a fixed pseudo-random sequence, so runs are comparable.
 */
#include <dsp/BypassProcessor.h>
#include <dsp/EqualiserBand.h>
#include <dsp/FirstOrderHPF.h>
#include <dsp/FirstOrderLPF.h>
#include <dsp/LanczosResampler.h>
#include <dsp/LevelDetector.h>
#include <dsp/SampleGuard.h>
#include <dsp/SecondOrderHPF.h>

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

// Cost of the DSP blocks on blocks of 512 samples. Items are input samples.

namespace
{
constexpr int block = 512;

std::vector<float> noiseLike (int n)
{
    std::vector<float> x ((size_t) n);
    unsigned s = 12345u;
    for (auto& v : x)
    {
        // Unsigned overflow wraps by definition and is part of the generator. Bits 8 to 23 are
        // used because the lowest bits of such a sequence repeat quickly; 0 maps to -1, 32768 to 0
        // and 65535 to just under 1.
        s = s * 1664525u + 1013904223u;
        v = (float) ((s >> 8) & 0xffff) / 32768.0f - 1.0f;
    }
    return x;
}

template <typename Fn>
void runBlocks (benchmark::State& state, Fn&& fn)
{
    // The buffer is filled once and not restored, so a block that works in place receives its
    // previous output as its next input.
    auto x = noiseLike (block);
    for (auto _ : state)
    {
        fn (x.data());
        benchmark::DoNotOptimize (x.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * block);
    // Rate plus invert gives time per sample: 512000 samples in 0.512 ms make 1e-9 s, printed with
    // a nano suffix.
    state.counters["ns_per_sample"] = benchmark::Counter ((double) (state.iterations() * block),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                          benchmark::Counter::OneK::kIs1000);
}
}

static void BM_SecondOrderHPF (benchmark::State& state)
{
    SecondOrderHPF f;
    f.calcCoefs (15.0f, 0.70710678f, 48000.0f);
    runBlocks (state, [&] (float* x)
               { f.processBlock (x, block); });
}
BENCHMARK (BM_SecondOrderHPF);

static void BM_FirstOrderHPF (benchmark::State& state)
{
    FirstOrderHPF f;
    f.calcCoefs (100.0f, 96000.0f);
    runBlocks (state, [&] (float* x)
               { f.processBlock (x, block); });
}
BENCHMARK (BM_FirstOrderHPF);

static void BM_FirstOrderLPF (benchmark::State& state)
{
    FirstOrderLPF f;
    f.calcCoefs (5000.0f, 96000.0f);
    runBlocks (state, [&] (float* x)
               { f.processBlock (x, block); });
}
BENCHMARK (BM_FirstOrderLPF);

static void BM_LevelDetector (benchmark::State& state)
{
    LevelDetector d;
    d.prepare (48000.0, block);
    d.setParameters (1.0f, 50.0f);
    runBlocks (state, [&] (float* x)
               { d.processBlock (x, block); });
}
BENCHMARK (BM_LevelDetector);

static void BM_EqualiserBand (benchmark::State& state)
{
    const int type = (int) state.range (0);
    EqualiserBand band;
    // Each registered type has its own cutoff: 3 takes 895.23, 2 takes 290.07 and 5 falls through
    // to 5666.3.
    band.setCutoffFrequency (type == 3 ? 895.23f : (type == 2 ? 290.07f : 5666.3f));
    band.setQValue (0.5f);
    band.setGain (1.1f);
    band.setFilterType (type);
    band.prepare ({ 96000.0, (juce::uint32) block, 1 });
    runBlocks (state, [&] (float* x)
               {
                   float* channels[] = { x };
                   juce::dsp::AudioBlock<float> b (channels, 1, block);
                   band.processBlock (b); });
}
BENCHMARK (BM_EqualiserBand)->Arg (2)->Arg (3)->Arg (5)->ArgName ("type");

static void BM_BypassProcessorSteady (benchmark::State& state)
{
    BypassProcessor bypass;
    // The flag is true here and in both calls below, so no change of bypass state is ever timed.
    bypass.prepare ({ 96000.0, (juce::uint32) block, 1 }, true);
    runBlocks (state, [&] (float* x)
               {
                   float* channels[] = { x };
                   juce::dsp::AudioBlock<float> b (channels, 1, block);
                   if (bypass.processBlockIn (b, true))
                       benchmark::DoNotOptimize (x);
                   bypass.processBlockOut (b, true); });
}
BENCHMARK (BM_BypassProcessorSteady);

// Resampling 88.2 -> 96 kHz (up) and back (down), the engine's two directions at 44.1 kHz.
static void BM_LanczosResampler (benchmark::State& state)
{
    const bool up = state.range (0) == 1;
    const auto ratio = up ? 96000.0 / 88200.0 : 88200.0 / 96000.0;
    LanczosResampler r;
    r.prepare (up ? 88200.0 : 96000.0, ratio);
    // The cast drops the fraction, and 8 extra places leave room for rounding: upwards 512 * 96000
    // / 88200 = 557.3 gives 565 places, downwards 470.4 gives 478.
    std::vector<float> out ((size_t) (block * ratio) + 8);
    runBlocks (state, [&] (float* x)
               { benchmark::DoNotOptimize (r.process (x, out.data(), block)); });
    state.SetLabel (up ? "88.2k->96k" : "96k->88.2k");
}
BENCHMARK (BM_LanczosResampler)->Arg (1)->Arg (0)->ArgName ("up");

// The check every engine block and every processor input channel gets against samples that are
// not finite or far beyond full scale (clean input: the repair never runs).
static void BM_SampleGuard (benchmark::State& state)
{
    // The noise stays within full scale, and keeping the result stops the compiler from removing
    // the check.
    runBlocks (state, [&] (float* x)
               { benchmark::DoNotOptimize (SampleGuard::clean (x, block)); });
}
BENCHMARK (BM_SampleGuard);
