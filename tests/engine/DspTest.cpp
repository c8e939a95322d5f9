/*
 * Tests the level detector, the filters, the equaliser band, the bypass crossfade and the
 * resampler on their own, without the rest of the engine. Filter responses are obtained in two
 * ways, by evaluating the coefficients with magnitudeDb and by running a test signal through the
 * processor with measuredGain, and compared with values known from theory. Since the processors
 * keep state between calls, many tests also check what survives a block boundary and what a reset
 * clears. The resampler tests count outputs call by call, because the number returned varies while
 * the long-run ratio must hold.
 */
#include "dsp/BypassProcessor.h"
#include "dsp/EqualiserBand.h"
#include "dsp/FirstOrderHPF.h"
#include "dsp/FirstOrderLPF.h"
#include "dsp/LanczosResampler.h"
#include "dsp/LevelDetector.h"
#include "dsp/SecondOrderHPF.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Evaluates the transfer function on the unit circle. Both arrays need order + 1 entries. The
// first entry of a takes part in the sum, so the coefficients need not be normalised. At f = 0
// every power of z is 1 and the result is the sum of b over the sum of a.
template <typename T>
double magnitudeDb (const T* b, const T* a, int order, double f, double fs)
{
    const auto z1 = std::exp (std::complex<double> (0.0, -2.0 * pi * f / fs)); // z^-1
    std::complex<double> num = 0.0, den = 0.0, zk = 1.0;
    for (int k = 0; k <= order; ++k)
    {
        num += (double) b[k] * zk;
        den += (double) a[k] * zk;
        // zk holds z^-k, so it may advance only after both sums have used it.
        zk *= z1;
    }
    return 20.0 * std::log10 (std::abs (num / den));
}

// Gain of a processor on a sine (or DC for f = 0, the alternating sequence for f = fs / 2),
// measured over the second half of a long run.
double measuredGain (const std::function<float (float)>& process, double f, double fs, int n = 96000)
{
    double inEnergy = 0.0, outEnergy = 0.0;
    for (int i = 0; i < n; ++i)
    {
        double x;
        // A sine of 0 Hz would be silence and the final division 0 / 0, so a constant is used.
        if (f <= 0.0)
            x = 1.0;
        else if (f >= fs / 2)
            x = (i % 2 == 0) ? 1.0 : -1.0;
        else
            x = std::sin (2.0 * pi * f * i / fs);
        const auto y = (double) process ((float) x);
        // The first half is still fed to the processor but not counted, which leaves its start-up
        // transient out of the result.
        if (i >= n / 2)
        {
            inEnergy += x * x;
            outEnergy += y * y;
        }
    }
    // A ratio of RMS levels: a processor that halves its input gives 0.5. The number of samples
    // cancels out.
    return std::sqrt (outEnergy / inEnergy);
}

// A gain of 0 gives minus infinity, which callers expecting deep attenuation have to limit before
// comparing.
double toDb (double g) { return 20.0 * std::log10 (g); }

// Measured gain in decibels of a filter run sample by sample.
template <typename Filter>
double measuredDb (Filter& filter, double f, double fs)
{
    // The filter is not reset here, so it keeps its history from earlier use and leaves its own
    // behind.
    return toDb (measuredGain ([&] (float x)
                               { return filter.processSample (x); },
                               f,
                               fs));
}
}

TEST (DspLevelDetector, CoefficientsAndDirection)
{
    LevelDetector d;
    d.prepare (48000.0, 512);
    d.setParameters (1.0f, 50.0f);
    // At 48 kHz, 1 ms is 48 samples, so the attack coefficient is 1 - exp (-1 / 48), about 0.0206.
    // The 50 ms release spans 2400 samples and gives about 0.00042.
    EXPECT_FLOAT_EQ (d.getAttackCoefficient(), (float) (1.0 - std::exp (-1000.0 / 48000.0)));
    EXPECT_FLOAT_EQ (d.getReleaseCoefficient(), (float) (1.0 - std::exp (-1000.0 / (48000.0 * 50.0))));

    const auto a = d.getAttackCoefficient();
    const auto r = d.getReleaseCoefficient();

    // setUp brings a prepared detector into some history; one sample of magnitude 1 from level 0
    // then moves the level by exactly the coefficient in use.
    struct Case
    {
        const char* name;
        std::function<void (LevelDetector&)> setUp;
        float expectedAfterOne;
    };

    // The detector remembers its direction apart from its level. resetLevel clears only the level,
    // so after a fall the next sample still uses the release coefficient, although it rises. A
    // full reset clears the direction too and brings back the attack.
    const Case cases[] = {
        { "fresh detector rises with the attack", [] (LevelDetector&) {}, a },
        { "after a fall, a level reset keeps falling direction", [] (LevelDetector& det)
          {
        const float loudThenQuiet[] = { 1.0f, 1.0f, 0.0f, 0.0f };
        det.processBlock (loudThenQuiet, 4);
        det.resetLevel();
         },
          r },
        { "after a fall, a full reset rises again", [] (LevelDetector& det)
          {
        const float loudThenQuiet[] = { 1.0f, 1.0f, 0.0f, 0.0f };
        det.processBlock (loudThenQuiet, 4);
        det.reset();
         },
          a },
               };

    for (const auto& c : cases)
    {
        LevelDetector det;
        det.prepare (48000.0, 512);
        det.setParameters (1.0f, 50.0f);
        c.setUp (det);
        const float one = -1.0f; // the magnitude counts
        det.processBlock (&one, 1);
        EXPECT_FLOAT_EQ (det.getLevel(), c.expectedAfterOne) << c.name;
    }

    // The coefficient of a sample follows what the previous sample did.
    LevelDetector det;
    det.prepare (48000.0, 512);
    det.setParameters (1.0f, 50.0f);
    const float x[] = { 1.0f, 0.0f, 0.0f };
    // The samples arrive in separate blocks, so level and direction both have to survive the block
    // boundary.
    det.processBlock (x, 1);
    det.processBlock (x + 1, 1); // rose before: attack coefficient on the way down
    // The level after the first sample is a. The second moves it towards 0 by a * a, still at the
    // attack speed.
    EXPECT_FLOAT_EQ (det.getLevel(), a - a * a);
    const auto before = det.getLevel();
    det.processBlock (x + 2, 1); // fell before: release
    // The direction is now down, so only the small release share of the level is lost.
    EXPECT_FLOAT_EQ (det.getLevel(), before - before * r);
}

TEST (DspSecondOrderHPF, MinusThreeDecibelsAtCutoff)
{
    struct Case
    {
        float fc, fs;
    };
    const Case cases[] = { { 15.0f, 44100.0f }, { 15.0f, 48000.0f }, { 15.0f, 192000.0f }, { 1000.0f, 48000.0f }, { 10000.0f, 44100.0f } };

    for (const auto& c : cases)
    {
        SecondOrderHPF hpf;
        hpf.calcCoefs (c.fc, 0.70710678f, c.fs);
        // With a Q of 1 / sqrt (2) the response at the cutoff is half the power, and 10 * log10
        // (0.5) is -3.0103 dB.
        EXPECT_NEAR (magnitudeDb (hpf.b, hpf.a, 2, c.fc, c.fs), -3.0103, 0.01) << c.fc << " at " << c.fs;
        // A second-order slope falls 40 dB per decade, so a tenth of the cutoff lies near -40 dB
        // or lower; the limit leaves 1 dB of room.
        EXPECT_LT (magnitudeDb (hpf.b, hpf.a, 2, c.fc / 10.0, c.fs), -39.0);
        EXPECT_NEAR (magnitudeDb (hpf.b, hpf.a, 2, c.fs / 2.0 - 1.0, c.fs), 0.0, 0.01);
    }

    // The running filter has the designed response.
    SecondOrderHPF hpf;
    hpf.calcCoefs (1000.0f, 0.70710678f, 48000.0f);
    EXPECT_NEAR (measuredDb (hpf, 1000.0, 48000.0), -3.0103, 0.02);
    // Clears the history left by the measurement, which would otherwise be mixed into the first
    // sample of the block.
    hpf.reset();
    float block[64];
    // A step of ones makes the first output equal to the first coefficient, which ties the block
    // form to the designed values.
    std::fill (block, block + 64, 1.0f);
    hpf.processBlock (block, 64);
    EXPECT_FLOAT_EQ (block[0], (float) hpf.b[0]);
}

TEST (DspFirstOrderFilters, MinusThreeDecibelsAtCutoff)
{
    // The cutoffs reach 15 kHz at 48 kHz, where a design that ignored the frequency warping of the
    // bilinear transform would miss the -3 dB point.
    for (float fc : { 100.0f, 2000.0f, 15000.0f })
    {
        FirstOrderHPF hp;
        FirstOrderLPF lp;
        hp.calcCoefs (fc, 48000.0f);
        lp.calcCoefs (fc, 48000.0f);
        EXPECT_NEAR (magnitudeDb (hp.b, hp.a, 1, fc, 48000.0), -3.0103, 0.01) << fc;
        EXPECT_NEAR (magnitudeDb (lp.b, lp.a, 1, fc, 48000.0), -3.0103, 0.01) << fc;
        // Each filter must pass the end of the band that it is meant to leave alone: DC for the
        // low-pass, half the rate for the high-pass.
        EXPECT_NEAR (measuredDb (lp, 0.0, 48000.0), 0.0, 0.001);
        EXPECT_NEAR (measuredDb (hp, 24000.0, 48000.0), 0.0, 0.001);
        // The same filter goes on from the previous measurement; its leftover history fades within
        // the uncounted half.
        EXPECT_NEAR (measuredDb (hp, fc, 48000.0), -3.0103, 0.02);
    }
}

TEST (DspEqualiserBand, GainWhereEachTypeDefinesIt)
{
    constexpr double fs = 96000.0;
    // setGain takes a linear factor, not decibels: +6 dB is about 1.995 and -4.5 dB about 0.596.
    const auto g = std::pow (10.0, 6.0 / 20.0); // +6 dB
    const auto cut = std::pow (10.0, -4.5 / 20.0);

    // type is the number given to setFilterType; the names in the table tell which response each
    // number selects. measureAt is the frequency at which that response has a value known in
    // advance.
    struct Case
    {
        const char* name;
        int type;
        float hz, q, gain;
        double measureAt, expectedDb, toleranceDb;
    };
    // A blocked frequency has no exact level to expect, so its range is written as a centre and a
    // wide tolerance: -200 with 140 accepts anything from -340 up to -60 dB, and the notch may
    // reach -50 dB.
    const Case cases[] = {
        { "first-order high-pass at cutoff", 0, 1000.0f, 0.7f, 1.0f, 1000.0, -3.0103, 0.02 },
        { "first-order high-pass at Nyquist", 0, 1000.0f, 0.7f, 1.0f, fs / 2, 0.0, 0.001 },
        { "high-pass at cutoff", 1, 1000.0f, 0.70710678f, 1.0f, 1000.0, -3.0103, 0.02 },
        { "high-pass blocks DC", 1, 1000.0f, 0.70710678f, 1.0f, 0.0, -200.0, 200.0 - 60.0 },
        { "low shelf boost at DC", 2, 290.0f, 0.387f, (float) g, 0.0, 6.0, 0.001 },
        { "low shelf cut at DC", 2, 290.0f, 0.387f, (float) cut, 0.0, -4.5, 0.001 },
        { "low shelf leaves the top", 2, 290.0f, 0.387f, (float) g, fs / 2, 0.0, 0.001 },
        { "bell boost at centre", 3, 895.0f, 0.5f, (float) g, 895.0, 6.0, 0.02 },
        { "bell cut at centre", 3, 2000.0f, 2.0f, (float) cut, 2000.0, -4.5, 0.02 },
        { "bell leaves DC", 3, 895.0f, 0.5f, (float) g, 0.0, 0.0, 0.001 },
        { "notch at centre", 4, 3000.0f, 1.0f, 1.0f, 3000.0, -200.0, 200.0 - 50.0 },
        { "high shelf boost towards Nyquist", 5, 5666.0f, 0.387f, (float) g, fs / 2, 6.0, 0.001 },
        { "high shelf cut towards Nyquist", 5, 5666.0f, 0.387f, (float) cut, fs / 2, -4.5, 0.001 },
        { "high shelf leaves DC", 5, 5666.0f, 0.387f, (float) g, 0.0, 0.0, 0.001 },
        { "first-order low-pass at cutoff", 6, 1000.0f, 0.7f, 1.0f, 1000.0, -3.0103, 0.02 },
        { "low-pass at cutoff", 7, 1000.0f, 0.70710678f, 1.0f, 1000.0, -3.0103, 0.02 },
        { "low-pass passes DC", 7, 1000.0f, 0.70710678f, 1.0f, 0.0, 0.0, 0.001 },
    };

    for (const auto& c : cases)
    {
        EqualiserBand band;
        // The settings are made before prepare, so the band starts at them and no parameter ramp
        // enters the measurement.
        band.setCutoffFrequency (c.hz);
        band.setQValue (c.q);
        band.setGain (c.gain);
        band.setFilterType (c.type);
        // One channel and blocks of one sample, which suits the sample-by-sample measurement
        // below.
        band.prepare ({ fs, 1, 1 });

        const auto measured = toDb (measuredGain ([&] (float x)
                                                  {
                                                      // The channel pointer refers to the lambda's own
                                                      // copy of the sample; the band overwrites it in
                                                      // place and it is then returned.
                                                      float* channel[] = { &x };
                                                      juce::dsp::AudioBlock<float> block (channel, 1, 1);
                                                      band.processBlock (block);
                                                      return x; },
                                                  c.measureAt,
                                                  fs));
        // Limits minus infinity to -300 dB, which still lies inside the tolerance of the blocked
        // cases.
        EXPECT_NEAR (std::max (measured, -300.0), c.expectedDb, c.toleranceDb) << c.name;
        // The computed response must meet the same expectation as the processed signal, so the
        // curve reported for a band agrees with its sound.
        EXPECT_NEAR (std::max (toDb (band.getMagnitudeForFrequency ((float) c.measureAt)), -300.0), c.expectedDb, c.toleranceDb) << c.name;
    }
}

// Covers settings for which the filter formulas have no usable result, such as a division by a Q
// of 0. The band must then leave the samples untouched instead of producing infinities or silence.
TEST (DspEqualiserBand, SettingsWithoutAFiniteFilterPassTheInput)
{
    struct Case
    {
        const char* name;
        int type;
        float hz, q, gain;
    };
    // The frequencies refer to the 96 kHz passed to prepare: 48000 is exactly half the rate and
    // 60000 lies above it.
    const Case cases[] = {
        { "Q zero", 3, 1000.0f, 0.0f, 2.0f },
        { "negative Q", 1, 1000.0f, -1.0f, 1.0f },
        { "gain zero, bell", 3, 1000.0f, 0.7f, 0.0f },
        { "gain zero, low shelf", 2, 1000.0f, 0.7f, 0.0f },
        { "gain zero, high shelf", 5, 1000.0f, 0.7f, 0.0f },
        { "half the rate", 7, 48000.0f, 0.7f, 1.0f },
        { "above half the rate", 5, 60000.0f, 0.7f, 2.0f },
        { "first order at half the rate", 0, 48000.0f, 0.7f, 1.0f },
        { "not a number", 3, std::nanf (""), 0.7f, 2.0f },
    };

    for (const auto& c : cases)
    {
        EqualiserBand band;
        band.setCutoffFrequency (c.hz);
        band.setQValue (c.q);
        band.setGain (c.gain);
        band.setFilterType (c.type);
        band.prepare ({ 96000.0, 256, 2 });

        juce::AudioBuffer<float> buffer (2, 256);
        // The second channel has a different phase, so a mix-up of the channels would show as
        // well.
        for (int i = 0; i < 256; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, std::sin (0.1f * (float) i + (float) ch));
        // A copy of the samples, needed because the band works in place on the buffer.
        juce::AudioBuffer<float> original (buffer);

        juce::dsp::AudioBlock<float> block (buffer);
        band.processBlock (block);
        // Compared exactly: even a filter with unity gain would leave rounding errors, so this
        // demands a true pass-through.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i)) << c.name;
    }

    // The failure path of the settings (0 Hz, Q 0, gain 1, type 0) also passes unchanged.
    EqualiserBand off;
    // Frequency, Q and type stay at their initial values here; only the gain is set.
    off.setGain (1.0f);
    off.prepare ({ 96000.0, 16, 1 });
    float x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = (float) i;
    float* channels[] = { x };
    juce::dsp::AudioBlock<float> block (channels, 1, 16);
    off.processBlock (block);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (x[i], (float) i);
}

TEST (DspEqualiserBand, ResetPutsSmoothedParametersAtTheirTargets)
{
    // The input starts at phase 0 in each call, so two results can differ only through the band's
    // settings and its history.
    const auto run = [] (EqualiserBand& band)
    {
        std::vector<float> y (512);
        for (int i = 0; i < 512; ++i)
            y[(size_t) i] = std::sin (0.05f * (float) i);
        float* channels[] = { y.data() };
        juce::dsp::AudioBlock<float> block (channels, 1, 512);
        band.processBlock (block);
        return y;
    };

    const auto setUp = [] (EqualiserBand& band, float hz, float gain)
    {
        band.setCutoffFrequency (hz);
        band.setQValue (0.8f);
        band.setGain (gain);
        band.setFilterType (3);
    };

    // Its targets were set before prepare, so it runs with them from the first sample and serves
    // as the reference.
    EqualiserBand fresh;
    setUp (fresh, 3000.0f, 4.0f);
    fresh.prepare ({ 96000.0, 512, 1 });

    EqualiserBand changed;
    setUp (changed, 500.0f, 0.5f);
    changed.prepare ({ 96000.0, 512, 1 });
    // Fills the filter's history under the old settings, so the later reset has something to clear
    // besides the ramps.
    run (changed);
    setUp (changed, 3000.0f, 4.0f); // ramps from here on...
    const auto ramping = run (changed);
    // Has to end the ramps at their targets and empty the filter's history; a remainder of either
    // would break the exact match with the fresh band.
    changed.reset(); // ...unless reset
    const auto afterReset = run (changed);

    const auto reference = run (fresh);
    EXPECT_EQ (afterReset, reference);
    // Proves that a ramp was really under way; without it the equality above would say nothing
    // about the reset.
    EXPECT_NE (ramping, reference);
}

TEST (DspBypassProcessor, CrossfadesOnlyWhenTheFlagChanges)
{
    struct Case
    {
        // A true flag means that the stage is heard. before is the state given to prepare, now the
        // one passed with the block, and expectProcess whether the stage has to run at all.
        bool before, now, expectProcess;
        std::function<float (float t, float dry, float wet)> expected; // t = (i + 1) / n
    };
    // Both changes of the flag need the stage to run, even the one that switches it off, because
    // the fade mixes dry and wet. Only a stage that was off and stays off may be left out.
    const Case cases[] = {
        { true, true, true, [] (float, float, float wet)
          { return wet; } },
        { false, false, false, [] (float, float dry, float)
          { return dry; } },
        { false, true, true, [] (float t, float dry, float wet)
          { return dry * (1.0f - t) + wet * t; } },
        { true, false, true, [] (float t, float dry, float wet)
          { return wet * (1.0f - t) + dry * t; } },
    };

    constexpr int n = 64;
    for (const auto& c : cases)
    {
        BypassProcessor bypass;
        bypass.prepare ({ 48000.0, n, 1 }, c.before);

        std::vector<float> x (n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = 1.0f + (float) i;
        // The block is processed in place, so the untouched input is kept for the expectation.
        const auto dry = x;
        float* channels[] = { x.data() };
        juce::dsp::AudioBlock<float> block (channels, 1, n);

        // The input must be handed over before the stage changes it, since the crossfade needs the
        // dry samples afterwards.
        const auto process = bypass.processBlockIn (block, c.now);
        EXPECT_EQ (process, c.expectProcess);
        // Doubling and inverting makes dry and wet impossible to confuse at any sample.
        if (process)
            block.multiplyBy (-2.0f); // the stage
        bypass.processBlockOut (block, c.now);

        for (int i = 0; i < n; ++i)
        {
            // The fade ends exactly on the new state: t is 1/64 at the first sample and 1 at the
            // last. Halfway through switching on, at i = 31, dry is 32 and wet -64, which gives
            // -16.
            const auto t = (float) (i + 1) / (float) n;
            EXPECT_NEAR (x[(size_t) i], c.expected (t, dry[(size_t) i], -2.0f * dry[(size_t) i]), 1.0e-5f) << c.before << c.now << " " << i;
        }

        // The next block with the same flag is plain again.
        std::fill (x.begin(), x.end(), 1.0f);
        // After a switch from true to false this must return false: the fade lasts one block and
        // the stage may then rest.
        EXPECT_EQ (bypass.processBlockIn (block, c.now), c.now);
        bypass.processBlockOut (block, c.now);
        EXPECT_EQ (x[0], 1.0f);
    }
}

TEST (DspLanczosResampler, OutputCountsFollowTheRatio)
{
    struct Case
    {
        double rate, ratio;
        int block;
    };
    // Covers both directions, a ratio of exactly 1, blocks of a single sample and a large increase
    // of the rate.
    const Case cases[] = {
        { 88200.0, 96000.0 / 88200.0, 1024 },
        { 96000.0, 88200.0 / 96000.0, 1115 },
        { 176400.0, 192000.0 / 176400.0, 512 },
        { 192000.0, 176400.0 / 192000.0, 557 },
        { 88200.0, 96000.0 / 88200.0, 37 },
        { 88200.0, 96000.0 / 88200.0, 1 },
        { 48000.0, 2.0, 256 },
        { 96000.0, 0.5, 256 },
        { 96000.0, 1.0, 128 },
        { 8000.0, 12.0, 64 },
    };

    for (const auto& c : cases)
    {
        LanczosResampler r;
        r.prepare (c.rate, c.ratio);
        // Room for the rounded-up count of one call plus a margin; the resampler receives no
        // output size and relies on the caller for it.
        std::vector<float> in ((size_t) c.block, 0.25f), out ((size_t) (c.block * c.ratio) + 8);

        long long totalIn = 0, totalOut = 0;
        const auto first = r.process (in.data(), out.data(), c.block);
        totalIn += c.block;
        totalOut += first;
        const auto expectedFirst = c.block * c.ratio;
        // The first call falls short, because outputs wait until the input ahead of them has
        // arrived.
        EXPECT_LT (first, expectedFirst) << c.ratio << " / " << c.block;
        EXPECT_GT (first, expectedFirst - 12.0 * std::max (1.0, c.ratio) - 1.0) << c.ratio;

        int lowest = 1 << 30, highest = -1;
        // With blocks of 1 and a lookahead of 4 this skips six calls, while large blocks need only
        // two.
        const auto settling = r.getLookahead() / c.block + 2; // tiny blocks fill the lookahead over several calls
        for (int b = 0; b < 3000; ++b)
        {
            const auto k = r.process (in.data(), out.data(), c.block);
            if (b >= settling)
            {
                lowest = std::min (lowest, k);
                highest = std::max (highest, k);
            }
            totalIn += c.block;
            totalOut += k;
        }

        // The shortfall must stay the same constant bound after 3001 calls, so a ratio that is
        // slightly off would show as drift.
        EXPECT_NEAR ((double) totalOut, (double) totalIn * c.ratio, 12.0 * std::max (1.0, c.ratio)) << c.ratio << " / " << c.block;
        // Settled calls may differ by one output at most: 1024 inputs at 96000 / 88200 make
        // 1114.56 outputs, so a call gives 1114 or 1115.
        EXPECT_LE (highest - lowest, 1) << c.ratio << " / " << c.block;
        EXPECT_GE ((double) lowest, std::floor (c.block * c.ratio) - 0.0) << c.ratio;
        EXPECT_LE ((double) highest, std::ceil (c.block * c.ratio)) << c.ratio;
        // Holds only if the kernel weights add up to 1 at the position of each output.
        EXPECT_FLOAT_EQ (out[0], 0.25f); // a constant stays constant

        r.reset();
        // The same count as in the very first call shows that the reset restores both the position
        // and the empty lookahead.
        EXPECT_EQ (r.process (in.data(), out.data(), c.block), first);
    }
}

TEST (DspLanczosResampler, SineArrivesAtTheNewRate)
{
    // The tolerances are those of the order-4 kernel itself (its passband is not flat), e.g.
    // about 1.0e-3 for a 1 kHz sine going up from 88.2 kHz and 7.2e-3 at 12 kHz.
    struct Case
    {
        double rate, ratio, hz, tolerance;
    };
    const Case cases[] = {
        { 88200.0, 96000.0 / 88200.0, 1000.0, 1.5e-3 },
        { 96000.0, 88200.0 / 96000.0, 1000.0, 1.0e-3 },
        { 88200.0, 96000.0 / 88200.0, 12000.0, 1.0e-2 },
        { 48000.0, 2.0, 3000.0, 1.0e-3 },
    };

    for (const auto& c : cases)
    {
        LanczosResampler r;
        r.prepare (c.rate, c.ratio);
        const int n = 8192;
        std::vector<float> in (n), out ((size_t) (n * c.ratio) + 8);
        for (int i = 0; i < n; ++i)
            in[(size_t) i] = (float) std::sin (2.0 * pi * c.hz * i / c.rate);
        const auto k = r.process (in.data(), out.data(), n);

        // Output m is the input signal at time m / ratio input samples.
        double worst = 0.0;
        // The first outputs are left out, since their kernel reaches back before the first input
        // sample. There is no delay to allow for: output m is compared at its own time, and the
        // lookahead only makes the last outputs missing.
        for (int m = 64; m < k; ++m)
            worst = std::max (worst, std::abs ((double) out[(size_t) m] - std::sin (2.0 * pi * c.hz * m / (c.rate * c.ratio))));
        EXPECT_LT (worst, c.tolerance) << c.rate << " x " << c.ratio << " at " << c.hz;
    }
}

TEST (DspLanczosResampler, EachCallYieldsExactlyTheOutputsWhoseKernelSupportHasArrived)
{
    // Output m stands at input time m * a / b (a / b = 1 / ratio, exact in binary here). It can be
    // formed once the input at floor (m * a / b) + support has arrived, support being the kernel's
    // half-width in input samples: 4, widened to 4 / ratio going down in rate. So after R inputs
    // exactly ceil ((R - support) * b / a) outputs exist, whatever the call sizes.
    struct Case
    {
        long long a, b; // input samples per output sample, as a / b
        int support;
    };
    // The last two cases lower the rate and widen the support: 4 / 0.8 is 5 and 4 / 0.5 is 8.
    const Case cases[] = { { 1, 2, 4 }, { 5, 8, 4 }, { 5, 4, 5 }, { 2, 1, 8 } };
    // Runs of single samples and larger blocks in mixed order; the largest, 300, gives at most 600
    // outputs plus any held back, within the 1200 provided.
    const int callSizes[] = { 1, 1, 2, 3, 1, 7, 64, 5, 1, 300, 13, 1, 1, 129, 2, 40 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "ratio " << c.b << " / " << c.a);
        LanczosResampler r;
        r.prepare (48000.0, (double) c.b / (double) c.a);
        EXPECT_EQ (r.getLookahead(), c.support);

        for (int pass = 0; pass < 2; ++pass) // the same again after a reset
        {
            // A constant is enough, because only the counts are compared.
            std::vector<float> in (512, 0.1f), out (1200);
            long long received = 0, produced = 0;

            for (const int n : callSizes)
            {
                produced += r.process (in.data(), out.data(), n);
                received += n;
                // Stays at 0 until the support is filled, when no output can exist yet.
                const auto ready = std::max (0LL, received - c.support);
                // Integer division rounded up. At 8 outputs per 5 inputs, 7 received inputs leave
                // 3 ready, and (24 + 4) / 5 gives 5 outputs. The sixth stands at input time 3.125
                // and needs the eighth input.
                const auto expected = (ready * c.b + c.a - 1) / c.a;
                ASSERT_EQ (produced, expected) << "after " << received << " inputs, pass " << pass;
            }

            r.reset();
        }
    }
}

TEST (DspLanczosResampler, AnImpulseComesOutCentredOnItsTimeAfterExactlyTheKernelSupport)
{
    struct Case
    {
        long long a, b; // input samples per output sample, as a / b
        int support;
    };
    const Case cases[] = { { 1, 2, 4 }, { 5, 8, 4 }, { 5, 4, 5 }, { 2, 1, 8 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "ratio " << c.b << " / " << c.a);
        LanczosResampler r;
        r.prepare (48000.0, (double) c.b / (double) c.a);

        // The impulse at input j lands exactly on output j * b / a.
        const int j = (int) (20 * c.a);
        // Both positions are multiples of the ratio's terms: for a = 5 and b = 8 the impulse at
        // input 100 stands at output 160, since 160 * 5 / 8 is 100.
        const int centre = (int) (20 * c.b);

        std::vector<float> y;
        std::vector<int> arrivedWith; // for each output, the input index whose call produced it
        // One input yields at most two outputs at these ratios, so four places suffice.
        float sample[1], produced[4];

        // The input goes on for 80 samples after the impulse, so that the outputs on its far side
        // are formed too.
        for (int i = 0; i < j + 80; ++i)
        {
            sample[0] = i == j ? 1.0f : 0.0f;
            // Feeding one sample per call makes it possible to tell which input released which
            // output.
            const int k = r.process (sample, produced, 1);

            for (int m = 0; m < k; ++m)
            {
                y.push_back (produced[m]);
                arrivedWith.push_back (i);
            }
        }

        ASSERT_GT ((int) y.size(), centre + 2 * c.support);
        const auto peak = std::max_element (y.begin(), y.end()) - y.begin();
        EXPECT_EQ (peak, centre);
        // The output at the impulse's time must appear as soon as its support is complete, neither
        // earlier nor later: at input 104 for an impulse at 100 and a support of 4.
        EXPECT_EQ (arrivedWith[(size_t) centre], j + c.support);

        // Symmetric about the centre, and nothing outside the kernel's support.
        const int reach = std::min (centre, (int) y.size() - 1 - centre);

        for (int d = 1; d <= reach; ++d)
        {
            const double distance = (double) d * (double) c.a / (double) c.b; // in input samples
            // The two sides get their kernel weights at different positions, so rounding may
            // differ slightly and a small tolerance is allowed.
            EXPECT_NEAR (y[(size_t) (centre - d)], y[(size_t) (centre + d)], 1.0e-6f) << d;

            // At 8 outputs per 5 inputs, d = 6 is 3.75 input samples away and may be non-zero; d =
            // 7 is 4.375 away, beyond the support of 4, and must be exactly 0.
            if (distance >= c.support)
            {
                EXPECT_EQ (y[(size_t) (centre - d)], 0.0f) << d;
                EXPECT_EQ (y[(size_t) (centre + d)], 0.0f) << d;
            }
        }
    }
}
