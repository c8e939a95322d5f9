#pragma once

#include <AmpEngine.h>

#include <juce_dsp/juce_dsp.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace ampengine_test
{
inline std::unique_ptr<AmpEngine> makeEngine() { return std::make_unique<AmpEngine>(); }

/** Plucked-string-like test signal: decaying partials with a fresh attack every half second. */
inline std::vector<float> pluckedSignal (double sampleRate, int numSamples, float peak = 0.3f)
{
    std::vector<float> out ((size_t) numSamples);
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    const int period = (int) (0.5 * sampleRate);

    for (int i = 0; i < numSamples; ++i)
    {
        const int note = (i / period) % 6;
        const double t = (double) (i % period) / sampleRate;
        const double f = notes[note];
        const double env = std::exp (-t * 6.0);
        const double v = std::sin (2.0 * juce::MathConstants<double>::pi * f * t)
                         + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 2.0 * f * t)
                         + 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 3.0 * f * t);
        out[(size_t) i] = (float) (peak * env * v / 1.75);
    }

    return out;
}

/** Processes `samples` in place in blocks of at most `blockSize`. */
inline void processInBlocks (AmpEngine& engine, float* samples, int numSamples, int blockSize)
{
    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = std::min (blockSize, numSamples - start);
        float* channels[] = { samples + start };
        juce::dsp::AudioBlock<float> block (channels, 1, (size_t) n);
        engine.process (block);
    }
}

inline void processConstant (AmpEngine& engine, float value, int numSamples, int blockSize)
{
    std::vector<float> buffer ((size_t) numSamples, value);
    processInBlocks (engine, buffer.data(), numSamples, blockSize);
}

/** The impulse response is installed from the convolution's loader thread by a later
    process call; feeds quiet audio until it is there (bounded), then prepares again so
    that the engine starts from a known state with the response in place.
*/
inline bool prepareWithImpulseResponse (AmpEngine& engine, double sampleRate, int blockSize)
{
    engine.prepare (sampleRate, blockSize);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (! engine.isImpulseResponseInstalled())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        processConstant (engine, 0.01f, blockSize, blockSize);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    engine.prepare (sampleRate, blockSize);
    return true;
}

inline float peakOf (const float* x, int n)
{
    float p = 0.0f;

    for (int i = 0; i < n; ++i)
        p = std::max (p, std::abs (x[i]));

    return p;
}
} // namespace ampengine_test
