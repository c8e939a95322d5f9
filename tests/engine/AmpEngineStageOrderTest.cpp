#include "AmpEngineProbe.h"
#include "AmpEngineTestSupport.h"
#include "ToneAnalysis.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace ampengine_test;
using namespace tone_analysis;

namespace
{
/** The engine's steady-state output for a tone (or DC for frequency 0), measured over the
    last second of two, past the output fade-in and the filters' settling. */
double steadyAmplitude (double rate, bool cabinet, double frequency, float amplitude, float knob)
{
    auto engine = makeEngine();
    engine->cabOn = cabinet;
    EXPECT_TRUE (prepareWithImpulseResponse (*engine, rate, 256));
    engine->ampGain = knob;

    const int length = (int) (2.0 * rate);
    auto x = frequency == 0.0 ? std::vector<float> ((size_t) length, amplitude) : sine (frequency, rate, length, amplitude);
    processInBlocks (*engine, x.data(), length, 256);

    const int window = (int) rate;
    return amplitudeAt (x.data() + length - window, window, frequency, rate);
}
} // namespace

// One test per rate and cabinet setting, so that they run side by side.
class AmpEngineStageOrderAtRates : public testing::TestWithParam<std::tuple<double, bool>>
{
};

TEST_P (AmpEngineStageOrderAtRates, SubsonicContentIsRemovedAtTheOutputAtEveryHostRate)
{
    // The 15 Hz high-pass sits at the end of the chain, after everything that can add an offset
    // or pass one: DC and 5 Hz must come out far below a 100 Hz tone of the same level.
    const auto [rate, cabinet] = GetParam();
    SCOPED_TRACE (testing::Message() << rate << (cabinet ? " with" : " without") << " the cabinet");
    const double pass = steadyAmplitude (rate, cabinet, 100.0, 0.1f, 1.0f);
    const double dc = steadyAmplitude (rate, cabinet, 0.0, 0.1f, 1.0f);
    const double fiveHz = steadyAmplitude (rate, cabinet, 5.0, 0.1f, 1.0f);
    std::cout << rate << " cab " << cabinet << ": 100 Hz " << toDecibels (pass) << " dB, DC " << toDecibels (dc) << " dB, 5 Hz "
              << toDecibels (fiveHz) << " dB" << std::endl;

    ASSERT_GT (pass, 1.0e-3);
    EXPECT_LT (toDecibels (dc / pass), -100.0);
    EXPECT_LT (toDecibels (fiveHz / pass), -15.0);
}

INSTANTIATE_TEST_SUITE_P (RatesAndCabinet, AmpEngineStageOrderAtRates, testing::Combine (testing::Values (44100.0, 48000.0, 96000.0, 192000.0), testing::Bool()));

TEST (AmpEngineStageOrder, SilenceIsJudgedOnTheInputBeforeTheDrive)
{
    struct Case
    {
        float knob, amplitude;
        bool silent;
    };
    // -60 dB of drive would take 1e-5 below the threshold, +12 dB would lift 6e-8 above it.
    const Case cases[] = { { 0.0f, 1.0e-5f, false }, { 1.3f, 6.0e-8f, true }, { 1.3f, 1.0e-5f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "knob " << c.knob << ", amplitude " << c.amplitude);
        auto engine = makeEngine();
        engine->prepare (48000.0, 256);
        engine->ampGain = c.knob;

        auto x = sine (440.0, 48000.0, 24000, c.amplitude);
        processInBlocks (*engine, x.data(), (int) x.size(), 256);

        EXPECT_EQ (AmpEngineProbe::silenceFade (*engine).getTargetValue(), c.silent ? 0.0f : 1.0f);
        EXPECT_EQ (AmpEngineProbe::silenceFade (*engine).getCurrentValue(), c.silent ? 0.0f : 1.0f);
    }
}

TEST (AmpEngineStageOrder, TheDriveActsBeforeTheAmplifierNetwork)
{
    // More drive is more distortion of the same input, not the same sound louder: clean at knob 0, broken up
    // 24 dB of drive later.
    const double rate = 48000.0, frequency = 220.0;
    double harmonics[2] {}, level[2] {};
    const float knobs[2] = { 0.0f, 0.4f };

    for (int k = 0; k < 2; ++k)
    {
        auto engine = makeEngine();
        ASSERT_TRUE (prepareWithImpulseResponse (*engine, rate, 256));
        engine->ampGain = knobs[k];
        auto x = sine (frequency, rate, 96000, 0.3f);
        processInBlocks (*engine, x.data(), (int) x.size(), 256);
        harmonics[k] = toDecibels (harmonicRatio (x.data() + 48000, 48000, frequency, rate));
        level[k] = toDecibels (amplitudeAt (x.data() + 48000, 48000, frequency, rate));
        std::cout << "knob " << knobs[k] << ": harmonics " << harmonics[k] << " dB, fundamental " << level[k] << " dB" << std::endl;
    }

    EXPECT_GT (harmonics[1] - harmonics[0], 6.0);
    EXPECT_LT (level[1] - level[0], 24.0 - 6.0); // 24 dB more drive, much of it compressed
}

TEST (AmpEngineStageOrder, TheSoftClipperBoundsWhatReachesTheNetwork)
{
    // A square wave driven far past the clipper's knee reaches the network as the same +-1 square
    // whatever its level, so the output hardly changes from 2 to 6 times full scale.
    const double rate = 48000.0;
    std::vector<float> outputs[2];
    const float levels[2] = { 2.0f, 6.0f };

    for (int k = 0; k < 2; ++k)
    {
        auto engine = makeEngine();
        engine->cabOn = false;
        engine->prepare (rate, 256);
        engine->ampGain = 1.0f;

        std::vector<float> x (48000);

        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (i / 480) % 2 == 0 ? levels[k] : -levels[k];

        processInBlocks (*engine, x.data(), (int) x.size(), 256);
        outputs[k].assign (x.begin() + 24000, x.end());
    }

    double difference = 0.0, energy = 0.0;

    for (size_t i = 0; i < outputs[0].size(); ++i)
    {
        difference += std::pow ((double) outputs[1][i] - (double) outputs[0][i], 2.0);
        energy += std::pow ((double) outputs[0][i], 2.0);
    }

    std::cout << "difference " << toDecibels (std::sqrt (difference / energy)) << " dB" << std::endl;
    EXPECT_LT (toDecibels (std::sqrt (difference / energy)), -30.0);
}

TEST (AmpEngineStageOrder, LevelThroughTheWholeChainMatchesTheRecordedFigures)
{
    // A quiet 1 kHz tone with the knob at 0.5 keeps every stage nearly linear, so its level at the
    // output is the product of the stages' gains: a stage left out or scaled wrongly moves it.
    struct Case
    {
        double rate;
        bool cabinet;
        double gainDb; // recorded from this chain with the committed networks and impulse response
    };
    const Case cases[] = { { 48000.0, true, 13.65 }, { 48000.0, false, 17.83 }, { 44100.0, true, 13.65 }, { 96000.0, false, 17.83 }, { 192000.0, true, 13.65 } };

    for (const auto& c : cases)
    {
        const double gain = steadyAmplitude (c.rate, c.cabinet, 1000.0, 0.01f, 0.5f) / 0.01;
        std::cout << c.rate << " cab " << c.cabinet << ": " << toDecibels (gain) << " dB" << std::endl;
        EXPECT_NEAR (toDecibels (gain), c.gainDb, 0.5) << c.rate << (c.cabinet ? " with" : " without") << " the cabinet";
    }
}
