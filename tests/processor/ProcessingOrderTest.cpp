#include "ProcessorTestSupport.h"
#include "ToneAnalysis.h"

#include <functional>

using namespace ProcessorTestSupport;
using namespace tone_analysis;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 480;

struct Steady
{
    std::vector<float> output; // the last second of output channel 0
    float inputLevel = 0.0f, gateLevel = 0.0f, outputLevel = 0.0f; // the meters over that second
};

/** Plays a tone through a one-input processor for two seconds; the meters are taken over the
    second second only, once every ramp and envelope has settled. */
Steady playTone (double frequency, float amplitude, const std::function<void (KorvelAudioProcessor&)>& setUp)
{
    auto p = makeProcessor (1, 2);
    setParameter (*p, ParameterIDs::gateEnable, 0.0f);
    setUp (*p);
    prepare (*p, rate, block);

    const int length = (int) (2.0 * rate);
    const auto x = sine (frequency, rate, length, amplitude);
    juce::AudioBuffer<float> host (2, block);
    Steady s;

    for (int start = 0; start < length; start += block)
    {
        if (start == length / 2)
            p->inputLevel = p->gateLevel = p->outputLevel = 0.0f;

        host.clear();
        host.copyFrom (0, 0, x.data() + start, block);
        process (*p, host);

        if (start >= length / 2)
            s.output.insert (s.output.end(), host.getReadPointer (0), host.getReadPointer (0) + block);
    }

    s.inputLevel = p->inputLevel.load();
    s.gateLevel = p->gateLevel.load();
    s.outputLevel = p->outputLevel.load();
    return s;
}

float gainOf (float decibels) { return std::pow (10.0f, decibels / 20.0f); }
} // namespace

TEST (ProcessingOrder, InputVolumeDrivesTheAmpAndOutputVolumeOnlyScalesWhatComesOut)
{
    const double frequency = 220.0;
    const float amplitude = 0.2f;

    struct Case
    {
        float inputDb, outputDb;
    };
    const Case cases[] = { { 0.0f, 0.0f }, { -24.0f, 0.0f }, { 12.0f, 0.0f }, { 0.0f, -12.0f }, { 0.0f, 6.0f } };
    std::vector<Steady> results;

    for (const auto& c : cases)
    {
        results.push_back (playTone (frequency,
                                     amplitude,
                                     [&] (KorvelAudioProcessor& p)
                                     {
            setParameter (p, ParameterIDs::ampGain, 0.3f); // where the amp starts to break up
            setParameter (p, ParameterIDs::inputVolume, c.inputDb);
            setParameter (p, ParameterIDs::outputVolume, c.outputDb);
        }));
        const auto& r = results.back();
        std::cout << "input " << c.inputDb << " dB, output " << c.outputDb << " dB: harmonics "
                  << toDecibels (harmonicRatio (r.output.data(), (int) r.output.size(), frequency, rate)) << " dB, meters " << r.inputLevel
                  << " / " << r.outputLevel << std::endl;
    }

    const auto harmonics = [&] (size_t k)
    { return toDecibels (harmonicRatio (results[k].output.data(), (int) results[k].output.size(), frequency, rate)); };

    // The input meter shows the tone after the input volume, whatever the output volume.
    for (size_t k = 0; k < results.size(); ++k)
        EXPECT_NEAR (results[k].inputLevel, amplitude * gainOf (cases[k].inputDb), 0.01f * amplitude * gainOf (cases[k].inputDb)) << k;

    // Input volume acts before the amp: more of it is more distortion, not just more level.
    EXPECT_GT (harmonics (0) - harmonics (1), 10.0);
    EXPECT_GT (harmonics (2) - harmonics (1), 10.0);
    EXPECT_LT (results[2].outputLevel, 0.25f * gainOf (36.0f) * results[1].outputLevel); // 36 dB more in, at least 12 dB of it compressed

    // Output volume acts after it: the same sound, scaled sample by sample, and the output meter follows.
    for (const size_t k : { (size_t) 3, (size_t) 4 })
    {
        const float g = gainOf (cases[k].outputDb);
        const auto& scaled = results[k].output;
        const auto& plain = results[0].output;
        ASSERT_EQ (scaled.size(), plain.size());

        for (size_t i = 0; i < plain.size(); ++i)
            ASSERT_NEAR (scaled[i], g * plain[i], 1.0e-5f) << "case " << k << ", sample " << i;

        EXPECT_NEAR (results[k].outputLevel, g * results[0].outputLevel, 1.0e-5f) << k;
        EXPECT_EQ (results[k].inputLevel, results[0].inputLevel) << k;
    }
}

TEST (ProcessingOrder, GateThresholdIsInDecibelsAndActsOnTheInputAfterItsVolume)
{
    struct Case
    {
        float thresholdDb, toneDb, inputVolumeDb;
        bool passes;
    };
    const Case cases[] = {
        { -55.0f, -20.0f, 0.0f, true },
        { -55.0f, -70.0f, 0.0f, false }, //
        { -75.0f, -65.0f, 0.0f, true },
        { -75.0f, -85.0f, 0.0f, false }, //
        { -45.0f, -35.0f, 0.0f, true },
        { -45.0f, -55.0f, 0.0f, false }, //
        { -15.0f, -5.0f, 0.0f, true },
        { -15.0f, -25.0f, 0.0f, false }, //
        { -40.0f, -46.0f, 12.0f, true },
        { -40.0f, -34.0f, -24.0f, false }, // the gate hears the input volume
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "threshold " << c.thresholdDb << " dB, tone " << c.toneDb << " dBFS, input volume " << c.inputVolumeDb);
        const auto s = playTone (330.0,
                                 gainOf (c.toneDb),
                                 [&] (KorvelAudioProcessor& p)
                                 {
            setParameter (p, ParameterIDs::gateEnable, 1.0f);
            setParameter (p, ParameterIDs::gateThreshold, c.thresholdDb);
            setParameter (p, ParameterIDs::inputVolume, c.inputVolumeDb);
        });

        ASSERT_NEAR (s.inputLevel, gainOf (c.toneDb + c.inputVolumeDb), 0.01f * gainOf (c.toneDb + c.inputVolumeDb));

        if (c.passes)
            EXPECT_EQ (s.gateLevel, s.inputLevel); // open: untouched
        else
            EXPECT_LT (s.gateLevel, 0.2f * s.inputLevel);
    }
}
