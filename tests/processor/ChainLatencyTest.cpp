#include "ProcessorTestSupport.h"

#include <complex>

using namespace ProcessorTestSupport;

namespace
{
struct DelayMeasurement
{
    int delay = -1; // where the envelope of the cross-correlation peaks
    int largestLobe = -1; // where the cross-correlation itself is largest in magnitude
    float peak = 0.0f; // normalised envelope at the delay
};

// The delay of the whole chain, from the cross-correlation between a low-level broadband input and
// the output with the gain knob low (the amplifier then stays nearly linear). For white noise the
// cross-correlation is the chain's impulse response. The cabinet makes it a band-pass response whose
// positive and negative lobes are nearly as large, so the lag of the largest lobe can jump by half a
// cycle; the peak of its envelope (the magnitude of the analytic signal) is where the energy arrives.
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

    // Past the output fade-in and the high-pass settling; lags around the delay on both sides.
    const int first = (int) (0.4 * rate);
    const int minLag = -200, lagCount = 700;
    const int last = length - (minLag + lagCount);
    constexpr int fftOrder = 10;
    constexpr int fftSize = 1 << fftOrder;
    std::vector<std::complex<float>> correlation (fftSize), analytic (fftSize);

    for (int k = 0; k < lagCount; ++k)
    {
        double sum = 0.0;

        for (int i = first; i < last; ++i)
            sum += (double) x[i] * y[i + minLag + k];

        correlation[(size_t) k] = (float) sum;
    }

    juce::dsp::FFT fft (fftOrder);
    fft.perform (correlation.data(), analytic.data(), false);

    for (int k = 1; k < fftSize; ++k)
        analytic[(size_t) k] *= k < fftSize / 2 ? 2.0f : (k == fftSize / 2 ? 1.0f : 0.0f);

    std::vector<std::complex<float>> envelope (fftSize);
    fft.perform (analytic.data(), envelope.data(), true);

    DelayMeasurement m;
    float largest = 0.0f, highestEnvelope = 0.0f, totalEnvelope = 0.0f;

    for (int k = -minLag; k < lagCount; ++k)
    {
        const float value = std::abs (correlation[(size_t) k].real());
        const float e = std::abs (envelope[(size_t) k]);
        totalEnvelope += e;

        if (value > largest)
        {
            largest = value;
            m.largestLobe = k + minLag;
        }

        if (e > highestEnvelope)
        {
            highestEnvelope = e;
            m.delay = k + minLag;
        }
    }

    m.peak = highestEnvelope / (totalEnvelope / (float) (lagCount + minLag));
    return m;
}
} // namespace

TEST (ChainLatency, MeasuredDelayStaysWithinTwoSamplesOfTheRecordedFigures)
{
    struct Case
    {
        double rate;
        int reported;
        int measured; // recorded from this chain with the committed models and impulse response
    };

    const Case cases[] = {
        { 44100.0, 21, 19 },
        { 48000.0, 17, 16 },
        { 88200.0, 39, 31 },
        { 96000.0, 31, 25 },
        { 176400.0, 74, 55 },
        { 192000.0, 69, 51 },
    };

    for (const auto& c : cases)
    {
        const auto m = measureChainDelay (c.rate);
        std::cout << "rate " << c.rate << ": reported " << KorvelAudioProcessorProbe::latencyForSampleRate (c.rate) << ", measured " << m.delay
                  << " (largest lobe at " << m.largestLobe << ", envelope peak " << m.peak << " times its mean)" << std::endl;

        EXPECT_EQ (KorvelAudioProcessorProbe::latencyForSampleRate (c.rate), c.reported);
        EXPECT_LE (std::abs (m.delay - c.measured), 2) << c.rate;
        EXPECT_GT (m.peak, 3.0f) << "no clear arrival at " << c.rate;

        // The common device rate must report what the chain really does.
        if (c.rate == 48000.0)
        {
            EXPECT_LE (std::abs (m.delay - c.reported), 2);
        }
    }
}
