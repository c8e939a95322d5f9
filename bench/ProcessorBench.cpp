#include "KorvelAudioProcessor.h"
#include "ParameterIDs.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// processBlock of the whole processor, as the audio device thread runs it. Items are audio samples
// (per channel), so items_per_second / rate is the real-time factor, also shown as "realtime".
// The last argument picks the networks' vector code: 0 the best the CPU offers, 1 SSE, 2 AVX2,
// 3 AVX-512 (the label names the one that ran).
static void BM_ProcessorBlock (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int block = (int) state.range (1);
    const bool stereo = state.range (2) != 0;

    KorvelAudioProcessor processor;
    auto set = [&processor] (const juce::ParameterID& id, float plain)
    {
        auto* p = processor.apvts.getParameter (id.getParamID());
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    };

    set (ParameterIDs::ampGain, 0.8f);
    set (ParameterIDs::gateEnable, 1.0f);
    processor.monoOn = ! stereo;

    const int path = (int) state.range (3);
    const VectorPath paths[] = { VectorPath::automatic, VectorPath::sse, VectorPath::avx2, VectorPath::avx512 };
    for (auto* engine : { processor.leftEngine.get(), processor.rightEngine.get() })
        engine->setPath (paths[path]);
    state.SetLabel (CpuFeatures::nameOf (processor.leftEngine->getPath()));
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    // A second of guitar-level noise, played in a loop.
    juce::AudioBuffer<float> source (2, (int) rate);
    juce::Random random (7);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample (c, i, 0.1f * (2.0f * random.nextFloat() - 1.0f));

    juce::AudioBuffer<float> host (2, block);
    juce::MidiBuffer midi;
    int position = 0;

    for (auto _ : state)
    {
        if (position + block > source.getNumSamples())
            position = 0;

        for (int c = 0; c < 2; ++c)
            host.copyFrom (c, 0, source, c, position, block);

        processor.processBlock (host, midi);
        benchmark::DoNotOptimize (host.getReadPointer (0));
        position += block;
    }

    state.SetItemsProcessed (state.iterations() * block);
    state.counters["realtime"] = benchmark::Counter ((double) (state.iterations() * block) / rate, benchmark::Counter::kIsRate);
    processor.releaseResources();
}

BENCHMARK (BM_ProcessorBlock)
    ->ArgNames ({ "rate", "block", "stereo", "path" })
    ->Args ({ 48000, 128, 0, 0 })
    ->Args ({ 48000, 128, 1, 0 })
    ->Args ({ 44100, 64, 0, 0 })
    ->Args ({ 44100, 64, 1, 0 })
    ->Args ({ 48000, 128, 1, 1 })
    ->Args ({ 48000, 128, 1, 2 })
    ->Args ({ 48000, 128, 1, 3 })
    ->Unit (benchmark::kMicrosecond);
