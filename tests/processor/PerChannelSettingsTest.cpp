#include "KorvelAudioProcessorProbe.h"
#include "ProcessorTestSupport.h"
#include "ToneAnalysis.h"

#include <functional>

using namespace ProcessorTestSupport;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 480;
constexpr int blocks = 45; // 0.45 s: past the gate's envelopes and the 0.2 s bypass fade

struct Played
{
    juce::AudioBuffer<float> output;
    float inputLevel = 0.0f, gateLevel = 0.0f, outputLevel = 0.0f;
};

using Settings = std::function<void (KorvelAudioProcessor&)>;

/** Plays the input's channels through a processor with that many inputs and two outputs. */
Played play (const juce::AudioBuffer<float>& input, bool mono, const Settings& settings)
{
    auto p = makeProcessor (input.getNumChannels(), 2);
    p->monoOn = mono;
    settings (*p);
    prepare (*p, rate, block);

    Played r;
    r.output = runInBlocks (*p, input, block);
    r.inputLevel = p->inputLevel.load();
    r.gateLevel = p->gateLevel.load();
    r.outputLevel = p->outputLevel.load();
    return r;
}

juce::AudioBuffer<float> channels (const std::vector<const float*>& signals)
{
    juce::AudioBuffer<float> b ((int) signals.size(), block * blocks);

    for (int c = 0; c < b.getNumChannels(); ++c)
        b.copyFrom (c, 0, signals[(size_t) c], b.getNumSamples());

    return b;
}

void expectSameChannel (const juce::AudioBuffer<float>& actual, int c, const juce::AudioBuffer<float>& expected, int e, const std::string& what)
{
    for (int i = 0; i < actual.getNumSamples(); ++i)
        ASSERT_NEAR (actual.getSample (c, i), expected.getSample (e, i), 1.0e-6f) << what << ", output channel " << c << ", sample " << i;
}

void expectSameLevels (const Played& actual, float inputLevel, float gateLevel, float outputLevel, const std::string& what)
{
    EXPECT_NEAR (actual.inputLevel, inputLevel, 1.0e-6f) << what;
    EXPECT_NEAR (actual.gateLevel, gateLevel, 1.0e-6f) << what;
    EXPECT_NEAR (actual.outputLevel, outputLevel, 1.0e-6f) << what;
}

// The largest difference between channel 0 of a and b, relative to b's peak.
float relativeDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float d = 0.0f;

    for (int i = 0; i < a.getNumSamples(); ++i)
        d = juce::jmax (d, std::abs (a.getSample (0, i) - b.getSample (0, i)));

    return d / juce::jmax (1.0e-6f, b.getMagnitude (0, 0, b.getNumSamples()));
}

struct Case
{
    const char* name;
    Settings apply;
    bool bypassed;
    Settings unlike = {}; // what the case must sound different from; none: the defaults
};

const std::vector<Case>& settingsCases()
{
    static const std::vector<Case> cases {
        { "defaults", [] (KorvelAudioProcessor&) {}, false },
        { "input volume -9 dB", [] (KorvelAudioProcessor& p)
          { setParameter (p, ParameterIDs::inputVolume, -9.0f); },
          false },
        { "input volume +12 dB", [] (KorvelAudioProcessor& p)
          { setParameter (p, ParameterIDs::inputVolume, 12.0f); },
          false },
        { "output volume -7 dB", [] (KorvelAudioProcessor& p)
          { setParameter (p, ParameterIDs::outputVolume, -7.0f); },
          false },
        { "output volume +5 dB", [] (KorvelAudioProcessor& p)
          { setParameter (p, ParameterIDs::outputVolume, 5.0f); },
          false },
        { "gate at -30 dB (the quiet tone is gated)", [] (KorvelAudioProcessor& p)
          { setParameter (p, ParameterIDs::gateThreshold, -30.0f); },
          false },
        { "gate off with a threshold that would close it",
          [] (KorvelAudioProcessor& p)
          {
        setParameter (p, ParameterIDs::gateThreshold, 10.0f);
        setParameter (p, ParameterIDs::gateEnable, 0.0f);
         },
          false,
          [] (KorvelAudioProcessor& p)
          { setParameter (p, ParameterIDs::gateThreshold, 10.0f); } },
        { "drive 1.1, cabinet off",
          [] (KorvelAudioProcessor& p)
          {
        setParameter (p, ParameterIDs::ampGain, 1.1f);
        setParameter (p, ParameterIDs::cabOn, 0.0f);
         },
          false },
        { "tuner open and muting", [] (KorvelAudioProcessor& p)
          {
        p.tunerActive = true;
        p.tunerMuteOn = true;
         },
          false },
        { "bypass", [] (KorvelAudioProcessor& p)
          { setParameter (p, ParameterIDs::bypass, 0.0f); },
          true },
        };

    return cases;
}
} // namespace

// One test per case, so that they run side by side.
class PerChannelSettings : public testing::TestWithParam<size_t>
{
};

// Every setting acts on each work channel alike: two inputs in stereo give, channel by channel,
// what one input gives, and two inputs in mono give what one input carrying their -6 dB sum gives.
// The two channels carry different tones 33 dB apart, in both orders, so a setting applied to
// channel 0 only, or channel 1 following channel 0's signal, shows on one of them.
TEST_P (PerChannelSettings, StereoIsTwoSingleInputsAndMonoIsTheSingleInputOfTheSum)
{
    const int length = block * blocks;
    const auto loud = tone_analysis::sine (220.0, rate, length, 0.25f); // -12 dBFS
    const auto quiet = tone_analysis::sine (330.0, rate, length, 0.0056f); // -45 dBFS
    std::vector<float> sum ((size_t) length);

    for (size_t i = 0; i < sum.size(); ++i)
        sum[i] = loud[i] * KorvelAudioProcessorProbe::monoSumGain + quiet[i] * KorvelAudioProcessorProbe::monoSumGain;

    const auto loudInput = channels ({ loud.data() });
    const auto quietInput = channels ({ quiet.data() });
    const auto sumInput = channels ({ sum.data() });
    const auto loudLeft = channels ({ loud.data(), quiet.data() });
    const auto quietLeft = channels ({ quiet.data(), loud.data() });

    const auto& cases = settingsCases();
    const auto& c = cases[GetParam()];
    SCOPED_TRACE (c.name);
    const Played oneLoud = play (loudInput, true, c.apply);
    const Played oneQuiet = play (quietInput, true, c.apply);

    // The case changes what at least one of the tones becomes, so it is a case at all.
    if (&c != &cases[0])
    {
        const auto& unlike = c.unlike ? c.unlike : cases[0].apply;
        const auto otherLoud = play (loudInput, true, unlike).output;
        const auto otherQuiet = play (quietInput, true, unlike).output;
        EXPECT_GT (juce::jmax (relativeDifference (oneLoud.output, otherLoud), relativeDifference (oneQuiet.output, otherQuiet)),
                   0.1f);
    }

    for (const auto* stereoInput : { &loudLeft, &quietLeft })
    {
        const bool loudIsLeft = stereoInput == &loudLeft;
        const auto what = std::string ("stereo, loud tone on the ") + (loudIsLeft ? "left" : "right");
        const Played stereo = play (*stereoInput, false, c.apply);
        const auto& left = loudIsLeft ? oneLoud : oneQuiet;
        const auto& right = loudIsLeft ? oneQuiet : oneLoud;

        expectSameChannel (stereo.output, 0, left.output, 0, what);
        expectSameChannel (stereo.output, 1, right.output, 0, what);
        expectSameLevels (stereo,
                          juce::jmax (left.inputLevel, right.inputLevel),
                          juce::jmax (left.gateLevel, right.gateLevel),
                          juce::jmax (left.outputLevel, right.outputLevel),
                          what);
    }

    if (c.bypassed)
    {
        // Past the fade every channel is its own input, delayed; one input leaves the other output silent.
        const int latency = KorvelAudioProcessorProbe::latencyForSampleRate (rate);
        const Played mono = play (loudLeft, true, c.apply);

        for (int i = length / 2; i < length; ++i)
        {
            ASSERT_EQ (mono.output.getSample (0, i), loud[(size_t) (i - latency)]) << i;
            ASSERT_EQ (mono.output.getSample (1, i), quiet[(size_t) (i - latency)]) << i;
            ASSERT_EQ (oneLoud.output.getSample (0, i), loud[(size_t) (i - latency)]) << i;
            ASSERT_EQ (oneLoud.output.getSample (1, i), 0.0f) << i;
        }

        return;
    }

    expectSameChannel (oneLoud.output, 1, oneLoud.output, 0, "one input");

    const Played oneSum = play (sumInput, true, c.apply);
    const Played mono = play (loudLeft, true, c.apply);

    for (int ch = 0; ch < 2; ++ch)
        expectSameChannel (mono.output, ch, oneSum.output, 0, "mono");

    expectSameLevels (mono, oneSum.inputLevel, oneSum.gateLevel, oneSum.outputLevel, "mono");
}

INSTANTIATE_TEST_SUITE_P (Cases, PerChannelSettings, testing::Range<size_t> (0, settingsCases().size()));
