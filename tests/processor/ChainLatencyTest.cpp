#include "ProcessorTestSupport.h"

using namespace ProcessorTestSupport;

namespace
{
struct DelayMeasurement
{
    int delay = -1;
    float peak = 0.0f; // normalised correlation at the delay
    float runnerUp = 0.0f; // the next highest, at least 3 lags away
};

// The delay of the whole chain: the lag of the largest cross-correlation between a low-level
// broadband input and the output, with the gain knob low so that the amplifier stays linear.
DelayMeasurement measureChainDelay (double rate)
{
    auto p = makeProcessor (1, 2);
    setParameter (*p, ParameterIDs::gateEnable, 0.0f);
    setParameter (*p, ParameterIDs::ampGain, 0.0f);
    const int block = 256;
    prepare (*p, rate, block);

    const int length = (int) (1.5 * rate);
    juce::AudioBuffer<float> input (1, length);
    juce::Random random (20261221);
    fillNoise (input, random, 0.1f);

    const auto output = runInBlocks (*p, input, block);
    const float* x = input.getReadPointer (0);
    const float* y = output.getReadPointer (0);

    // Past the output fade-in and the high-pass settling.
    const int first = (int) (0.4 * rate);
    const int maxLag = 200;
    const int last = length - maxLag;
    std::vector<double> correlation (maxLag + 1);
    double energy = 0.0, outputEnergy = 0.0;

    for (int i = first; i < last; ++i)
    {
        energy += (double) x[i] * x[i];
        outputEnergy += (double) y[i] * y[i];
    }

    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double sum = 0.0;

        for (int i = first; i < last; ++i)
            sum += (double) x[i] * y[i + lag];

        correlation[(size_t) lag] = sum / std::sqrt (energy * outputEnergy);
    }

    DelayMeasurement m;

    for (int lag = 0; lag <= maxLag; ++lag)
        if (std::abs (correlation[(size_t) lag]) > std::abs (m.peak))
        {
            m.peak = (float) correlation[(size_t) lag];
            m.delay = lag;
        }

    for (int lag = 0; lag <= maxLag; ++lag)
        if (std::abs (lag - m.delay) >= 3)
            m.runnerUp = juce::jmax (m.runnerUp, (float) std::abs (correlation[(size_t) lag]));

    return m;
}
} // namespace

TEST (ChainLatency, MeasuredDelayStaysWithinTwoSamplesOfTheRecordedFigures)
{
    struct Case
    {
        double rate;
        int reported;
        int measured; // recorded from this chain with the committed impulse response
    };

    const Case cases[] = {
        { 44100.0, 21, 20 },
        { 48000.0, 17, 18 },
        { 88200.0, 39, 34 },
        { 96000.0, 31, 29 },
        { 176400.0, 74, 62 },
        { 192000.0, 69, 58 },
    };

    for (const auto& c : cases)
    {
        const auto m = measureChainDelay (c.rate);
        std::cout << "rate " << c.rate << ": reported " << KorvelAudioProcessor::latencyForSampleRate (c.rate) << ", measured " << m.delay
                  << " (correlation " << m.peak << ", next " << m.runnerUp << ")" << std::endl;

        EXPECT_EQ (KorvelAudioProcessor::latencyForSampleRate (c.rate), c.reported);
        EXPECT_LE (std::abs (m.delay - c.measured), 2) << c.rate;

        // The common device rate must report what the chain really does.
        if (c.rate == 48000.0)
            EXPECT_LE (std::abs (m.delay - c.reported), 2);
        EXPECT_GT (std::abs (m.peak), 0.1f) << "no clear main peak at " << c.rate;
        EXPECT_GT (std::abs (m.peak), m.runnerUp) << c.rate;
    }
}
