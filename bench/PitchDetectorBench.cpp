/*
 * Times detectFrequency on one synthetic window, a 110 Hz sine of amplitude 0.4. Each element
 * advances the phase by two samples of 44100 Hz, so the window is a decimated signal of 22050
 * values a second.
 */
#include "PitchDetector.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// One tuner analysis of a 2048-sample window; items are the window's samples.
static void BM_PitchDetector (benchmark::State& state)
{
    PitchDetector detector;
    std::vector<float> window ((size_t) detector.windowSize);

    for (size_t k = 0; k < window.size(); ++k)
        window[k] = 0.4f * (float) std::sin (2.0 * 3.141592653589793 * 110.0 * (double) (2 * k) / 44100.0);

    for (auto _ : state)
        benchmark::DoNotOptimize (detector.detectFrequency (window.data()));

    state.SetItemsProcessed (state.iterations() * detector.windowSize);
}

BENCHMARK (BM_PitchDetector)->Unit (benchmark::kMicrosecond);
