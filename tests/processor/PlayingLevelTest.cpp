#include "ProcessorTestSupport.h"

#include <cmath>

using namespace ProcessorTestSupport;

// The level and cleanliness a guitarist needs from the amplifier network in the whole processor: a bass-rich DI
// peaking at -3 dBFS must never reach full scale at any knob position, clean playing at knob 0 must not sit far
// below the dry guitar, the loudness from the middle of the knob up must stay within a usable span, and a clean
// sine at knob 0 must stay clean.

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

// Plucked low E and A strings as a DI: decaying harmonics (1/n, higher ones dying sooner), single notes,
// both strings together and a re-picked E, peaking at -3 dBFS.
juce::AudioBuffer<float> bassDi()
{
    const int n = (int) (4.0 * rate);
    juce::AudioBuffer<float> di (1, n);
    di.clear();
    auto* x = di.getWritePointer (0);

    struct Note
    {
        double hz, start, level;
    };

    const Note notes[] = { { 82.41, 0.0, 1.0 }, { 110.0, 1.0, 0.8 }, { 82.41, 2.0, 1.0 }, { 110.0, 2.02, 0.7 }, { 82.41, 3.0, 0.6 } };

    for (const auto& note : notes)
    {
        const int first = (int) (note.start * rate);

        for (int h = 1; h <= 40 && h * note.hz < 6000.0; ++h)
        {
            const double decay = 2.5 / (1.0 + std::pow (h * note.hz / 1500.0, 2.0));
            const double phase = 0.7 * h;

            for (int i = first; i < n; ++i)
            {
                const double t = (i - first) / rate;
                x[i] += (float) (note.level / h * std::exp (-t / decay)
                                 * std::sin (juce::MathConstants<double>::twoPi * h * note.hz * t + phase));
            }
        }
    }

    di.applyGain (juce::Decibels::decibelsToGain (-3.0f) / di.getMagnitude (0, 0, n));
    return di;
}

// Output of the processor with every parameter at its default except the drive knob; the first 0.3 s (the
// processor's fade-in) is left out of the measurements.
juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& di, float knob)
{
    auto p = makeProcessor (1, 2);
    setParameter (*p, ParameterIDs::ampGain, knob);
    prepare (*p, rate, block);
    return runInBlocks (*p, di, block);
}

constexpr int skipped = (int) (0.3 * rate);

float rmsAfterFadeIn (const juce::AudioBuffer<float>& b)
{
    return b.getRMSLevel (0, skipped, b.getNumSamples() - skipped);
}

float db (float gain)
{
    return juce::Decibels::gainToDecibels (gain, -200.0f);
}

// Amplitude of the component at f over a whole number of its periods at the end of the signal.
double componentAt (const float* x, int n, double f)
{
    double re = 0.0, im = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const double w = juce::MathConstants<double>::twoPi * f * i / rate;
        re += x[i] * std::cos (w);
        im += x[i] * std::sin (w);
    }

    return 2.0 * std::sqrt (re * re + im * im) / n;
}
} // namespace

TEST (PlayingLevel, BassRichPlayingStaysBelowFullScaleAndCleanIsNotFarBelowTheDrySignal)
{
    const auto di = bassDi();
    const float dryRms = rmsAfterFadeIn (di);

    float quietest = 1.0e9f, loudest = 0.0f;

    for (const float knob : { 0.0f, 0.3f, 0.6f, 1.0f, 1.3f })
    {
        const auto out = render (di, knob);
        const float rms = rmsAfterFadeIn (out);

        EXPECT_LE (db (out.getMagnitude (0, 0, out.getNumSamples())), -1.0f) << "knob " << knob;

        if (knob == 0.0f)
            EXPECT_GE (db (rms), db (dryRms) - 12.0f) << "clean playing is too quiet against the dry signal";
        else
        {
            quietest = juce::jmin (quietest, rms);
            loudest = juce::jmax (loudest, rms);
        }
    }

    EXPECT_LE (db (loudest) - db (quietest), 12.0f) << "loudness from knob 0.3 to 1.3";
}

TEST (PlayingLevel, AQuarterScaleSineAtKnobZeroIsClean)
{
    const double hz = 220.0;
    juce::AudioBuffer<float> sine (1, (int) rate);
    fillSine (sine, 0, hz, rate, juce::Decibels::decibelsToGain (-12.0f), 0);

    const auto out = render (sine, 0.0f);

    // The last half second holds 110 whole periods.
    const int n = (int) (0.5 * rate);
    const float* tail = out.getReadPointer (0) + out.getNumSamples() - n;
    const double fundamental = componentAt (tail, n, hz);
    double harmonics = 0.0;

    for (int k = 2; k <= 10; ++k)
        harmonics += std::pow (componentAt (tail, n, k * hz), 2.0);

    ASSERT_GT (fundamental, 1.0e-4);
    EXPECT_LE (std::sqrt (harmonics) / fundamental, 0.005);
}
