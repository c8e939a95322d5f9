#include "KorvelAudioProcessor.h"
#include "KorvelTunerWindow.h"
#include "TunerTimerStep.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <vector>

// The tuner's share of one editor timer tick with the window open: a fresh 2048-sample window
// handed over (one of a few played notes, in turn), analysed and written into the display. It runs
// on the message thread, so it must stay well inside the 33 ms tick (goal: under 2 ms).
static void BM_TunerTimerTick (benchmark::State& state)
{
    KorvelAudioProcessor processor;
    processor.pitchDetector.sampleRate = 48000.0f;
    KorvelTunerWindow window (processor.apvts);
    window.setFloatBounds (0.0f, 0.0f, 1163.0f, 351.0f);
    window.setVisible (true);

    // Decimated captures as the audio thread hands them over: every other sample at 48 kHz.
    std::vector<std::vector<float>> captures;

    for (const double played : { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 })
    {
        std::vector<float> capture ((size_t) processor.tunerBuffer.getNumSamples());

        for (size_t k = 0; k < capture.size(); ++k)
            capture[k] = 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * played * (double) (2 * k) / 48000.0);

        captures.push_back (std::move (capture));
    }

    size_t next = 0;

    for (auto _ : state)
    {
        const auto& capture = captures[next++ % captures.size()];
        processor.tunerBuffer.copyFrom (0, 0, capture.data(), (int) capture.size());
        processor.tunerNoSignal = false;
        processor.tunerBufferReady = true;

        TunerTimerStep::run (processor, window);
        benchmark::DoNotOptimize (window.ledOffset);
    }

    if (window.noNote || processor.tunerBufferReady.load())
        state.SkipWithError ("the tick did not analyse the window");
}

BENCHMARK (BM_TunerTimerTick)->Unit (benchmark::kMicrosecond);
