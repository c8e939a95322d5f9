#include <fft/FastFourierTransform.h>

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

// One real forward and one real inverse transform of n samples per iteration, as the cabinet
// convolution does them. Items are samples; the data is rescaled so it stays bounded.

namespace
{
void BM_FastFourierTransform (benchmark::State& state)
{
    const int n = (int) state.range (0);
    int order = 0;
    while ((1 << order) < n)
        ++order;

    const FastFourierTransform fft (order);
    std::vector<float> data ((size_t) (n + 2), 0.0f);
    unsigned seed = 1;
    for (int i = 0; i < n; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        data[(size_t) i] = (float) ((seed >> 8) & 0xffff) / 32768.0f - 1.0f;
    }

    const float scale = 1.0f / (float) n;

    for (auto _ : state)
    {
        fft.realForward (data.data());
        fft.realInverse (data.data());
        for (int i = 0; i < n; ++i)
            data[(size_t) i] *= scale;
        benchmark::DoNotOptimize (data.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * n);
}

BENCHMARK (BM_FastFourierTransform)->ArgName ("n")->Arg (256)->Arg (512)->Arg (1024)->Arg (2048)->Unit (benchmark::kNanosecond);

// The same pair through juce::dsp::FFT, as the convolution calls it: what changes when JUCE is
// handed another transform (the VEXA_FFTW build option). JUCE's inverse rescales by itself.
void BM_JuceFft (benchmark::State& state)
{
    const int n = (int) state.range (0);
    int order = 0;
    while ((1 << order) < n)
        ++order;

    const juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) (2 * n), 0.0f);
    unsigned seed = 1;
    for (int i = 0; i < n; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        data[(size_t) i] = (float) ((seed >> 8) & 0xffff) / 32768.0f - 1.0f;
    }

    for (auto _ : state)
    {
        fft.performRealOnlyForwardTransform (data.data(), true);
        fft.performRealOnlyInverseTransform (data.data());
        benchmark::DoNotOptimize (data.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * n);
}

BENCHMARK (BM_JuceFft)->ArgName ("n")->Arg (512)->Arg (1024)->Arg (2048)->Arg (4096)->Unit (benchmark::kNanosecond);
} // namespace
