#include <AmpEngine.h>
#include <EmbeddedText.h>
#include <ModelData.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

// Real-time factor of one engine: seconds of audio processed per second of one core
// (counter "rtf"). Items are host samples.

namespace
{
// Builds decaying notes of half a second each, with the pitch stepping through one to four times
// 82.41 Hz. The time t restarts with each note, so the envelope falls from 1 to about 0.22 before
// the next attack. One second of signal therefore holds two notes, at 82.41 and 164.82 Hz, and the
// peak stays under 0.3 * 1.4 = 0.42.
std::vector<float> guitarLikeSignal (double rate, int length)
{
    std::vector<float> out ((size_t) length);
    const int period = (int) (0.5 * rate);

    for (int i = 0; i < length; ++i)
    {
        const double t = (double) (i % period) / rate;
        const double f = 82.41 * (1 + (i / period) % 4);
        const double v = std::sin (2.0 * juce::MathConstants<double>::pi * f * t)
                         + 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 3.0 * f * t);
        out[(size_t) i] = (float) (0.3 * std::exp (-3.0 * t) * v);
    }

    return out;
}

// Copies the next work.size() samples of source into work, wrapping round at the end.
void nextBlock (const std::vector<float>& source, size_t& position, std::vector<float>& work)
{
    // A tail shorter than one block is skipped, not joined to the start: at 44100 samples and
    // blocks of 512, 86 blocks use 44032 samples and the last 68 are never read. The source must
    // hold at least one block, or the copy would run past its end.
    if (position + work.size() > source.size())
        position = 0;

    std::copy_n (source.begin() + (long) position, work.size(), work.begin());
    position += work.size();
}

// Waits (bounded) for the loader thread to hand over the impulse response, then prepares
// again so the measurement starts from a settled engine.
std::unique_ptr<AmpEngine> makePreparedEngine (double rate, int block, bool cab)
{
    auto engine = std::make_unique<AmpEngine>();
    engine->cabOn = cab;
    engine->ampGain = 1.0f;
    engine->prepare (rate, block);

    std::vector<float> tone ((size_t) block, 0.01f);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    // The engine has to keep processing while it waits, and the buffer is refilled because process
    // works in place. When the deadline passes, the engine is returned just the same, without an
    // error.
    while (! engine->isImpulseResponseInstalled() && std::chrono::steady_clock::now() < deadline)
    {
        std::fill (tone.begin(), tone.end(), 0.01f);
        float* ch[] = { tone.data() };
        juce::dsp::AudioBlock<float> b (ch, 1, (size_t) block);
        engine->process (b);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    engine->prepare (rate, block);
    return engine;
}

void setRealTimeCounters (benchmark::State& state, double rate, int64_t samples)
{
    state.SetItemsProcessed (samples);
    // kIsRate divides the value by the measured time, so audio seconds become audio seconds per
    // second. For example, 100 blocks of 512 at 48 kHz are 1.07 s of audio; handled in 0.01 s they
    // give an rtf of about 107. Values above 1 are faster than real time.
    state.counters["rtf"] = benchmark::Counter ((double) samples / rate, benchmark::Counter::kIsRate);
}

void BM_AmpEngine (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int block = (int) state.range (1);
    const bool cab = state.range (2) != 0;

    auto engine = makePreparedEngine (rate, block, cab);
    const auto source = guitarLikeSignal (rate, (int) rate);
    std::vector<float> work ((size_t) block);
    size_t position = 0;

    for (auto _ : state)
    {
        nextBlock (source, position, work);
        float* ch[] = { work.data() };
        juce::dsp::AudioBlock<float> b (ch, 1, (size_t) block);
        engine->process (b);
        benchmark::DoNotOptimize (work.data());
    }

    setRealTimeCounters (state, rate, state.iterations() * block);
    state.SetLabel (CpuFeatures::nameOf (engine->getPath()));
}

void engineArguments (benchmark::internal::Benchmark* b)
{
    // The order inside Args must match the range (0), range (1) and range (2) reads in
    // BM_AmpEngine. The product gives 4 * 3 * 2 = 24 cases.
    for (const int rate : { 44100, 48000, 96000, 192000 })
        for (const int block : { 32, 128, 512 })
            for (const int cab : { 1, 0 })
                b->Args ({ rate, block, cab });

    b->ArgNames ({ "rate", "block", "cab" });
}

BENCHMARK (BM_AmpEngine)->Apply (engineArguments)->MinTime (0.3)->Unit (benchmark::kMicrosecond);

// The amplifier network alone at 96 kHz on each vector path (0 SSE, 1 AVX2, 2 AVX-512; the
// label says which one ran where the CPU lacks the one asked for); items are network samples.
void BM_AmpNetworkPath (benchmark::State& state)
{
    int size = 0;
    const auto* data = ModelData::getNamedResource ("LSTM48_load_96k_json", size);
    AmpModel model;
    model.loadWeights (nlohmann::json::parse (embeddedText (data, size)));
    const AmpModel::Path paths[] = { AmpModel::Path::sse, AmpModel::Path::avx2, AmpModel::Path::avx512 };
    model.setPath (paths[state.range (0)]);
    model.prepare (1);
    auto signal = guitarLikeSignal (96000.0, 256);
    std::vector<float> work (signal);

    for (auto _ : state)
    {
        std::copy (signal.begin(), signal.end(), work.begin());
        model.process (work.data(), work.data(), 256);
        benchmark::DoNotOptimize (work.data());
    }

    setRealTimeCounters (state, 96000.0, state.iterations() * 256);
    state.SetLabel (CpuFeatures::nameOf (model.getPath()));
}

BENCHMARK (BM_AmpNetworkPath)->ArgName ("path")->Arg (0)->Arg (1)->Arg (2)->MinTime (0.3)->Unit (benchmark::kMicrosecond);

// prepare runs twice per start on the message thread; items are the warm-up samples.
void BM_AmpEnginePrepare (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    auto engine = makePreparedEngine (rate, 512, true);

    for (auto _ : state)
        engine->prepare (rate, 512);

    // Counts a quarter of a second for each call, 11025 samples at 44.1 kHz. The figure is written
    // here, not read from the engine, so it has to be changed along with the warm-up length.
    state.SetItemsProcessed (state.iterations() * (int64_t) (0.25 * rate));
}

BENCHMARK (BM_AmpEnginePrepare)->ArgName ("rate")->Arg (44100)->Arg (192000)->Unit (benchmark::kMillisecond);
} // namespace

namespace
{
// The cabinet impulse response alone at the oversampled rate: the framework's default
// (uniform, zero latency) convolution against its non-uniform zero-latency form with a
// 512-sample head, for the same response. Items are host samples.
void BM_CabinetConvolution (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int block = (int) state.range (1);
    const bool nonUniform = state.range (2) != 0;
    const auto decision = AmpEngine::decideRates (rate, 96000.0);
    // The convolution sees oversampled blocks: with a factor of 2, a host block of 128 becomes 256
    // samples. Its buffer and prepare call must both use this size.
    const int highBlock = decision.oversamplingFactor * block;

    auto convolution = nonUniform ? std::make_unique<juce::dsp::Convolution> (juce::dsp::Convolution::NonUniform { 512 })
                                  : std::make_unique<juce::dsp::Convolution>();
    // Trimming and normalising are off and a size of 0 keeps the full length, so both forms work
    // on the same untouched response.
    convolution->loadImpulseResponse (ModelData::OrigV4mod_Sense3_wav,
                                      (size_t) ModelData::OrigV4mod_Sense3_wavSize,
                                      juce::dsp::Convolution::Stereo::no,
                                      juce::dsp::Convolution::Trim::no,
                                      0,
                                      juce::dsp::Convolution::Normalise::no);
    convolution->prepare ({ decision.oversampledRate, (juce::uint32) highBlock, 1 });

    std::vector<float> work ((size_t) highBlock, 0.0f);
    float* ch[] = { work.data() };
    juce::dsp::AudioBlock<float> b (ch, 1, (size_t) highBlock);
    juce::dsp::ProcessContextReplacing<float> context (b);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    // JUCE loads responses in the background and swaps them in during process, so silent blocks
    // are run until a response longer than one sample is active. Without this the loop below could
    // time a trivial convolution.
    while (convolution->getCurrentIRSize() <= 1 && std::chrono::steady_clock::now() < deadline)
    {
        convolution->process (context);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    // The fixed seed gives both forms the same noise sequence.
    juce::Random random (1);

    for (auto _ : state)
    {
        // Fresh noise between -0.05 and 0.05 replaces the last output; otherwise the response
        // would be applied to its own result again and again and the level would drift.
        for (auto& v : work)
            v = 0.1f * (random.nextFloat() - 0.5f);

        convolution->process (context);
        benchmark::DoNotOptimize (work.data());
    }

    // Uses the host block, not highBlock, so that rtf compares directly with the engine
    // benchmarks.
    setRealTimeCounters (state, rate, state.iterations() * block);
    state.SetLabel (nonUniform ? "non-uniform" : "default");
}

BENCHMARK (BM_CabinetConvolution)->ArgNames ({ "rate", "block", "nonuniform" })->ArgsProduct ({ { 48000, 192000 }, { 32, 128, 512 }, { 0, 1 } })->MinTime (0.3)->Unit (benchmark::kMicrosecond);
} // namespace
